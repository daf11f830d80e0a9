#include "ui/ScrollingForm.h"

#include "engine/AppGlobals.h"
#include "platform/WindowPlacement.h"
#include "ui/FormParts.h"
#include "ui/HelpPages.h"
#include "ui/Theme.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>

namespace ui {
namespace {

// The checked option of the exclusive group option belongs to, when it can take the focus.
QAbstractButton *checkedInGroup(QAbstractButton *option)
{
    QAbstractButton *checked = nullptr;
    if (QButtonGroup *group = option->group()) {
        if (group->exclusive())
            checked = group->checkedButton();
    } else if (option->autoExclusive() && option->parentWidget()) {
        for (auto *sibling : option->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
            if (sibling->autoExclusive() && sibling->isChecked())
                checked = sibling;
    }
    if (checked && checked->isEnabled() && checked->isVisible())
        return checked;
    return nullptr;
}

} // namespace

ScrollScaffold addScrollScaffold(QWidget *client, int width, int height)
{
    auto *track = new QFrame(client);
    track->setObjectName(QStringLiteral("outerScrollBarRect"));
    track->setGeometry(width - 11, 4, 11, 10);
    track->setFrameShape(QFrame::NoFrame);
    theme::setFill(track, theme::trackFill());
    track->hide();

    auto *box = new QScrollArea(client);
    box->setObjectName(QStringLiteral("VertScrollBox1"));
    box->setGeometry(0, 0, width, height);
    box->setFrameShape(QFrame::NoFrame);
    // The box only carries the content: a Tab stop on it would show no focus anywhere.
    box->setFocusPolicy(Qt::NoFocus);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setWidgetResizable(false);
    box->viewport()->setAutoFillBackground(false); // the window's fill shows through
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("VertScrollBox1Content"));
    content->setFixedSize(width, height);
    box->setWidget(content);
    return {box, track, content};
}

ScrollingForm::ScrollingForm(const char *name, QWidget *mainWindow, int clientWidth, int clientHeight)
    : QDialog(mainWindow)
{
    setObjectName(QLatin1String(name));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(clientWidth, clientHeight);
    theme::styleForm(this);

    m_scaffold = addScrollScaffold(this, clientWidth, clientHeight);
    platform::applyLowWorkArea(this, scrollBox(), trackRect());
}

bool ScrollingForm::applyLowWorkArea(int workAreaHeight)
{
    return platform::applyLowWorkArea(this, scrollBox(), trackRect(), workAreaHeight);
}

void ScrollingForm::setDefaultButton(QPushButton *button)
{
    // With a default button, a button that has the focus takes Return itself, as users expect.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(true);
    button->setDefault(true);
}

QPushButton *ScrollingForm::addHelpButton(int x, int y, std::function<QString()> page)
{
    QPushButton *help = button(content(), "HelpBtn", QStringLiteral("Get Help"), x, y);
    connect(help, &QPushButton::clicked, this, [page = std::move(page)] { helpReader(page()); });
    return help;
}

QPushButton *ScrollingForm::addHelpButton(int x, int y, const QString &page)
{
    return addHelpButton(x, y, [page] { return page; });
}

void ScrollingForm::reject()
{
    done(2);
}

void ScrollingForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous()) // the window system showing it again (restored from minimised)
        return;
    platform::centreOnMainWindow(this);
    if (!m_captionSuffix.isEmpty())
        setWindowTitle(engine::mainCaption + m_captionSuffix);
    FormShow();
}

bool ScrollingForm::focusNextPrevChild(bool next)
{
    const bool moved = QDialog::focusNextPrevChild(next);
    // Tab enters a group of options at its checked option, as users expect, not at the one that last had the
    // focus (or the first); Tab from there leaves the group.
    auto *option = qobject_cast<QRadioButton *>(focusWidget());
    if (option && !option->isChecked())
        if (QAbstractButton *checked = checkedInGroup(option))
            checked->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return moved;
}

void ScrollingForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_escapeButton) {
        if (m_escapeButton->isVisible() && m_escapeButton->isEnabled())
            m_escapeButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ui
