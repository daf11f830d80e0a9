/*
 * Holds the forms' fixed colours and font, and the functions that apply them through palettes.
 * Each colour function returns a constant QColor, and font() builds a QFont from the shared family
 * with a pixel size and weight. styleForm, setFill, setTextColour and styleDropDown each copy the
 * widget's palette, change a few roles and set it back, so any role they leave alone keeps what
 * the widget already had.
 */
#include "ui/Theme.h"

#include <QPalette>
#include <QWidget>

namespace ui::theme {

QColor formFill()
{
    return QColor(0x00, 0x6B, 0x6B);
}
QColor panelFill()
{
    return QColor(0xF3, 0xF5, 0xF8);
}
QColor mainPanelFill()
{
    return QColor(0xF6, 0xF6, 0xEE);
}
QColor plainFill()
{
    return QColor(0xF0, 0xF0, 0xE8);
}
QColor text()
{
    return QColor(0x19, 0x19, 0x70);
}
QColor disabledText()
{
    return QColor(0x9A, 0x9A, 0xA6);
}
QColor lightText()
{
    return QColor(0xFF, 0xFF, 0xFF);
}
QColor warningText()
{
    return QColor(0xFF, 0x00, 0x00);
}
QColor trackFill()
{
    return QColor(0xE0, 0xE0, 0xF0);
}
QColor focusRing()
{
    return QColor(0x1E, 0x64, 0xC8);
}

const QString &fontFamily()
{
    // Built once on the first call and returned by reference, so every caller shares one string.
    static const QString family = QStringLiteral("Roboto");
    return family;
}

QFont font(int pixelSize, bool bold)
{
    QFont f(fontFamily());
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

namespace {

void setTextRoles(QPalette &palette, const QColor &colour)
{
    // Active and Inactive get the same colour, so text keeps its colour when the window loses the
    // focus.
    palette.setColor(QPalette::Active, QPalette::WindowText, colour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    // Labels, option captions and group titles are drawn in WindowText: its disabled colour greys them all.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledText());
}

} // namespace

void styleForm(QWidget *form, const QColor &fill)
{
    form->setFont(font());
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, fill);
    setTextRoles(palette, text());
    form->setPalette(palette);
    // Without auto-fill the Window role would not be painted behind the form.
    form->setAutoFillBackground(true);
}

void setFill(QWidget *widget, const QColor &fill)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, fill);
    widget->setPalette(palette);
    // Without auto-fill the new Window colour would not be painted.
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    setTextRoles(palette, colour);
    widget->setPalette(palette);
}

void styleDropDown(QWidget *dropDown)
{
    QPalette palette = dropDown->palette();
    // Button takes Base's colour in each group, so the drop-down's face matches an edit box's
    // background in the same state.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Button, palette.color(group, QPalette::Base));
    palette.setColor(QPalette::Disabled, QPalette::Button, palette.color(QPalette::Disabled, QPalette::Base));
    dropDown->setPalette(palette);
}

} // namespace ui::theme
