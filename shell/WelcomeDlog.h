#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace shell {

// The start screen, which later serves as the About box: a borderless picture that stays on top without
// blocking. Creating it loads the settings and sets the application caption; five seconds after start it
// runs the message check once and hides itself.
class TwelcomeDlog : public QWidget
{
    Q_OBJECT

public:
    explicit TwelcomeDlog(QWidget *parent = nullptr);
    ~TwelcomeDlog() override;

    // 0 while the start screen, 100 once opened as the About box.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // The About item: Tag 100, shown with the OK button and the build text.
    void showAbout();

    void Timer1Timer();
    void versionCheck();
    void okBtnClick();

    QTimer *timer1() const { return m_timer1; }
    QPushButton *okBtn() const { return m_okBtn; }
    QLabel *buildLabel() const { return m_buildLabel; }
    QLabel *versionLabel() const { return m_version; }
    QLabel *label3() const { return m_label3; }

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();

    int m_tag = 0;
    QLabel *m_image1 = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_label3 = nullptr;
    QPushButton *m_okBtn = nullptr;
    QLabel *m_buildLabel = nullptr;
    QTimer *m_timer1 = nullptr;
};

// The one start screen, from its creation to its destruction.
extern TwelcomeDlog *welcomeDlog;

// The bundle's copyright and build text ("NSHumanReadableCopyright"), "?" when it cannot be read.
QString GetAppVersionStr();
// The maker line with the copyright sign put in front unless it already begins with one.
QString withCopyrightSign(const QString &makerLine);
// The build label's text: from the first "Build" to the end, or the whole text without one.
QString buildText(const QString &appVersionStr);

} // namespace shell
