/*
 * Builds the fixed-size main window by hand: pictures, panels and labels at fixed pixel positions,
 * plus the menus, each item routed to a handler. Dialogs, list reading and the form-show action
 * arrive through hooks set from outside, and several handlers do nothing while their hook is
 * unset. A list job counter holds back the end of the application until the running job returns.
 * The free functions at the end reach the window through the global MainWindow pointer, and
 * without one they end or do nothing.
 */
#include "shell/MainWindow.h"

#include "mailpieces/TwoStepWizard.h"
#include "platform/PrintSettings.h"
#include "platform/SettingsSave.h"
#include "platform/WindowPlacement.h"
#include "shell/AppExit.h"
#include "shell/SettingsBackup.h"
#include "shell/WelcomeDlog.h"
#include "ui/Artwork.h"
#include "ui/HelpPages.h"
#include "ui/ScrollingForm.h"
#include "ui/Theme.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace shell {

// Set by the constructor and cleared by the destructor; the free functions at the bottom of this
// file go through it.
TMainWindow *MainWindow = nullptr;

namespace {

// Sets a pixel size rather than a point size, so the text keeps its size in pixels whatever the
// screen's resolution; the parent owns the label.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QRect &rect, int pixelSize = 12,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop, bool wrap = false)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(rect);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setAlignment(align);
    label->setWordWrap(wrap);
    return label;
}

// Scaled contents stretch the pixmap to fill rect, whatever its own size.
QLabel *makePicture(QWidget *parent, const QString &name, const QPixmap &pixmap, const QRect &rect)
{
    auto *picture = new QLabel(parent);
    picture->setObjectName(name);
    picture->setGeometry(rect);
    picture->setPixmap(pixmap);
    picture->setScaledContents(true);
    return picture;
}

QWidget *makePanel(QWidget *parent, const QString &name, const QRect &rect)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(rect);
    panel->setFrameShape(QFrame::StyledPanel);
    ui::theme::setFill(panel, ui::theme::mainPanelFill());
    return panel;
}

} // namespace

// Registers itself both as the shell's MainWindow and as platform's main window before building,
// so windows centred later are placed on it.
TMainWindow::TMainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Tarnwick"));
    // With CustomizeWindowHint only the listed buttons appear, so there is no maximise button on
    // this fixed-size window.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    MainWindow = this;
    platform::setMainWindow(this);

    buildComponents();
    buildMenus();
    // The client area is fixed at 975 by 500; the window adds only its menu bar (when it is not the system's).
    layout()->activate();
    setFixedSize(sizeHint());

    // Centred on the screen, then the top edge at 20.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // With a 1920-pixel-wide work area starting at 0, left is (1920 - 975) / 2 = 472; the top
        // ignores the work area's own top.
        move(area.left() + (area.width() - 975) / 2, 20);
    }
    // Runs after the size is fixed, because the rule compares the work area with the window's
    // height.
    applyLowWorkArea(platform::workAreaHeight(this));

    // Transparent and the canvas's own 132 by 130 size, so the canvas starts out empty.
    m_envelopeBitmap = QImage(132, 130, QImage::Format_ARGB32_Premultiplied);
    m_envelopeBitmap.fill(Qt::transparent);
    showEnvelopeBitmap();
}

TMainWindow::~TMainWindow()
{
    // Each registration is cleared only if it still points here, so a newer main window's
    // registration is kept.
    if (MainWindow == this)
        MainWindow = nullptr;
    if (platform::mainWindow() == this)
        platform::setMainWindow(nullptr);
}

void TMainWindow::buildComponents()
{
    // Every picture and panel goes on the scaffold's content widget, so that applyLowWorkArea can
    // scroll them all as one.
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    client->setFixedSize(975, 500);
    setCentralWidget(client);

    ui::theme::styleForm(client);

    const ui::ScrollScaffold scaffold = ui::addScrollScaffold(client, 975, 500);
    // Both are kept for applyLowWorkArea, which resizes them.
    m_outerScrollBarRect = scaffold.trackRect;
    m_vertScrollBox = scaffold.scrollBox;
    QWidget *content = scaffold.content;

    // Both banners ignore the mouse, so they never take clicks meant for what lies beneath them.
    makePicture(content, QStringLiteral("mailboxesBanner"), ui::artwork::mailboxesBanner(), QRect(2, 0, 485, 205))
        ->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bannerImage =
        makePicture(content, QStringLiteral("bannerImage"), ui::artwork::productBanner(), QRect(30, 28, 375, 105));
    m_bannerImage->setAttribute(Qt::WA_TransparentForMouseEvents);

    QWidget *headingPanel = makePanel(content, QStringLiteral("HeadingPanel"), QRect(503, 7, 452, 195));
    makeLabel(headingPanel, QStringLiteral("Heading"), QStringLiteral("Welcome to Tarnwick!"), QRect(123, 4, 206, 22),
              16, Qt::AlignHCenter | Qt::AlignTop);
    makeLabel(headingPanel, QStringLiteral("Label5"), QStringLiteral("Software by Velloran"), QRect(148, 24, 156, 18),
              11, Qt::AlignHCenter | Qt::AlignTop);
    m_subheading = makeLabel(headingPanel, QStringLiteral("Subheading"),
                             QStringLiteral("Checking the Velloran server for any messages..."),
                             QRect(15, 51, 415, 134), 12, Qt::AlignLeft | Qt::AlignTop, true);
    // It shows whatever the message server answers: markup there is text, never formatting.
    m_subheading->setTextFormat(Qt::PlainText);

    // Panel1 and Panel3 share one rectangle; Panel3 starts hidden, and progressWidgets hands both
    // over as the start and progress panels.
    m_panel1 = makePanel(content, QStringLiteral("Panel1"), QRect(285, 232, 405, 195));
    makeLabel(m_panel1, QStringLiteral("Label1"), QStringLiteral("Add barcodes to your mailing ..."),
              QRect(168, 19, 230, 22), 16, Qt::AlignHCenter | Qt::AlignTop);
    makeLabel(m_panel1, QStringLiteral("Label2"), QStringLiteral("Click the barcode to start."),
              QRect(183, 44, 210, 18));
    makeLabel(
        m_panel1, QStringLiteral("Label3"),
        QStringLiteral("Tarnwick will ask for the information it needs, and then it will add accurate Intelligent "
                       "Mail Barcodes to your mailing list."),
        QRect(183, 65, 202, 63), 11, Qt::AlignLeft | Qt::AlignTop, true);
    makeLabel(m_panel1, QStringLiteral("Label4"),
              QStringLiteral("Or, use the menus above for reply mail barcodes, barcoded tray/sack tags, or container "
                             "placards."),
              QRect(183, 134, 210, 44), 11, Qt::AlignLeft | Qt::AlignTop, true);
    m_barcodeImage =
        makePicture(m_panel1, QStringLiteral("barcodeImage"), ui::artwork::barcodePicture(), QRect(25, 20, 124, 163));
    m_barcodeImage->setCursor(Qt::PointingHandCursor);
    // The window filters the picture's mouse events; eventFilter turns a left-button release into
    // the same action as the Add Barcodes menu item.
    m_barcodeImage->installEventFilter(this);

    m_panel3 = makePanel(content, QStringLiteral("Panel3"), QRect(285, 232, 405, 195));
    m_preparingLabel = makeLabel(m_panel3, QStringLiteral("preparingLabel"),
                                 QStringLiteral("Preparing your mailing ..."), QRect(25, 11, 360, 20), 14);
    m_progressLabel = makeLabel(m_panel3, QStringLiteral("progressLabel"), QString(), QRect(180, 27, 209, 158), 12,
                                Qt::AlignLeft | Qt::AlignTop, true);
    m_envelopeCanvas = new QLabel(m_panel3);
    m_envelopeCanvas->setObjectName(QStringLiteral("envelopeCanvas"));
    m_envelopeCanvas->setGeometry(25, 40, 132, 130);
    m_panel3->hide();

    m_helpImage =
        makePicture(content, QStringLiteral("helpImage"), ui::artwork::questionMark(), QRect(915, 444, 40, 40));
    m_helpImage->setCursor(Qt::PointingHandCursor);
    m_helpImage->installEventFilter(this);

    // Set up but not started here; it goes out through progressWidgets with the canvas it belongs
    // with.
    m_envelopeTimer = new QTimer(this);
    m_envelopeTimer->setObjectName(QStringLiteral("EnvelopeTimer"));
    m_envelopeTimer->setInterval(500);
}

QMenu *TMainWindow::addTopMenu(const QString &objectName, const QString &caption)
{
    // The menu is owned by the window; object names on the menu and on its action let each be
    // found by name.
    auto *menu = new QMenu(caption, this);
    menu->setObjectName(objectName);
    menu->menuAction()->setObjectName(objectName + QStringLiteral("Action"));
    menuBar()->addMenu(menu);
    return menu;
}

QAction *TMainWindow::addItem(QMenu *menu, const QString &objectName, const QString &caption,
                              void (TMainWindow::*handler)())
{
    auto *action = new QAction(caption, menu);
    action->setObjectName(objectName);
    // Calls the member through the pointer, so one helper serves every item; the action is owned
    // by its menu.
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    menu->addAction(action);
    return action;
}

void TMainWindow::buildMenus()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu"));

    QMenu *application = addTopMenu(QStringLiteral("ApplicationMenu"), QStringLiteral("Tarnwick"));
    // AboutRole and QuitRole let Qt move these items into the application menu on macOS.
    addItem(application, QStringLiteral("About2"), QStringLiteral("About Tarnwick"), &TMainWindow::About2Click)
        ->setMenuRole(QAction::AboutRole);
    QAction *quit = addItem(application, QStringLiteral("Quit1"), QStringLiteral("Quit"), &TMainWindow::Quit1Click);
    quit->setMenuRole(QAction::QuitRole);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q)); // Command+Q on macOS, Ctrl+Q elsewhere
    // ApplicationShortcut makes the shortcut work while a dialog has the focus too.
    quit->setShortcutContext(Qt::ApplicationShortcut);

    QMenu *file = addTopMenu(QStringLiteral("File1"), QStringLiteral("File"));
    addItem(file, QStringLiteral("pagesetup"), QStringLiteral("Page Setup"), &TMainWindow::pagesetupClick);
    file->addSeparator();
    addItem(file, QStringLiteral("BackupTarnwickSettings1"), QStringLiteral("Backup Tarnwick Settings"),
            &TMainWindow::BackupTarnwickSettings1Click);
    addItem(file, QStringLiteral("RestoreTarnwickSettings1"), QStringLiteral("Restore Settings from Backup"),
            &TMainWindow::RestoreTarnwickSettings1Click);

    QMenu *bulk = addTopMenu(QStringLiteral("AddressBarcodes1"), QStringLiteral("Barcodes For Bulk Mail"));
    addItem(bulk, QStringLiteral("AddBarcodestoaFile1"), QStringLiteral("Add Barcodes to a File of Addresses"),
            &TMainWindow::AddBarcodestoaFile1Click);
    addItem(bulk, QStringLiteral("SerialNumbers1"), QStringLiteral("- Show Serial Numbers from Last Run"),
            &TMainWindow::SerialNumbers1Click);

    QMenu *reply = addTopMenu(QStringLiteral("OneAddressataTime1"), QStringLiteral("Barcodes for Reply Mail"));
    // The top-level item opens the dialog too, like the item under it.
    connect(reply->menuAction(), &QAction::triggered, this, &TMainWindow::OneAddressataTime1Click);
    addItem(reply, QStringLiteral("SingleReply"), QStringLiteral("Create Reply Mail Barcodes"),
            &TMainWindow::OneAddressataTime1Click);

    // The doubled ampersand shows a literal "&" in the caption instead of marking a mnemonic.
    QMenu *tags = addTopMenu(QStringLiteral("TraySackTags1"), QStringLiteral("Barcoded Tags && Placards"));
    addItem(tags, QStringLiteral("IntelligentTags1"), QStringLiteral("Create and Print Intelligent Mail Tags"),
            &TMainWindow::IntelligentTags1Click);
    addItem(tags, QStringLiteral("ContainerPlacards1"), QStringLiteral("Create and Print Container Placards"),
            &TMainWindow::ContainerPlacards1Click);

    QMenu *help = addTopMenu(QStringLiteral("InstructionsHelp1"), QStringLiteral("Instructions/Help"));
    addItem(help, QStringLiteral("Contents1"), QStringLiteral("Table of Contents"),
            &TMainWindow::TableofContents1Click);
    auto *steps = new QMenu(QStringLiteral("Step-by-Step"), help);
    steps->setObjectName(QStringLiteral("StepbyStep1"));
    help->addMenu(steps);
    addItem(steps, QStringLiteral("ForAsciiCsvMailMergeorOtherTextFiles1"),
            QStringLiteral("For Comma-sep or Tab-sep Files (.csv, .txt, .tab) "),
            &TMainWindow::ForAsciiCsvMailMergeorOtherTextFiles1Click);
    addItem(steps, QStringLiteral("FordBaseFiles1"), QStringLiteral("For dBase Files (.dbf)"),
            &TMainWindow::FordBaseFiles1Click);
    addItem(steps, QStringLiteral("ForExcelWorksheets1"), QStringLiteral("For Excel Files (.xls, .xlsx)"),
            &TMainWindow::ForExcelWorksheets1Click);
    addItem(steps, QStringLiteral("ForFilemakerProFiles1"), QStringLiteral("For Filemaker Pro Files"),
            &TMainWindow::ForFilemakerProFiles1Click);
    addItem(help, QStringLiteral("Bulkmail101"), QStringLiteral("Bulkmail 101"), &TMainWindow::Bulkmail101Click);
    addItem(help, QStringLiteral("AskAQuestion1"), QStringLiteral("Ask a Question"), &TMainWindow::AskAQuestion1Click);

    // The reply menu is not in this list, so dimMainMenu leaves it enabled.
    m_dimmedMenus = {application, file, bulk, tags, help};
}

bool TMainWindow::applyLowWorkArea(int workAreaHeight)
{
    // Passes the stored scroll box and track rectangle; the result says whether the rule resized
    // anything.
    return platform::applyLowWorkArea(this, m_vertScrollBox, m_outerScrollBarRect, workAreaHeight);
}

void TMainWindow::showEnvelopeBitmap()
{
    m_envelopeCanvas->setPixmap(QPixmap::fromImage(m_envelopeBitmap));
}

void TMainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only when the window becomes visible, not when the system shows it again after minimising.
    if (m_formShow && !event->spontaneous())
        m_formShow();
    // Raised on every show, above the mailboxes banner that overlaps it.
    m_bannerImage->raise();
}

void TMainWindow::closeEvent(QCloseEvent *event)
{
    // EndApplication either ends now or, while a list job runs, sets m_endPending and hides the
    // window.
    EndApplication();
    // While a list job runs, the end waits for it: the window goes away now, the application a moment later.
    if (m_endPending) {
        // The close is refused so that the window object survives until the job returns and
        // carries out the end.
        event->ignore();
        hide();
        return;
    }
    event->accept();
}

bool TMainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on one of the two pictures counts as a click; returning true
    // keeps the picture from handling it as well.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == m_barcodeImage) {
            AddBarcodestoaFile1Click();
            return true;
        }
        if (watched == m_helpImage) {
            helpImageClick();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainWindow::EndApplication()
{
    // A run processes window messages while it works, so Quit or the close button can arrive in the
    // middle of it. The settings list it is using must outlive it: the end is carried out when the
    // list job has returned.
    if (m_listJobDepth > 0) {
        m_endPending = true;
        hide();
        return;
    }
    m_endPending = false;
    endApplication();
}

void TMainWindow::setTopMenusEnabled(bool enabled)
{
    // Both the menu and its menu-bar action are switched, so the title cannot be opened and its
    // items cannot be reached.
    for (QMenu *menu : std::as_const(m_dimmedMenus)) {
        menu->setEnabled(enabled);
        menu->menuAction()->setEnabled(enabled);
    }
}

void TMainWindow::dimMainMenu()
{
    setTopMenusEnabled(false);
}

void TMainWindow::undimMainMenu()
{
    setTopMenusEnabled(true);
}

listbarcoding::ProgressWidgets TMainWindow::progressWidgets()
{
    listbarcoding::ProgressWidgets widgets;
    widgets.window = this;
    widgets.startPanel = m_panel1;
    widgets.progressPanel = m_panel3;
    widgets.label = m_progressLabel;
    widgets.canvas = m_envelopeCanvas;
    widgets.timer = m_envelopeTimer;
    // The callbacks hold a QPointer, so once the window is destroyed they do nothing instead of
    // calling into it.
    const QPointer<TMainWindow> window = this;
    widgets.dimMainMenu = [window] {
        if (window)
            window->dimMainMenu();
    };
    widgets.undimMainMenu = [window] {
        if (window)
            window->undimMainMenu();
    };
    return widgets;
}

// Returns 2 when no setup dialog is bound; otherwise it sets tag 1 and returns the dialog's modal
// result.
int TMainWindow::IMBSetup()
{
    if (!m_imbSetup.isSet())
        return 2;
    if (m_imbSetup.setTag)
        m_imbSetup.setTag(1);
    return m_imbSetup.showModal();
}

void TMainWindow::AddBarcodestoaFile1Click()
{
    if (m_listJobDepth > 0)
        return; // one list job at a time
    // The counter stays raised for the whole job, so an EndApplication arriving meanwhile only
    // marks the end as pending.
    ++m_listJobDepth;
    {
        // Every step of the job saves the settings; a folder that refuses them is told once per job.
        const platform::SettingsWarningScope oneSettingsWarning;
        // The file reader runs only when the setup dialog returned 1; 2, for no dialog bound, or
        // any other result, skips it.
        if (IMBSetup() == 1 && m_fileReader)
            m_fileReader();
    }
    // The warning scope has already ended here, before the counter drops and before any pending
    // end runs.
    --m_listJobDepth;
    // An end asked for during the job is carried out now that the job's settings are no longer in
    // use.
    if (m_endPending)
        EndApplication();
}

void TMainWindow::SerialNumbers1Click()
{
    if (m_serialNumbers)
        m_serialNumbers();
}

void TMainWindow::OneAddressataTime1Click()
{
    // Does nothing while no reply dialog is bound; otherwise sets tag 1 and shows the dialog
    // modally, ignoring its result.
    if (!m_reply.isSet())
        return;
    if (m_reply.setTag)
        m_reply.setTag(1);
    m_reply.showModal();
}

void TMainWindow::IntelligentTags1Click()
{
    // Tags pass 2 with their hook, and placards pass 3 with theirs; both share the mail-category
    // hook.
    mailpieces::runTwoStepWizard(2, m_mailCategory, m_tags);
}

void TMainWindow::ContainerPlacards1Click()
{
    mailpieces::runTwoStepWizard(3, m_mailCategory, m_placards);
}

void TMainWindow::About2Click()
{
    // Does nothing while welcomeDlog is null.
    if (welcomeDlog)
        welcomeDlog->showAbout();
}

void TMainWindow::Quit1Click()
{
    EndApplication();
}

void TMainWindow::pagesetupClick()
{
    platform::showPageSetup(this);
}

void TMainWindow::BackupTarnwickSettings1Click()
{
    SettingsBackup::backup(this);
}

void TMainWindow::RestoreTarnwickSettings1Click()
{
    // Only a restore that reports true ends the application.
    if (SettingsBackup::restore(this))
        EndApplication();
}

void TMainWindow::TableofContents1Click()
{
    // Each help item names a page for ui::helpReader; the web items further down use
    // ui::openMakerPage instead.
    ui::helpReader(QStringLiteral("contents.html"));
}

void TMainWindow::ForAsciiCsvMailMergeorOtherTextFiles1Click()
{
    ui::helpReader(QStringLiteral("ascii.html"));
}

void TMainWindow::FordBaseFiles1Click()
{
    ui::helpReader(QStringLiteral("dbase.html"));
}

void TMainWindow::ForExcelWorksheets1Click()
{
    ui::helpReader(QStringLiteral("excel.html"));
}

void TMainWindow::ForFilemakerProFiles1Click()
{
    ui::helpReader(QStringLiteral("fmp.html"));
}

void TMainWindow::Bulkmail101Click()
{
    ui::openMakerPage(ui::bulkmail101Path());
}

void TMainWindow::AskAQuestion1Click()
{
    ui::openMakerPage(ui::onlineHelpPath());
}

void TMainWindow::helpImageClick()
{
    // The question-mark picture opens the same online help page as Ask a Question.
    ui::openMakerPage(ui::onlineHelpPath());
}

void EndApplication()
{
    // Goes through the main window when one is registered, so a running list job can hold back the
    // end; otherwise the application ends at once.
    if (MainWindow)
        MainWindow->EndApplication();
    else
        endApplication();
}

void dimMainMenu()
{
    // Does nothing without a main window, as does undimMainMenu below.
    if (MainWindow)
        MainWindow->dimMainMenu();
}

void undimMainMenu()
{
    if (MainWindow)
        MainWindow->undimMainMenu();
}

} // namespace shell
