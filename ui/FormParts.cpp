/*
 * Builds the form components. Each factory creates a widget on its parent, names it and places it
 * at its design geometry through placed(); a few also add one theme detail: the heading font, the
 * digit filter, or no auto-default. Panel and FocusRingButton paint themselves in the theme's
 * panel fill and focus-ring colour. FocusFrame is a sibling widget that watches its target through
 * an event filter and redraws a ring round it whenever the target gains or loses the focus, moves,
 * resizes, shows or hides. showKeyboardFocus pairs such a frame with an item delegate, so a list
 * shows both its own focus and its current item.
 */
#include "ui/FormParts.h"

#include "platform/CharFilter.h"
#include "ui/Theme.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

namespace ui {
namespace {

// Returns the same pointer it was given, so each factory can create, name and place a widget in
// one expression and still hand back its concrete type.
template <class W> W *placed(W *widget, const char *name, int x, int y, int w, int h)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

} // namespace

// An invalid colour, which is the default {}, means the theme's panel fill.
Panel::Panel(QWidget *parent, const QColor &fill) : QFrame(parent), m_fill(fill.isValid() ? fill : theme::panelFill())
{
    // No frame is drawn: the rounded fill from paintEvent is the panel's only outline.
    setFrameShape(QFrame::NoFrame);
}

void Panel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    // The corners outside the rounded rectangle (radius 6) are left unpainted, so the parent's
    // fill shows there.
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

void FocusRingButton::paintEvent(QPaintEvent *event)
{
    // The style draws the button first; the ring goes on top only while the button has the focus.
    QPushButton::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme::focusRing(), 2));
    painter.setBrush(Qt::NoBrush);
    // The inset of 1.5 keeps the 2-pixel pen, which is centred on the path, inside the widget. For
    // an 85 by 27 button the path runs from 1.5,1.5 to 83.5,25.5, so the ink spans 0.5 to 84.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
}

namespace {

constexpr int focusFrameMargin = 3; // the ring's width and a pixel of air on each side of it

// Draws the ring round the current item while the list has the focus.
class CurrentItemRing : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The item is drawn normally, then gets the ring only when its option carries
        // State_HasFocus, which the view sets on its current item while the view has the focus.
        QStyledItemDelegate::paint(painter, option, index);
        if (!(option.state & QStyle::State_HasFocus))
            return;
        painter->save();
        painter->setPen(QPen(theme::focusRing(), 2));
        painter->setBrush(Qt::NoBrush);
        // Inset by 1 so the 2-pixel pen lies within the item's own rectangle.
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
        painter->restore();
    }
};

} // namespace

// The frame is a child of the target's parent, so it shares the target's coordinates and can draw
// outside the target's edges.
FocusFrame::FocusFrame(QWidget *target) : QWidget(target->parentWidget()), m_target(target)
{
    setObjectName(target->objectName() + QStringLiteral("FocusFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The filter makes follow() run on each focus, geometry and visibility change of the target;
    // the first call places the frame at once.
    target->installEventFilter(this);
    follow();
}

void FocusFrame::follow()
{
    // m_target is a QPointer, so it reads null once the target is destroyed, and follow() then
    // does nothing.
    if (!m_target)
        return;
    const QRect inner = m_target->geometry();
    // Grows the target's rectangle by the margin on every side: a target at 10,20 of 100 by 17
    // gives a frame at 7,17 of 106 by 23.
    setGeometry(inner.adjusted(-focusFrameMargin, -focusFrameMargin, focusFrameMargin, focusFrameMargin));
    // Only the ring belongs to the frame: the widget inside stays wholly its own.
    setMask(QRegion(rect()) - QRegion(inner.translated(-pos())));
    // The ring is visible only while the target is both shown and focused.
    setVisible(m_target->isVisible() && m_target->hasFocus());
    // Each follow lifts the frame above its siblings, since a sibling created after it would
    // otherwise stack over the ring.
    raise();
}

bool FocusFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            follow();
            break;
        default:
            break;
        }
    }
    // Events are never swallowed: the target still receives each one after follow() has run.
    return QWidget::eventFilter(watched, event);
}

void FocusFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme::focusRing(), 2));
    painter.setBrush(Qt::NoBrush);
    // The frame is 3 pixels larger than the target on each side, so this 1-pixel inset puts the
    // 2-pixel ring in that outer band, with a pixel of air next to the masked-out target.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
}

void showKeyboardFocus(QAbstractItemView *list)
{
    // The frame is not stored here: the list's parent owns it, and its event filter keeps it in
    // step with the list.
    new FocusFrame(list);
    // The delegate is parented to the list and replaces any delegate set before it.
    list->setItemDelegate(new CurrentItemRing(list));
}

Panel *panel(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    return placed(new Panel(parent), name, x, y, w, h);
}

QLabel *headingPanel(QWidget *parent, const QString &heading, int x, int y, int w, int h)
{
    Panel *p = panel(parent, "HeadingPanel", x, y, w, h);
    // The label sits 10 pixels in from the panel's left and right edges (width w - 20) and 2
    // pixels down.
    QLabel *l = label(p, "Heading", heading, 10, 2, w - 20, 22);
    l->setFont(theme::font(theme::headingPixels, true));
    return l;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, int x, int y, int w, int h)
{
    return placed(new QLabel(text, parent), name, x, y, w, h);
}

QGroupBox *groupBox(QWidget *parent, const char *name, const QString &title, int x, int y, int w, int h)
{
    return placed(new QGroupBox(title, parent), name, x, y, w, h);
}

QLineEdit *editBox(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    auto *box = placed(new QLineEdit(parent), name, x, y, w, h);
    // Text margins are zeroed so the text uses the whole inner width of the box.
    box->setTextMargins(0, 0, 0, 0);
    return box;
}

QLineEdit *digitsBox(QWidget *parent, const char *name, int x, int y, int w, int maxLength, int h)
{
    QLineEdit *box = editBox(parent, name, x, y, w, h);
    // The filter is parented to the box and is deleted with it.
    box->setValidator(new platform::CharFilter(platform::CharFilter::digits(), box));
    box->setMaxLength(maxLength);
    platform::validatePastes(box);
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, int x, int y, int w, int h)
{
    QPushButton *b = placed(new FocusRingButton(text, parent), name, x, y, w, h);
    // With auto-default off, a button does not become the default merely by taking the focus.
    b->setAutoDefault(false);
    return b;
}

WrapRadioButton *radioButton(QWidget *parent, const char *name, const QString &text, int x, int y, int w, int h)
{
    return placed(new WrapRadioButton(text, parent), name, x, y, w, h);
}

WrapCheckBox *checkBox(QWidget *parent, const char *name, const QString &text, int x, int y, int w, int h)
{
    return placed(new WrapCheckBox(text, parent), name, x, y, w, h);
}

} // namespace ui
