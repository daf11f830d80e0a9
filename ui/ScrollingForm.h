#pragma once

#include <QDialog>

#include <functional>

class QAbstractButton;
class QFrame;
class QPushButton;
class QScrollArea;

namespace ui {

// The low-work-area scaffold of a window's client area (width by height): the vertical scroll box
// `VertScrollBox1` over the whole area, its content widget of the same size, and the hidden track rectangle
// `outerScrollBarRect` (11 by 10 at the right edge) that the low-work-area rule stretches behind the scroll bar.
struct ScrollScaffold
{
    QScrollArea *scrollBox;
    QFrame *trackRect;
    QWidget *content;
};
ScrollScaffold addScrollScaffold(QWidget *client, int width, int height);

// The modal form every dialog is built on: a fixed client area (700 by 500 unless given) in the theme's
// teal, everything in the vertical scroll box `VertScrollBox1` (components go on content() at their
// design positions), the hidden track rectangle `outerScrollBarRect` behind its scroll bar, and the rules
// all dialogs share:
// - created: the low-work-area rule (a work area lower than the form scrolls the content in a box of
//   the work-area height minus 50, the form keeps its size);
// - every showing: centred on the main window, the caption set to `mainCaption` + the caption suffix
//   (when one is given), then FormShow();
// - the `Tag` the owner sets before showing; modal results: closing by the title-bar control gives 2,
//   Escape presses the escape button when one is set and otherwise closes with 2 as well.
class ScrollingForm : public QDialog
{
    Q_OBJECT

public:
    static constexpr int defaultWidth = 700;
    static constexpr int defaultHeight = 500;

    ScrollingForm(const char *name, QWidget *mainWindow, int clientWidth = defaultWidth,
                  int clientHeight = defaultHeight);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    QWidget *content() const { return m_scaffold.content; }
    QScrollArea *scrollBox() const { return m_scaffold.scrollBox; }
    QFrame *trackRect() const { return m_scaffold.trackRect; }

    // The low-work-area rule for a given work-area height (creation applies it with the screen's).
    bool applyLowWorkArea(int workAreaHeight);

    // The caption becomes `mainCaption` + suffix on every showing (" - Mailing Categories").
    void setCaptionSuffix(const QString &suffix) { m_captionSuffix = suffix; }
    // Return and Enter press this button wherever the focus is, unless the focus is on another button.
    void setDefaultButton(QPushButton *button);
    // Escape presses this button instead of closing the form.
    void setEscapeButton(QAbstractButton *button) { m_escapeButton = button; }

    // The button `HelpBtn` "Get Help" at x, y on the content, opening the help page page() names.
    QPushButton *addHelpButton(int x, int y, std::function<QString()> page);
    QPushButton *addHelpButton(int x, int y, const QString &page);

    void reject() override; // the title-bar control (and Escape without an escape button): result 2

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    // What the form does on every showing, after centring and the caption.
    virtual void FormShow() {}

private:
    int m_tag = 0;
    QString m_captionSuffix;
    QAbstractButton *m_escapeButton = nullptr;
    ScrollScaffold m_scaffold{};
};

} // namespace ui
