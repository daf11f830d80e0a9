#include "shell/MainWindow.h"
#include "listbarcoding/MainWindowProgressView.h"
#include "listbarcoding/ProgressEnvelope.h"
#include "engine/AppGlobals.h"
#include "platform/PrintSettings.h"
#include "platform/SettingsSave.h"
#include "shell/StartupWindows.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPageSize>
#include <QPrinter>
#include <QScrollArea>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace listbarcoding;
using namespace shell;
using namespace ui;

namespace {

// "caption" for an item, "-" for a separator, "caption >" for a submenu.
QStringList itemsOf(QMenu *menu)
{
    QStringList items;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            items << QStringLiteral("-");
        else if (action->menu())
            items << action->text() + QStringLiteral(" >");
        else
            items << action->text();
    }
    return items;
}

// A dialog stand-in: records its Tag writes and shows, and answers with prepared modal results.
struct FakeDialog
{
    // The log is held by reference, so it must outlive this dialog and every hook the dialog hands
    // out.
    FakeDialog(const QString &name, QStringList &log, std::deque<int> results = {})
        : name(name), log(log), results(std::move(results))
    {
    }
    DialogHook hook()
    {
        // Both lambdas capture this, so the FakeDialog must stay alive and in place for as long as
        // the window holds the hook. Each test keeps it on the stack for the whole trigger.
        return {[this](int tag) { log << name + QStringLiteral(".Tag=%1").arg(tag); },
                [this] {
                    log << name;
                    // An empty queue answers 2, which the tests use as cancel. For example,
                    // answers {1} give 1 on the first show and 2 on every show after it.
                    const int result = results.empty() ? 2 : results.front();
                    if (!results.empty())
                        results.pop_front();
                    return result;
                }};
    }
    QString name;
    QStringList &log;
    std::deque<int> results;
};

} // namespace

class MainWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the window is built, so any page the window opens is recorded instead
        // of launched.
        platform::setUrlOpener(&s_opener);
        s_opener.opened.clear();
        m_main = std::make_unique<TMainWindow>();
    }
    QAction *action(const QString &name) const { return m_main->findChild<QAction *>(name); }
    QMenu *menu(const QString &name) const { return m_main->findChild<QMenu *>(name); }

    static inline testsupport::RecordingUrlOpener s_opener; // stays installed after the tests
    std::unique_ptr<TMainWindow> m_main;
};

TEST_F(MainWindowTest, MenuBarCaptionsOrderAndShortcut)
{
    QStringList tops;
    QStringList names;
    // Each top-level action carries its menu, and the menu's object name is the key that the other
    // tests and helpers look it up by.
    for (QAction *top : m_main->menuBar()->actions()) {
        tops << top->text();
        names << top->menu()->objectName();
    }
    // In Qt a single ampersand marks a mnemonic, so && is how a literal ampersand appears in a
    // caption.
    EXPECT_EQ(tops, (QStringList{QStringLiteral("Tarnwick"), QStringLiteral("File"),
                                 QStringLiteral("Barcodes For Bulk Mail"), QStringLiteral("Barcodes for Reply Mail"),
                                 QStringLiteral("Barcoded Tags && Placards"), QStringLiteral("Instructions/Help")}));
    EXPECT_EQ(names, (QStringList{QStringLiteral("ApplicationMenu"), QStringLiteral("File1"),
                                  QStringLiteral("AddressBarcodes1"), QStringLiteral("OneAddressataTime1"),
                                  QStringLiteral("TraySackTags1"), QStringLiteral("InstructionsHelp1")}));

    struct Expected
    {
        const char *menu;
        QStringList items;
    };
    // "-" stands for a separator and " >" for a submenu, as itemsOf writes them; the trailing
    // space in the first Step-by-Step caption is part of its text.
    const Expected expected[] = {
        {"ApplicationMenu", {QStringLiteral("About Tarnwick"), QStringLiteral("Quit")}},
        {"File1",
         {QStringLiteral("Page Setup"), QStringLiteral("-"), QStringLiteral("Backup Tarnwick Settings"),
          QStringLiteral("Restore Settings from Backup")}},
        {"AddressBarcodes1",
         {QStringLiteral("Add Barcodes to a File of Addresses"),
          QStringLiteral("- Show Serial Numbers from Last Run")}},
        {"OneAddressataTime1", {QStringLiteral("Create Reply Mail Barcodes")}},
        {"TraySackTags1",
         {QStringLiteral("Create and Print Intelligent Mail Tags"),
          QStringLiteral("Create and Print Container Placards")}},
        {"InstructionsHelp1",
         {QStringLiteral("Table of Contents"), QStringLiteral("Step-by-Step >"), QStringLiteral("Bulkmail 101"),
          QStringLiteral("Ask a Question")}},
        {"StepbyStep1",
         {QStringLiteral("For Comma-sep or Tab-sep Files (.csv, .txt, .tab) "),
          QStringLiteral("For dBase Files (.dbf)"), QStringLiteral("For Excel Files (.xls, .xlsx)"),
          QStringLiteral("For Filemaker Pro Files")}},
    };
    for (const Expected &e : expected) {
        QMenu *m = menu(QString::fromLatin1(e.menu));
        ASSERT_TRUE(m) << e.menu;
        EXPECT_EQ(itemsOf(m), e.items) << e.menu;
    }
    // Items are found by object name anywhere under the window, so each name must be unique among
    // its actions.
    for (const char *name :
         {"About2", "Quit1", "pagesetup", "BackupTarnwickSettings1", "RestoreTarnwickSettings1", "AddBarcodestoaFile1",
          "SerialNumbers1", "SingleReply", "IntelligentTags1", "ContainerPlacards1", "Contents1",
          "ForAsciiCsvMailMergeorOtherTextFiles1", "FordBaseFiles1", "ForExcelWorksheets1", "ForFilemakerProFiles1",
          "Bulkmail101", "AskAQuestion1"})
        EXPECT_TRUE(action(QString::fromLatin1(name))) << name;
    EXPECT_EQ(action(QStringLiteral("Quit1"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

TEST_F(MainWindowTest, DimmingTakesFiveMenusAndLeavesReplyMail)
{
    const QStringList dimmed{QStringLiteral("ApplicationMenu"), QStringLiteral("File1"),
                             QStringLiteral("AddressBarcodes1"), QStringLiteral("TraySackTags1"),
                             QStringLiteral("InstructionsHelp1")};
    // Called without a window argument, yet the checks below read this window's menu bar.
    dimMainMenu();
    for (QAction *top : m_main->menuBar()->actions()) {
        // Both the top-level action and its menu must agree, since a menu can also be opened
        // without its bar action.
        const bool expectEnabled = !dimmed.contains(top->menu()->objectName());
        EXPECT_EQ(top->isEnabled(), expectEnabled) << top->text().toStdString();
        EXPECT_EQ(top->menu()->isEnabled(), expectEnabled) << top->text().toStdString();
    }
    // The reply-mail menu stays usable while the other five are dimmed.
    EXPECT_TRUE(action(QStringLiteral("SingleReply"))->isEnabled());
    undimMainMenu();
    for (QAction *top : m_main->menuBar()->actions())
        EXPECT_TRUE(top->isEnabled() && top->menu()->isEnabled()) << top->text().toStdString();
}

TEST_F(MainWindowTest, DesignOfTheWindow)
{
    EXPECT_EQ(m_main->windowTitle(), QStringLiteral("Tarnwick"));
    EXPECT_EQ(m_main->centralWidget()->size(), QSize(975, 500));
    EXPECT_EQ(m_main->centralWidget()->palette().color(QPalette::Window), QColor(0x00, 0x6B, 0x6B));
    EXPECT_EQ(m_main->minimumSize(), m_main->maximumSize()); // fixed size
    EXPECT_FALSE(m_main->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(m_main->y(), 20);
    for (const char *name : {"VertScrollBox1", "mailboxesBanner", "bannerImage", "HeadingPanel", "Heading", "Label5",
                             "Subheading", "Panel1", "Label1", "Label2", "Label3", "Label4", "barcodeImage", "Panel3",
                             "preparingLabel", "progressLabel", "envelopeCanvas", "helpImage", "outerScrollBarRect"})
        EXPECT_TRUE(m_main->findChild<QWidget *>(QString::fromLatin1(name))) << name;
    // Panels 1 and 3 share one rectangle and take turns; the start panel shows by default.
    EXPECT_EQ(m_main->panel1()->geometry(), QRect(285, 232, 405, 195));
    EXPECT_EQ(m_main->panel3()->geometry(), QRect(285, 232, 405, 195));
    EXPECT_TRUE(m_main->panel3()->isHidden());
    EXPECT_FALSE(m_main->panel1()->isHidden());
    EXPECT_EQ(m_main->preparingLabel()->text(), QStringLiteral("Preparing your mailing ..."));
    EXPECT_EQ(m_main->subheading()->text(), QStringLiteral("Checking the Velloran server for any messages..."));
    EXPECT_TRUE(m_main->subheading()->wordWrap());
    EXPECT_EQ(m_main->envelopeCanvas()->size(), QSize(132, 130));
    // The bitmap the envelope is drawn into matches the canvas exactly, so it is shown without
    // scaling.
    EXPECT_EQ(m_main->envelopeBitmap().size(), QSize(132, 130));
    EXPECT_EQ(m_main->envelopeTimer()->objectName(), QStringLiteral("EnvelopeTimer"));
    EXPECT_EQ(m_main->envelopeTimer()->interval(), 500);
    // The 500 ms timer exists from the start but only runs while a job drives it.
    EXPECT_FALSE(m_main->envelopeTimer()->isActive());
    // x 964 = 975 - 11 puts the strip at the right edge; it stays hidden until a low work area
    // needs it.
    EXPECT_EQ(m_main->outerScrollBarRect()->geometry(), QRect(964, 4, 11, 10));
    EXPECT_TRUE(m_main->outerScrollBarRect()->isHidden());
    EXPECT_EQ(m_main->findChild<QMenuBar *>()->objectName(), QStringLiteral("MainMenu"));
}

TEST_F(MainWindowTest, ComponentsPlacesTextsAndAlignment)
{
    // w and h 0: only the place is fixed. align 0: the label's alignment is not fixed.
    struct Case
    {
        const char *name;
        const char *parent;
        int x, y, w, h;
        QString text;
        int fontPixels;
        Qt::Alignment align;
    };
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    // Each row's position is relative to the parent named in that row, not to the window.
    const Case cases[] = {
        {"VertScrollBox1", "clientArea", 0, 0, 975, 500, QString(), 0, {}},
        {"mailboxesBanner", "VertScrollBox1Content", 2, 0, 485, 205, QString(), 0, {}},
        {"bannerImage", "VertScrollBox1Content", 30, 28, 375, 105, QString(), 0, {}},
        {"HeadingPanel", "VertScrollBox1Content", 503, 7, 452, 195, QString(), 0, {}},
        {"Heading", "HeadingPanel", 123, 4, 0, 0, QStringLiteral("Welcome to Tarnwick!"), 16, centred},
        {"Label5", "HeadingPanel", 148, 24, 0, 0, QString(), 0, {}},
        {"Subheading", "HeadingPanel", 15, 51, 415, 134,
         QStringLiteral("Checking the Velloran server for any messages..."), 0, left},
        {"Panel1", "VertScrollBox1Content", 285, 232, 405, 195, QString(), 0, {}},
        {"Label1", "Panel1", 168, 19, 0, 0, QStringLiteral("Add barcodes to your mailing ..."), 16, centred},
        {"Label2", "Panel1", 183, 44, 0, 0, QStringLiteral("Click the barcode to start."), 0, {}},
        {"Label3", "Panel1", 183, 65, 202, 63,
         QStringLiteral("Tarnwick will ask for the information it needs, and then it will add accurate Intelligent "
                        "Mail Barcodes to your mailing list."),
         0, {}},
        {"Label4", "Panel1", 183, 134, 210, 44,
         QStringLiteral("Or, use the menus above for reply mail barcodes, barcoded tray/sack tags, or container "
                        "placards."),
         0, {}},
        {"barcodeImage", "Panel1", 25, 20, 124, 163, QString(), 0, {}},
        {"Panel3", "VertScrollBox1Content", 285, 232, 405, 195, QString(), 0, {}},
        {"preparingLabel", "Panel3", 25, 11, 0, 0, QStringLiteral("Preparing your mailing ..."), 0, {}},
        {"progressLabel", "Panel3", 180, 27, 209, 158, QString(), 0, left},
        {"envelopeCanvas", "Panel3", 25, 40, 132, 130, QString(), 0, {}},
        {"helpImage", "VertScrollBox1Content", 915, 444, 40, 40, QString(), 0, {}},
        {"outerScrollBarRect", "clientArea", 964, 4, 11, 10, QString(), 0, {}},
    };
    for (const Case &c : cases) {
        // Names the row in any failure, since one loop checks all of them.
        SCOPED_TRACE(c.name);
        QWidget *widget = m_main->findChild<QWidget *>(QString::fromLatin1(c.name));
        ASSERT_TRUE(widget);
        ASSERT_TRUE(widget->parentWidget());
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(c.parent));
        EXPECT_EQ(widget->pos(), QPoint(c.x, c.y));
        // Rows with zero width fix only the place and leave the size to the widget.
        if (c.w > 0) {
            EXPECT_EQ(widget->size(), QSize(c.w, c.h));
        }
        auto *label = qobject_cast<QLabel *>(widget);
        // Every row with text must be a label in the named family and midnight blue.
        if (!c.text.isEmpty()) {
            ASSERT_TRUE(label);
            EXPECT_EQ(label->text(), c.text);
            EXPECT_EQ(label->font().family(), QStringLiteral("Roboto"));
            EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0x19, 0x19, 0x70)); // midnight blue
        }
        if (c.fontPixels > 0) {
            ASSERT_TRUE(label);
            EXPECT_EQ(label->font().pixelSize(), c.fontPixels);
        }
        if (c.align) {
            ASSERT_TRUE(label);
            EXPECT_EQ(label->alignment(), c.align);
        }
    }
    // The two clickable pictures show a pointing hand.
    for (const char *picture : {"barcodeImage", "helpImage"})
        EXPECT_EQ(m_main->findChild<QWidget *>(QString::fromLatin1(picture))->cursor().shape(),
                  Qt::PointingHandCursor)
            << picture;
    // The banner pictures let mouse events through to whatever lies under them.
    for (const char *picture : {"mailboxesBanner", "bannerImage"})
        EXPECT_TRUE(m_main->findChild<QWidget *>(QString::fromLatin1(picture))
                        ->testAttribute(Qt::WA_TransparentForMouseEvents))
            << picture;
    EXPECT_EQ(m_main->outerScrollBarRect()->palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xF0));
}

TEST_F(MainWindowTest, ShowingTheWindowResetsTheProgressStateAndRaisesTheBanner)
{
    int shows = 0;
    // The hook is counted to show that each show runs it exactly once.
    m_main->setFormShowHook([&shows] { ++shows; });
    m_main->show();
    EXPECT_EQ(shows, 1);
    QWidget *banner = m_main->findChild<QWidget *>(QStringLiteral("bannerImage"));
    // Being the last child of its parent means being painted above its siblings.
    EXPECT_EQ(banner->parentWidget()->children().last(), banner); // in front of its siblings
    // Hidden again so the test leaves no window on screen.
    m_main->hide();
}

TEST_F(MainWindowTest, ProgressDisplayDrivesThisWindowsOwnComponents)
{
    // The view is handed the window's own widgets, so every change below is read back from m_main.
    MainWindowProgressView view(m_main->progressWidgets());
    ASSERT_EQ(view.timer(), m_main->envelopeTimer()); // no second timer of its own

    // Through the view, dimming leaves only the reply-mail menu enabled, the same rule as the free
    // dimMainMenu.
    view.dimMainMenu();
    for (QAction *top : m_main->menuBar()->actions())
        EXPECT_EQ(top->isEnabled(), top->menu()->objectName() == QStringLiteral("OneAddressataTime1"))
            << top->text().toStdString();
    view.setLabel(QStringLiteral("Creating and Saving Barcodes"));
    EXPECT_EQ(m_main->progressLabel()->text(), QStringLiteral("Creating and Saving Barcodes"));
    EXPECT_EQ(view.label(), QStringLiteral("Creating and Saving Barcodes"));
    view.showProgressPanel();
    EXPECT_FALSE(m_main->panel3()->isHidden());
    EXPECT_TRUE(m_main->panel1()->isHidden());
    view.setCanvasImage(envelopeImage(5));
    const QImage shown = m_main->envelopeCanvas()->pixmap().toImage();
    EXPECT_EQ(shown.size(), QSize(132, 130));
    // The pixel is read as ARGB, so the alpha byte is FF here and 0 at the corner checked next.
    EXPECT_EQ(shown.pixel(120, 7), 0xFFFFFF00u); // the first stamp
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);      // the panel shows through
    // Changing the interval through the view changes the window's timer.
    view.setTimerInterval(4000);
    view.startTimer();
    EXPECT_TRUE(m_main->envelopeTimer()->isActive());
    EXPECT_EQ(m_main->envelopeTimer()->interval(), 4000);
    view.stopTimer();
    EXPECT_FALSE(m_main->envelopeTimer()->isActive());

    view.showStartPanel();
    view.undimMainMenu();
    EXPECT_FALSE(m_main->panel1()->isHidden());
    EXPECT_TRUE(m_main->panel3()->isHidden());
    for (QAction *top : m_main->menuBar()->actions())
        EXPECT_TRUE(top->isEnabled()) << top->text().toStdString();
}

TEST_F(MainWindowTest, LowWorkAreaScrollsTheWindowContent)
{
    // 900 is above the 500-pixel client height, so nothing changes; 450 gives 450 - 50 = 400.
    EXPECT_FALSE(m_main->applyLowWorkArea(900));
    EXPECT_EQ(m_main->vertScrollBox()->height(), 500);
    EXPECT_TRUE(m_main->applyLowWorkArea(450));
    EXPECT_EQ(m_main->vertScrollBox()->height(), 400);
    EXPECT_EQ(m_main->vertScrollBox()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(m_main->outerScrollBarRect()->height(), 400);
    EXPECT_FALSE(m_main->outerScrollBarRect()->isHidden());
    // Only the scroll box shrinks; the client area keeps its design size.
    EXPECT_EQ(m_main->centralWidget()->size(), QSize(975, 500));
}

TEST_F(MainWindowTest, TagsAndPlacardsWizard)
{
    struct Case
    {
        const char *name;
        const char *item;
        std::deque<int> category;
        std::deque<int> second;
        QStringList shown;
    };
    const QString cat2 = QStringLiteral("category.Tag=2");
    const QString cat3 = QStringLiteral("category.Tag=3");
    const QString cat = QStringLiteral("category");
    const QString tags = QStringLiteral("tags");
    const QString placards = QStringLiteral("placards");
    // Each log entry is a Tag write or a show. In the first row the category dialog gets Tag 2 and
    // answers 1 (next); Tag 2 is written again and tags answers 4 (back); category answers 1
    // again; tags then answers 1 and ends. 2 or 4 at step 1, or 2 at step 2, ends the wizard at
    // once; Tag 3 marks the placards path.
    const Case cases[] = {
        {"next back next close", "IntelligentTags1", {1, 1}, {4, 1}, {cat2, cat, cat2, tags, cat2, cat, cat2, tags}},
        {"cancel at step 1", "IntelligentTags1", {2}, {}, {cat2, cat}},
        {"back at step 1", "IntelligentTags1", {4}, {}, {cat2, cat}},
        {"cancel at step 2", "IntelligentTags1", {1}, {2}, {cat2, cat, cat2, tags}},
        {"placards", "ContainerPlacards1", {1}, {1}, {cat3, cat, cat3, placards}},
    };
    for (const Case &c : cases) {
        QStringList log;
        FakeDialog category(cat, log, c.category);
        FakeDialog tagsDialog(tags, log, c.second);
        // Tags and placards share the second queue, since each case reaches only one of them.
        FakeDialog placardsDialog(placards, log, c.second);
        // Fresh hooks replace the previous case's, whose FakeDialogs have gone out of scope.
        m_main->setMailCategoryDialog(category.hook());
        m_main->setTagsDialog(tagsDialog.hook());
        m_main->setPlacardsDialog(placardsDialog.hook());
        action(QString::fromLatin1(c.item))->trigger();
        EXPECT_EQ(log, c.shown) << c.name;
    }
}

TEST_F(MainWindowTest, ListJobStartsTheListReaderOnlyAfterNext)
{
    for (int result : {1, 2}) {
        QStringList log;
        // Two answers because the menu item and the picture click each run one job.
        FakeDialog setup(QStringLiteral("setup"), log, {result, result});
        m_main->setImbSetupDialog(setup.hook());
        m_main->setFileReader([&] {
            log << QStringLiteral("fileReader");
            // The job counts as running while the reader runs, and no longer once the job returns.
            EXPECT_TRUE(m_main->listJobRunning());
        });
        action(QStringLiteral("AddBarcodestoaFile1"))->trigger();
        // A click on the barcode picture does the same.
        QWidget *picture = m_main->findChild<QWidget *>(QStringLiteral("barcodeImage"));
        // A left-button release sent straight to the picture, with no press first and no event
        // loop.
        QMouseEvent click(QEvent::MouseButtonRelease, QPointF(5, 5), picture->mapToGlobal(QPointF(5, 5)),
                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(picture, &click);
        QStringList expected{QStringLiteral("setup.Tag=1"), QStringLiteral("setup")};
        if (result == 1)
            expected << QStringLiteral("fileReader");
        // Doubled because the menu item and the click each produce the same sequence.
        expected += expected;
        EXPECT_EQ(log, expected) << "setup result " << result;
        EXPECT_FALSE(m_main->listJobRunning());
    }
}

// A settings folder that cannot be written: the setup dialog and the steps after it each save, and the user is told
// once per list job.
TEST_F(MainWindowTest, ListJobTellsOfUnsavedSettingsOnce)
{
    testsupport::TempHome home;
    const engine::SettingsStore settings{QStringList{QStringLiteral("1")}};
    // The result is ignored; only the number of boxes matters here.
    const auto save = [&settings] { (void)platform::saveSettingsOrWarn(settings, QStringLiteral("Lost.")); };
    QStringList log;
    FakeDialog setup(QStringLiteral("setup"), log, {1, 1});
    DialogHook hook = setup.hook();
    // The setup dialog's show saves first, so each job makes four saves in all.
    m_main->setImbSetupDialog({hook.setTag, [&] {
                                   save();
                                   return hook.showModal();
                               }});
    m_main->setFileReader([&] {
        save(); // the list reader
        save(); // the column dialog
        save(); // the run
    });
    // The folder is made unwritable only after the window exists, so only the saves inside the
    // jobs meet it.
    testsupport::makeUnwritableFolder(home.prefsDir());
    testsupport::messages().boxes.clear();
    action(QStringLiteral("AddBarcodestoaFile1"))->trigger();
    // Four failed saves within one job, one box.
    EXPECT_EQ(testsupport::messages().boxes.size(), 1u);
    action(QStringLiteral("AddBarcodestoaFile1"))->trigger();
    ASSERT_EQ(testsupport::messages().boxes.size(), 2u); // the next job tells again
    EXPECT_EQ(testsupport::messages().boxes[1].text, QStringLiteral("Sorry, Tarnwick could not save its settings to ") +
                                                         home.prefsDir() + QStringLiteral("prefs.dat. Lost."));
    testsupport::restoreWritableFolder(home.prefsDir());
}

TEST_F(MainWindowTest, ReplyMailAndSerialNumbersGoThroughTheirHooks)
{
    QStringList log;
    FakeDialog reply(QStringLiteral("reply"), log, {1});
    m_main->setReplyDialog(reply.hook());
    m_main->setSerialNumbersHandler([&] { log << QStringLiteral("serials"); });
    action(QStringLiteral("SingleReply"))->trigger();
    action(QStringLiteral("SerialNumbers1"))->trigger();
    EXPECT_EQ(log, (QStringList{QStringLiteral("reply.Tag=1"), QStringLiteral("reply"), QStringLiteral("serials")}));
}

TEST_F(MainWindowTest, UnboundItemsDoNothing)
{
    for (const char *name :
         {"AddBarcodestoaFile1", "SingleReply", "IntelligentTags1", "ContainerPlacards1", "SerialNumbers1"})
        action(QString::fromLatin1(name))->trigger();
    // With no setup dialog bound, IMBSetup answers 2.
    EXPECT_EQ(m_main->IMBSetup(), 2);
}

// File > Page Setup runs the page-setup dialog over this window, on the layout the printouts use.
TEST_F(MainWindowTest, PageSetupItemRunsThePageSetupDialog)
{
    std::vector<QWidget *> parents;
    // Stands in for the dialog: it records its parent and picks Legal, which pageSetupLayout must
    // then report, so the choice is kept after the dialog.
    platform::setPageSetupDialogRun([&](QPrinter &printer, QWidget *parent) {
        parents.push_back(parent);
        printer.setPageSize(QPageSize(QPageSize::Legal));
        return true;
    });
    action(QStringLiteral("pagesetup"))->trigger();
    // An empty function puts the default run back.
    platform::setPageSetupDialogRun({});
    EXPECT_EQ(parents, std::vector<QWidget *>{m_main.get()});
    EXPECT_EQ(platform::pageSetupLayout().pageSize().id(), QPageSize::Legal);
}

TEST_F(MainWindowTest, HelpItemsOpenTheirPages)
{
    // The trailing slash lets each local help page be appended by file name alone; the last two
    // items open web pages that do not use this folder.
    engine::helpDir = QStringLiteral("/Bundle/Contents/Resources/help/");
    struct Case
    {
        const char *item;
        QString opened;
    };
    const Case cases[] = {
        {"Contents1", QStringLiteral("/Bundle/Contents/Resources/help/contents.html")},
        {"ForAsciiCsvMailMergeorOtherTextFiles1", QStringLiteral("/Bundle/Contents/Resources/help/ascii.html")},
        {"FordBaseFiles1", QStringLiteral("/Bundle/Contents/Resources/help/dbase.html")},
        {"ForExcelWorksheets1", QStringLiteral("/Bundle/Contents/Resources/help/excel.html")},
        {"ForFilemakerProFiles1", QStringLiteral("/Bundle/Contents/Resources/help/fmp.html")},
        {"Bulkmail101", QStringLiteral("https://www.velloran.com/bulkmail101/presort.html")},
        {"AskAQuestion1", QStringLiteral("https://www.velloran.com/vlhelp.html")},
    };
    for (const Case &c : cases) {
        s_opener.opened.clear();
        action(QString::fromLatin1(c.item))->trigger();
        EXPECT_EQ(s_opener.opened, QStringList{c.opened}) << c.item;
    }
    s_opener.opened.clear();
    QWidget *picture = m_main->findChild<QWidget *>(QStringLiteral("helpImage"));
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(5, 5), picture->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
    // The help picture opens the same page as Ask a Question.
    QApplication::sendEvent(picture, &click);
    EXPECT_EQ(s_opener.opened, QStringList{QStringLiteral("https://www.velloran.com/vlhelp.html")});
}

TEST(StartupWindowsTest, EveryWindowOnceInTheFixedOrder)
{
    QStringList log;
    StartupWindows windows;
    // Each step is a closure that logs its own name, so the log records the order of the calls.
    auto step = [&log](const char *name) { return [&log, name] { log << QString::fromLatin1(name); }; };
    // Filled in a different order than they must be created.
    windows.ColumnIDDlog = step("ColumnIDDlog");
    windows.replyDlog = step("replyDlog");
    windows.welcomeDlog = step("welcomeDlog");
    windows.ImbSetUpDlog = step("ImbSetUpDlog");
    windows.TableDlog = step("TableDlog");
    windows.MainWindow = step("MainWindow");
    windows.placardsDlog = step("placardsDlog");
    windows.mailclassDlog = step("mailclassDlog");
    windows.tagsDlog = step("tagsDlog");
    const QStringList order{
        QStringLiteral("MainWindow"),    QStringLiteral("welcomeDlog"),  QStringLiteral("tagsDlog"),
        QStringLiteral("mailclassDlog"), QStringLiteral("TableDlog"),    QStringLiteral("ImbSetUpDlog"),
        QStringLiteral("replyDlog"),     QStringLiteral("placardsDlog"), QStringLiteral("ColumnIDDlog")};
    // createWindows returns the order it used, and the log shows that it calls each step exactly
    // once, in that same order.
    EXPECT_EQ(createWindows(windows), order);
    EXPECT_EQ(log, order);
}
