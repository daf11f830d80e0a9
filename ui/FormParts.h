#pragma once

#include "ui/WordWrapButton.h"

#include <QFrame>
#include <QPointer>

#include <QPushButton>

class QAbstractItemView;
class QGroupBox;
class QLabel;
class QLineEdit;

// The components the forms are built from, each placed at its design position (x, y; w by h) on its parent,
// named (objectName) and in the theme's look.
namespace ui {

// A light panel with rounded corners that groups components on a form.
class Panel : public QFrame
{
public:
    explicit Panel(QWidget *parent = nullptr, const QColor &fill = {});

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
};

// A push button that shows a clear ring while it has the keyboard focus; the platform style's own hint is
// hard to see on the light buttons, and a user moving with Tab must see where Return or Space goes.
class FocusRingButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A ring just outside a widget, shown while the widget has the keyboard focus, in the buttons' ring colour. It stands
// on the widget's parent and follows the widget; the pointer goes through it.
class FocusFrame : public QWidget
{
public:
    explicit FocusFrame(QWidget *target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QPointer<QWidget> m_target;
};

// A list (of sheets, of rows) that shows where the keys go: the platform style draws a list's frame and its
// selection the same with the focus and without it. While it has the focus it gets a FocusFrame, and its current
// item a ring of the same colour, also when that item is not selected.
void showKeyboardFocus(QAbstractItemView *list);

Panel *panel(QWidget *parent, const char *name, int x, int y, int w, int h);
// The panel `HeadingPanel` along the top of a form, holding the label `Heading` (heading font) at 10, 2.
QLabel *headingPanel(QWidget *parent, const QString &heading, int x, int y, int w, int h);

QLabel *label(QWidget *parent, const char *name, const QString &text, int x, int y, int w, int h);
QGroupBox *groupBox(QWidget *parent, const char *name, const QString &title, int x, int y, int w, int h);
QLineEdit *editBox(QWidget *parent, const char *name, int x, int y, int w, int h = 17);
// An edit box taking only the digits "1234567890" (typed or pasted), at most maxLength of them.
QLineEdit *digitsBox(QWidget *parent, const char *name, int x, int y, int w, int maxLength, int h = 17);
// A push button, 85 by 27 unless given. Return does not press it merely because it is the first button;
// a form names its default button itself (ScrollingForm::setDefaultButton).
QPushButton *button(QWidget *parent, const char *name, const QString &text, int x, int y, int w = 85, int h = 27);
// Radio buttons and check boxes whose caption wraps within the given width.
WrapRadioButton *radioButton(QWidget *parent, const char *name, const QString &text, int x, int y, int w, int h);
WrapCheckBox *checkBox(QWidget *parent, const char *name, const QString &text, int x, int y, int w, int h);

} // namespace ui
