#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// The look of every window in one place: the colours, the "Roboto" family and the one way a form is
// styled. Everything goes through the palette and the font, which pass down to the components; a
// component's own style sheet is kept for passing states only (the pink of a flashing field).
namespace ui::theme {

QColor formFill();      // $FF006B6B: the teal behind every form
QColor panelFill();     // the light panels the setup and mail-piece dialogs group their components on
QColor mainPanelFill(); // the main window's panels
QColor plainFill();     // the worksheet selector's plain background
QColor text();          // midnight blue: labels, options and group titles
QColor disabledText();  // a component that cannot be used now
QColor lightText();     // white text straight on the teal
QColor warningText();   // red: required marks and warnings in the form
QColor trackFill();     // $FFE0E0F0: the scroll-bar track of the low-work-area rule
QColor focusRing();     // the ring round the push button that has the keyboard focus

constexpr int textPixels = 12;      // the forms' text
constexpr int headingPixels = 16;   // a form's heading
constexpr int largeTextPixels = 14; // the start screen's lines and the small plain windows
constexpr int titlePixels = 22;     // the title of a small plain window
const QString &fontFamily();        // "Roboto"
QFont font(int pixelSize = textPixels, bool bold = false);

// The one way of styling a form: the Roboto text font, the fill behind it and the text colours of every
// component on it (disabled components greyed, the label beside the indicator included).
void styleForm(QWidget *form, const QColor &fill = formFill());
// A part with its own fill (a panel, the track rectangle); its components keep the form's text colours.
void setFill(QWidget *widget, const QColor &fill);
// A label or option in another text colour than the form's (enabled only; disabled stays grey).
void setTextColour(QWidget *widget, const QColor &colour);
// A drop-down list: enabled, its face is the white of an edit box; disabled, the grey of a disabled edit box.
// The plain face is that same grey, so beside disabled edit boxes an enabled list would look disabled too.
void styleDropDown(QWidget *dropDown);

} // namespace ui::theme
