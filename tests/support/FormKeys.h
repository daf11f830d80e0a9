#pragma once

#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QWidget>

// Drives a shown form from the keyboard as a user does: key clicks go to the widget that has the focus.
namespace testsupport {

// Widget names as the tests write them.
inline QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *name : list)
        out << QString::fromLatin1(name);
    return out;
}

// The object names of a form's default push buttons.
inline QStringList defaultButtons(const QWidget &form)
{
    QStringList defaults;
    for (QPushButton *button : form.findChildren<QPushButton *>())
        if (button->isDefault())
            defaults << button->objectName();
    return defaults;
}

// Makes form the active window so that key clicks reach its focus widget.
inline bool activate(QWidget *form)
{
    form->show();
    form->activateWindow();
    QApplication::setActiveWindow(form);
    return QTest::qWaitForWindowActive(form);
}

// The name of the widget that has the focus: its object name, or its class when it has none.
inline QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(none)");
    return focus->objectName().isEmpty() ? QString::fromLatin1(focus->metaObject()->className()) : focus->objectName();
}

// Presses a key on the focus widget (or the active window when nothing has the focus).
inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    QTest::keyClick(target, key, modifiers);
}

// Where the focus goes on count presses of Tab (Shift+Tab when backwards), one name per press.
inline QStringList tabSequence(int count, bool backwards = false)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        pressKey(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        names << focusName();
    }
    return names;
}

// The round that Shift+Tab makes from the same place as a Tab round (given from the stop after it back to it):
// the same stops backwards.
inline QStringList backwardsRound(const QStringList &round)
{
    QStringList back(round.rbegin(), round.rend());
    back = back.mid(1) << back.first();
    return back;
}

} // namespace testsupport
