/*
 * A borderless, stay-on-top widget that is the start screen while its tag is 0 and the About box
 * once the tag is 100. The constructor registers it globally, builds its parts, runs
 * engine::setupfiles, sets the application caption, shows itself and starts a 5-second single-shot
 * timer. When that timer fires in start mode, versionCheck puts the message-service answer into
 * the main window's sub-heading, and then the screen hides. Every show runs FormShow, which places
 * the window and, in About mode, reveals the OK button and build text.
 */
#include "shell/WelcomeDlog.h"

#include "engine/AppGlobals.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "engine/Startup.h"
#include "platform/Blink.h"
#include "platform/BundleInfo.h"
#include "platform/CommandLine.h"
#include "platform/Messages.h"
#include "shell/AppExit.h"
#include "shell/MainWindow.h"
#include "shell/MessageCheck.h"
#include "ui/Artwork.h"
#include "ui/FormParts.h"
#include "ui/Theme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace shell {

// Set by the constructor and cleared by the destructor only while it still points at the object
// being destroyed.
TwelcomeDlog *welcomeDlog = nullptr;

namespace {

// Service answers may break lines with carriage returns alone; a label only breaks at line feeds.
QString forLabel(QString text)
{
    // The CRLF pair must go first so it becomes one line feed: "a\r\nb" gives "a\nb", while the
    // reverse order would give "a\n\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The sub-heading keeps its design size; a long answer (the offline notice among them) gets a smaller font
// rather than losing its last lines below the label's edge.
void fitToLabel(QLabel *label)
{
    constexpr int designPixelSize = 12;
    constexpr int smallestPixelSize = 9;
    QFont font = label->font();
    // Tries sizes 12, 11, 10 and 9 and stops at the first whose wrapped height at the label's
    // width fits. If none fits, the label keeps size 9. The font is set at each step because
    // heightForWidth measures with the current font.
    for (int size = designPixelSize; size >= smallestPixelSize; --size) {
        font.setPixelSize(size);
        label->setFont(font);
        if (label->heightForWidth(label->width()) <= label->height())
            break;
    }
}

QLabel *centredLabel(QWidget *parent, const QString &name, const QRect &rect)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(rect);
    label->setFont(ui::theme::font(ui::theme::largeTextPixels));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    ui::theme::setTextColour(label, ui::theme::text());
    return label;
}

} // namespace

QString GetAppVersionStr()
{
    bool ok = false;
    const QString text =
        platform::readPlistString(platform::bundleInfoPath(), QStringLiteral("NSHumanReadableCopyright"), &ok);
    return ok ? text : QStringLiteral("?");
}

QString withCopyrightSign(const QString &makerLine)
{
    return makerLine.startsWith(QChar(0x00A9)) ? makerLine : QChar(0x00A9) + makerLine;
}

QString buildText(const QString &appVersionStr)
{
    const qsizetype at = appVersionStr.indexOf(QStringLiteral("Build"));
    return at < 0 ? appVersionStr : appVersionStr.mid(at);
}

TwelcomeDlog::TwelcomeDlog(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    welcomeDlog = this;
    setObjectName(QStringLiteral("welcomeDlog"));
    setWindowTitle(QStringLiteral("Tarnwick"));

    m_image1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setPixmap(ui::artwork::startScreen());
    m_image1->setScaledContents(true);
    m_image1->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_version = centredLabel(this, QStringLiteral("Version"), QRect(62, 121, 250, 15));
    m_label3 = centredLabel(this, QStringLiteral("Label3"), QRect(62, 138, 250, 15));
    // This text already begins with the sign, so the withCopyrightSign call below leaves it
    // unchanged.
    m_label3->setText(QChar(0x00A9) + QStringLiteral(" 2018 Velloran Software"));

    m_okBtn = ui::button(this, "okBtn", QStringLiteral("OK"), 22, 170, 30, 20);
    m_okBtn->setDefault(true);
    // The OK button and the build label stay hidden on the start screen; FormShow reveals them
    // only when the tag is nonzero.
    m_okBtn->hide();
    connect(m_okBtn, &QPushButton::clicked, this, &TwelcomeDlog::okBtnClick);

    m_buildLabel = new QLabel(this);
    m_buildLabel->setObjectName(QStringLiteral("BuildLabel"));
    m_buildLabel->setGeometry(280, 178, 85, 13);
    m_buildLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_buildLabel->setFont(ui::theme::font(9));
    m_buildLabel->hide();

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(5000);
    m_timer1->setSingleShot(true);
    connect(m_timer1, &QTimer::timeout, this, &TwelcomeDlog::Timer1Timer);

    // FormCreate
    setFixedSize(375, 204);
    m_image1->setGeometry(0, 0, 375, 204);
    m_version->setText(QStringLiteral("Version ") + engine::appVersion + QStringLiteral(" - Updated ") +
                       engine::appUpdateDate);
    // This runs before the caption is built and before any window that comes later in the creation
    // order.
    engine::setupfiles();
    m_label3->setText(withCopyrightSign(m_label3->text()));
    engine::mainCaption = QStringLiteral("Tarnwick Version ") + engine::appVersion + QStringLiteral(" - Updated ") +
                          engine::appUpdateDate;
    // The caption is also kept in engine::mainCaption, so it is still available when no main
    // window exists yet.
    if (MainWindow)
        MainWindow->setWindowTitle(engine::mainCaption);
    if (m_tag == 0) {
        show();
        m_timer1->start();
    }
}

TwelcomeDlog::~TwelcomeDlog()
{
    if (welcomeDlog == this)
        welcomeDlog = nullptr;
}

void TwelcomeDlog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // FormShow runs after the base handling on every show, including a show of a window that was
    // hidden earlier.
    FormShow();
}

void TwelcomeDlog::FormShow()
{
    // In the upper third of the main window, not its centre.
    if (MainWindow) {
        const QRect main = MainWindow->geometry();
        // The window is centred horizontally, with its middle at one third of the main window's
        // height. With top 100, height 600 and this window's 204, y = 100 + 200 - 102 = 198.
        move(main.left() + main.width() / 2 - width() / 2, main.top() + main.height() / 3 - height() / 2);
    }
    if (m_tag != 0) {
        m_okBtn->show();
        m_buildLabel->setText(buildText(GetAppVersionStr()));
        m_buildLabel->show();
    } else if (!m_timer1->isActive()) {
        // On the start screen the timer is restarted only when it is not already running, so a
        // second show does not push back the hide.
        m_timer1->start();
    }
}

void TwelcomeDlog::showAbout()
{
    // The tag is set first so that FormShow takes the About branch. From then on the timer no
    // longer triggers the message check.
    m_tag = 100;
    if (isVisible())
        FormShow(); // still up as the start screen: turn it into the About box in place
    else
        show();
    raise();
    // The box takes the keys: Return presses OK and Escape closes it.
    activateWindow();
    m_okBtn->setFocus(Qt::ActiveWindowFocusReason);
}

void TwelcomeDlog::Timer1Timer()
{
    m_timer1->stop();
    // The message check runs only on the start screen and only while the application is not
    // ending. The window hides in every case.
    if (m_tag == 0 && !applicationEnding())
        versionCheck();
    hide();
}

void TwelcomeDlog::versionCheck()
{
    setCursor(Qt::BusyCursor);
    // Without a settings list, an empty mail class is passed to the fetch.
    const QString mailClass = engine::prefs ? engine::prefs->line(engine::prefClass) : QString();
    const MessageAnswer answer =
        MessageCheck::interpret(MessageCheck::fetchAnswer(mailClass), platform::secondArgument());
    if (MainWindow) {
        QLabel *subheading = MainWindow->subheading();
        subheading->clear();
        if (answer.red) {
            ui::theme::setTextColour(subheading, ui::theme::warningText());
        }
        subheading->setText(forLabel(answer.text));
        // This has to follow setText, because the fitting measures the new text.
        fitToLabel(subheading);
        if (answer.flash)
            platform::blinkLabel(subheading);
    }
    // The warning box appears even when there is no main window to show the text in.
    if (answer.warn)
        platform::showWarning(answer.text);
    setCursor(Qt::ArrowCursor);
}

void TwelcomeDlog::okBtnClick()
{
    hide();
}

void TwelcomeDlog::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // Clicks reach this widget because the picture lets mouse events pass through, so any click
    // hides it in either mode.
    hide();
}

void TwelcomeDlog::keyPressEvent(QKeyEvent *event)
{
    // As a dialog does: in the About box Escape closes it and Return presses the default button OK.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    const int key = event->key();
    // These keys are handled only while OK is visible, which means About mode. Otherwise they go
    // to the base handler.
    if (m_okBtn->isVisible() && plain && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        okBtnClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace shell
