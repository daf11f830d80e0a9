// The whole application as main() builds it, driven from the menu: the barcode setup dialog, the list file,
// the column dialog, the run with its progress envelope, the summary and what lands on disk.
#include "engine/AppGlobals.h"
#include "engine/ImbEncoder.h"
#include "engine/ServiceTypes.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "shell/ApplicationStart.h"
#include "listbarcoding/ColumnIDDlog.h"
#include "listbarcoding/DbaseFixture.h"
#include "shell/MessageCheck.h"
#include "platform/ProductInfo.h"
#include "listbarcoding/MainWindowProgressView.h"
#include "listbarcoding/ProgressEnvelope.h"
#include "shell/WelcomeDlog.h"
#include "shell/AppExit.h"
#include "platform/CommandLine.h"
#include "shell/StartupEnvironment.h"
#include "workbook/Workbook.h"
#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>

using namespace listbarcoding;
using namespace shell;

namespace {

const QString kMailerId = QStringLiteral("123456");
const QStringList kDimmedMenus = {QStringLiteral("ApplicationMenu"), QStringLiteral("File1"),
                                  QStringLiteral("AddressBarcodes1"), QStringLiteral("TraySackTags1"),
                                  QStringLiteral("InstructionsHelp1")};

// Answers the application's modal dialogs as a user would: each step names the dialog that must be on top
// and the button to press in it. Any other modal dialog (also one that stayed open when the next step is not
// for it) is recorded and closed, so a test never hangs.
class ModalDriver
{
public:
    struct Step
    {
        QString dialog;
        QString button;
    };

    explicit ModalDriver(std::deque<Step> steps) : m_steps(std::move(steps))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    // Called at every poll, also while the run waits for its envelope ticks.
    std::function<void()> onPoll;
    QStringList pressed;    // "dialog.button" in order
    QStringList unexpected; // dialogs that were not asked for

    bool done() const { return m_steps.empty(); }

private:
    void poll()
    {
        if (onPoll)
            onPoll();
        QWidget *top = QApplication::activeModalWidget();
        if (!top || !top->isVisible())
            return;
        if (m_steps.empty() || top->objectName() != m_steps.front().dialog) {
            unexpected << top->objectName();
            if (auto *dialog = qobject_cast<QDialog *>(top))
                dialog->reject();
            else
                top->close();
            return;
        }
        const Step step = m_steps.front();
        m_steps.pop_front();
        auto *button = top->findChild<QPushButton *>(step.button);
        if (!button) {
            unexpected << step.dialog + QStringLiteral(" without ") + step.button;
            return;
        }
        pressed << step.dialog + QLatin1Char('.') + step.button;
        button->click();
    }

    std::deque<Step> m_steps;
    QTimer m_timer;
};

QString barcodeFor(const QString &zip, const QString &dp, const QString &serial)
{
    QString bars;
    engine::createIMBarcode(zip, dp, QString(), serial, QStringLiteral("n"), bars);
    return bars;
}

QString trackingFor(const QString &serial)
{
    QString code;
    engine::CreateTracking(QString(), serial, code);
    return code;
}

} // namespace

class ListJobTest : public testing::Test
{
protected:
    void SetUp() override
    {
        shell::resetApplicationEnding();
        // The envelope's 500 ms tick and 4 s pause shortened, so that whole jobs run quickly.
        MainWindowProgressView::setIntervalCap(10);
        testsupport::messages().boxes.clear();
        m_previousChooser = &platform::fileChooser();
        platform::setFileChooser(&m_chooser);
    }

    void TearDown() override
    {
        m_app.mainWindow.reset();
        platform::setMessageServiceHost(QString());
        platform::setArgumentsOverride(nullptr);
        platform::setFileChooser(m_previousChooser);
        shell::resetApplicationEnding();
        MainWindowProgressView::setIntervalCap(0);
    }

    // Starts the application as main() does, with the start screen's message check held back (no network in
    // tests), and the mailing's settings for a list job.
    void start(const QStringList &arguments = {QStringLiteral("app")}, const OtherWindows &others = {})
    {
        m_arguments = arguments;
        platform::setArgumentsOverride(&m_arguments);
        m_app = startApplication(m_environment, others);
        ASSERT_TRUE(m_app.started());
        ASSERT_TRUE(welcomeDlog);
        welcomeDlog->timer1()->stop();
        ASSERT_TRUE(engine::prefs);
        setPref(engine::prefMailerID, kMailerId);
        setPref(engine::prefSerialNo, QStringLiteral("101"));
        setPref(engine::prefSerials, QStringLiteral("0"));
        setPref(engine::prefClass, QStringLiteral("0"));
        ASSERT_TRUE(engine::prefs->save());
    }

    static void setPref(int line, const QString &value) { engine::prefs->setLine(line, value); }
    static QString pref(int line) { return engine::prefs->line(line); }

    QAction *action(const QString &name) const { return m_app.mainWindow->findChild<QAction *>(name); }
    QMenu *menu(const QString &name) const { return m_app.mainWindow->findChild<QMenu *>(name); }
    bool menusEnabled(bool wanted) const
    {
        for (const QString &name : kDimmedMenus) {
            if (menu(name)->menuAction()->isEnabled() != wanted)
                return false;
        }
        return true;
    }

    // Chooses the list in the open dialog and runs the job from the menu item (or from `start`).
    void runJob(const QString &listPath, std::deque<ModalDriver::Step> steps, const std::function<void()> &start = {})
    {
        m_chooser.answers = {listPath};
        ModalDriver driver(std::move(steps));
        if (m_onPoll)
            driver.onPoll = m_onPoll;
        if (start)
            start();
        else
            action(QStringLiteral("AddBarcodestoaFile1"))->trigger();
        EXPECT_TRUE(driver.done()) << driver.pressed.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(QLatin1Char(' ')).toStdString();
        m_pressed = driver.pressed;
    }

    QString documents() const { return m_home.documentsDir(); }

    testsupport::TempHome m_home;
    shell::StartupEnvironment m_environment;
    testsupport::ScriptedChooser m_chooser;
    platform::FileChooser *m_previousChooser = nullptr;
    QStringList m_arguments;
    ApplicationWindows m_app;
    std::function<void()> m_onPoll;
    QStringList m_pressed;
};

TEST_F(ListJobTest, StartBuildsTheWindowsInOrderAndShowsTheStartScreenOverTheMainWindow)
{
    // The mail-piece dialogs come from outside: each step gets the main window, with the settings loaded.
    QStringList others;
    const auto step = [&others](const char *name) {
        return [&others, name](TMainWindow &main) {
            others << QString::fromLatin1(name) +
                          (&main == MainWindow && engine::prefs ? QString() : QStringLiteral(" too early"));
        };
    };
    start({QStringLiteral("app")}, {step("tagsDlog"), step("mailclassDlog"), step("replyDlog"), step("placardsDlog")});
    EXPECT_EQ(others, (QStringList{QStringLiteral("tagsDlog"), QStringLiteral("mailclassDlog"),
                                   QStringLiteral("replyDlog"), QStringLiteral("placardsDlog")}));
    EXPECT_EQ(m_app.created,
              (QStringList{QStringLiteral("MainWindow"), QStringLiteral("welcomeDlog"), QStringLiteral("tagsDlog"),
                           QStringLiteral("mailclassDlog"), QStringLiteral("TableDlog"), QStringLiteral("ImbSetUpDlog"),
                           QStringLiteral("replyDlog"), QStringLiteral("placardsDlog"), QStringLiteral("ColumnIDDlog")}));
    EXPECT_EQ(MainWindow, m_app.mainWindow.get());
    EXPECT_TRUE(m_app.mainWindow->isVisible());
    EXPECT_EQ(m_app.mainWindow->windowTitle(), QStringLiteral("Tarnwick Version 4.1.2 - Updated June 2018"));
    EXPECT_TRUE(welcomeDlog->isVisible());
    EXPECT_EQ(welcomeDlog->parentWidget(), m_app.mainWindow.get());
    EXPECT_EQ(ColumnIDDlog->parentWidget(), m_app.mainWindow.get());
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Tarnwick"));
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    EXPECT_EQ(engine::prefsDir, m_home.prefsDir());
    EXPECT_EQ(engine::documentsDir, documents());
    EXPECT_EQ(QDir::currentPath() + QLatin1Char('/'), QDir(documents()).canonicalPath() + QLatin1Char('/'));
    EXPECT_EQ(testsupport::readFile(m_home.prefsDir() + QStringLiteral("prefs.dat")).count('\n'), 55);

    // The windows go with the main window, and the list reader no longer points at a dead dialog.
    m_app.mainWindow.reset();
    EXPECT_EQ(MainWindow, nullptr);
    EXPECT_EQ(welcomeDlog, nullptr);
    EXPECT_EQ(ColumnIDDlog, nullptr);
}

TEST_F(ListJobTest, StartScreenTimerShowsTheWholeOfflineNoticeAndHidesTheStartScreen)
{
    start();
    platform::setMessageServiceHost(QStringLiteral("127.0.0.1:%1").arg(testsupport::LocalHttpServer::closedPort()));
    welcomeDlog->timer1()->start(0);
    QTRY_VERIFY(!welcomeDlog->isVisible());
    QLabel *subheading = m_app.mainWindow->subheading();
    QString notice = MessageCheck::offlineNotice();
    notice.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    EXPECT_EQ(subheading->text(), notice);
    EXPECT_EQ(subheading->size(), QSize(415, 134));
    EXPECT_LE(subheading->heightForWidth(subheading->width()), subheading->height());
    EXPECT_TRUE(testsupport::messages().boxes.empty());
}

TEST_F(ListJobTest, SettingsFolderThatCannotBeMadeEndsStartBeforeAnyWindow)
{
    // A file where the Library folder should be.
    QDir(m_home.path()).removeRecursively();
    QDir().mkpath(m_home.path());
    ASSERT_TRUE(testsupport::writeFile(m_home.path() + QStringLiteral("/Library"), "not a folder"));
    m_app = startApplication(m_environment);
    EXPECT_FALSE(m_app.started());
    EXPECT_TRUE(m_app.created.isEmpty());
    EXPECT_EQ(MainWindow, nullptr);
    EXPECT_TRUE(shell::applicationEnding());
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(testsupport::messages().boxes[0].text,
              QStringLiteral("Sorry, Tarnwick is unable to create the directory ") + m_home.prefsDir() +
                  QStringLiteral(" and cannot continue. Please contact us for help resolving this."));
    // main() returns before the event loop; had it run one, the end already asked for would stop it at once.
    // Running it here also lets later event loops of this process run again.
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    fallback.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

TEST_F(ListJobTest, CancelInTheSetupDialogEndsTheJobWithoutAskingForAList)
{
    start();
    setPref(engine::prefMailerID, QStringLiteral("1234")); // Cancel needs no valid entries
    bool dimmed = false;
    m_onPoll = [&] { dimmed = dimmed || !menusEnabled(true); };
    runJob(documents() + QStringLiteral("never.csv"), {{QStringLiteral("ImbSetUpDlog"), QStringLiteral("CancelBtn")}});
    EXPECT_EQ(m_pressed, QStringList{QStringLiteral("ImbSetUpDlog.CancelBtn")});
    EXPECT_TRUE(m_chooser.openRequests.empty());
    EXPECT_TRUE(testsupport::messages().boxes.empty());
    EXPECT_EQ(pref(engine::prefListFile), QString());
    EXPECT_FALSE(dimmed);
    EXPECT_TRUE(m_app.mainWindow->panel1()->isVisible());

    // The barcode picture on the start panel does the same; the dialog reloads the settings each time.
    setPref(engine::prefMailerID, QStringLiteral("654321"));
    QString shownMailerId;
    m_onPoll = [&] {
        if (auto *box = m_app.mainWindow->findChild<QLineEdit *>(QStringLiteral("MailerID")); box && box->isVisible())
            shownMailerId = box->text();
    };
    runJob(documents() + QStringLiteral("never.csv"), {{QStringLiteral("ImbSetUpDlog"), QStringLiteral("CancelBtn")}},
           [this] {
               QTest::mouseClick(m_app.mainWindow->findChild<QWidget *>(QStringLiteral("barcodeImage")),
                                 Qt::LeftButton);
           });
    EXPECT_EQ(m_pressed, QStringList{QStringLiteral("ImbSetUpDlog.CancelBtn")});
    EXPECT_EQ(shownMailerId, QStringLiteral("654321"));
    EXPECT_TRUE(m_chooser.openRequests.empty());
    EXPECT_TRUE(testsupport::messages().boxes.empty());
}

TEST_F(ListJobTest, BadMailerIdKeepsTheSetupDialogOpenUntilCancelled)
{
    start();
    setPref(engine::prefMailerID, QStringLiteral("812345678"));
    runJob(documents() + QStringLiteral("never.csv"), {{QStringLiteral("ImbSetUpDlog"), QStringLiteral("nextBtn")},
                                                       {QStringLiteral("ImbSetUpDlog"), QStringLiteral("CancelBtn")}});
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(
        testsupport::messages().boxes[0].text,
        QStringLiteral("Sorry, your Mailer ID must be a either 6-digit number or 9-digit number starting with 9."));
    EXPECT_TRUE(m_chooser.openRequests.empty());
    EXPECT_EQ(pref(engine::prefMailerID), QStringLiteral("812345678"));
}

// Results into a file the user names, but the save dialog is cancelled: nothing is written and nothing shown,
// and the job leaves the start panel as it was.
TEST_F(ListJobTest, CancelledSaveDialogEndsTheRunWithoutOutput)
{
    start({QStringLiteral("app"), QStringLiteral("NOSTOP")});
    setPref(engine::prefSaveMode, QStringLiteral("1"));
    setPref(engine::prefFileName, QStringLiteral("1"));
    setPref(engine::prefSerials, QStringLiteral("1"));
    const QByteArray list = "Zip,DP\n62704-1234,12\n";
    const QString listPath = documents() + QStringLiteral("named.csv");
    ASSERT_TRUE(testsupport::writeFile(listPath, list));
    bool dimmed = false;
    m_onPoll = [&] { dimmed = dimmed || !menusEnabled(true); };
    runJob(listPath, {{QStringLiteral("ImbSetUpDlog"), QStringLiteral("nextBtn")}});
    ASSERT_EQ(m_chooser.saveRequests.size(), 1u); // the open dialog took the only answer; the save dialog cancels
    EXPECT_EQ(m_chooser.saveRequests[0].title, QStringLiteral("Choose a file (or name a new file) for the barcodes:"));
    EXPECT_EQ(m_chooser.saveRequests[0].defaultSuffix, QStringLiteral("txt"));
    EXPECT_TRUE(testsupport::messages().boxes.empty());
    EXPECT_EQ(testsupport::readFile(listPath), list);
    EXPECT_FALSE(QFile::exists(documents() + QStringLiteral("Barcode.txt")));
    EXPECT_FALSE(dimmed);
    EXPECT_TRUE(m_app.mainWindow->panel1()->isVisible());
    // One serial per mailing: the next mailing gets the next one even without output.
    EXPECT_EQ(pref(engine::prefSerialNo), QStringLiteral("102"));
}

// Unattended, but the list's column names no longer give the columns: the user is told and asked.
TEST_F(ListJobTest, UnattendedColumnsThatFailTheirChecksAreLeftToTheUser)
{
    start({QStringLiteral("app"), QStringLiteral("NOSTOP")});
    const QByteArray list = "Name,Street,Zip\nAnn,12 Elm St,62704-1234\nBob,34 Oak Ave,19901-5678\n";
    const QString listPath = documents() + QStringLiteral("changed.csv");
    ASSERT_TRUE(testsupport::writeFile(listPath, list));
    QSize shownSize;
    m_onPoll = [&] {
        if (ColumnIDDlog && ColumnIDDlog->isVisible())
            shownSize = ColumnIDDlog->size();
    };
    runJob(listPath, {{QStringLiteral("ImbSetUpDlog"), QStringLiteral("nextBtn")},
                      {QStringLiteral("ColumnIDDlog"), QStringLiteral("CancelBtn")}});
    EXPECT_EQ(shownSize, QSize(975, 500));
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].kind, platform::MessageKind::Information);
    EXPECT_EQ(testsupport::messages().boxes[0].text,
              QStringLiteral("It looks like the name(s) of one or more of the columns in your mailing list file may "
                             "have changed. Tarnwick needs your help figuring out which columns to use. You can do "
                             "this after you click OK on this message.\n\nThis is unusual when Tarnwick is running "
                             "as part of another application, so you should check with your IT person about why this "
                             "is happening."));
    // Cancelled there: no run.
    EXPECT_EQ(testsupport::readFile(listPath), list);
    EXPECT_EQ(pref(engine::prefSerialNo), QStringLiteral("101"));
    EXPECT_EQ(pref(engine::prefListFile), listPath);
    EXPECT_TRUE(menusEnabled(true));
}

// The window closed in the middle of a run: the run finishes its list with the settings it uses, then the
// application ends.
TEST_F(ListJobTest, ClosingTheMainWindowDuringARunEndsTheApplicationAfterTheRun)
{
    start({QStringLiteral("app"), QStringLiteral("NOSTOP")});
    setPref(engine::prefAddColumns, QStringLiteral("t"));
    const QByteArray list = "Zip,DP\n62704-1234,12\n19901-5678,07\n";
    const QString listPath = documents() + QStringLiteral("short.csv");
    ASSERT_TRUE(testsupport::writeFile(listPath, list));
    // Made now: the encoder needs the settings list, which the end of the application releases.
    const QByteArray expected =
        "Zip,DP,barcode,serial\n62704-1234,12," +
        barcodeFor(QStringLiteral("627041234"), QStringLiteral("12"), QStringLiteral("000000101")).toLatin1() +
        ",000000101\n19901-5678,07," +
        barcodeFor(QStringLiteral("199015678"), QStringLiteral("07"), QStringLiteral("000000102")).toLatin1() +
        ",000000102\n";
    bool closed = false;
    m_onPoll = [&] {
        if (!closed && m_app.mainWindow->panel3()->isVisible()) {
            closed = true;
            m_app.mainWindow->close();
        }
    };
    runJob(listPath, {{QStringLiteral("ImbSetUpDlog"), QStringLiteral("nextBtn")}});
    ASSERT_TRUE(closed);
    EXPECT_FALSE(m_app.mainWindow->isVisible());

    EXPECT_EQ(testsupport::readFile(listPath).toStdString(), expected.toStdString());
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_TRUE(testsupport::messages().boxes[0].text.startsWith(
        QStringLiteral("2 barcodes have been added to short.csv.\n\n")));
    engine::SettingsStore saved;
    ASSERT_TRUE(saved.load(m_home.prefsDir() + QStringLiteral("prefs.dat")));
    EXPECT_EQ(saved.line(engine::prefSerialNo), QStringLiteral("103"));

    // Then the end: the lists released, the event loop asked to stop.
    EXPECT_TRUE(shell::applicationEnding());
    EXPECT_FALSE(engine::prefs);
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    fallback.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

// A comma list with a header, results written back into it with tracking on, unattended column choice: the
// list keeps every byte (its code page, its line breaks, its quotes) and gains the two columns at the end.
TEST_F(ListJobTest, CommaListGetsBarcodesAndTrackingWrittenBackUnattended)
{
    start({QStringLiteral("app"), QStringLiteral("NOSTOP")});
    setPref(engine::prefIVTracking, QStringLiteral("t"));
    setPref(engine::prefSaveMode, QStringLiteral("0"));
    setPref(engine::prefAddColumns, QStringLiteral("t"));

    const QList<QByteArray> lines = {
        "Name,Address,City,State,Zip,DP",
        "Ann M\xFCller,12 Elm St,Springfield,IL,62704-1234,12",
        "\"Doe, Jane\",\"34 Oak Ave\",Dover,DE,19901-5678,7",
        "Bob Roe,56 Pine Rd,Nowhere,ZZ,1234,05",
        "Cy Poe,78 Ash Ct,Albany,NY,122071234,99",
    };
    const QString listPath = documents() + QStringLiteral("Mailing List.CSV");
    ASSERT_TRUE(testsupport::writeFile(listPath, lines.join("\r\n") + "\r\n"));

    // Menus and panels as the run goes, sampled while it waits for its envelope ticks.
    bool progressShown = false;
    bool menusDimmedThroughout = true;
    bool replyMenuEnabledThroughout = true;
    m_onPoll = [&] {
        if (!m_app.mainWindow->panel3()->isVisible() || m_app.mainWindow->panel1()->isVisible())
            return;
        progressShown = true;
        menusDimmedThroughout = menusDimmedThroughout && menusEnabled(false);
        replyMenuEnabledThroughout =
            replyMenuEnabledThroughout && menu(QStringLiteral("OneAddressataTime1"))->menuAction()->isEnabled();
    };
    runJob(listPath, {{QStringLiteral("ImbSetUpDlog"), QStringLiteral("nextBtn")}});

    EXPECT_EQ(m_chooser.openRequests.size(), 1u);
    EXPECT_EQ(m_chooser.openRequests[0].title, QStringLiteral("Find the file that holds your mailing list:"));
    EXPECT_FALSE(ColumnIDDlog->isVisible());
    EXPECT_EQ(pref(engine::prefListFile), listPath);

    // Serials 101 to 103 go to the three records with a good ZIP+4; the fourth is skipped.
    const QString b1 = barcodeFor(QStringLiteral("627041234"), QStringLiteral("12"), QStringLiteral("000000101"));
    const QString b2 = barcodeFor(QStringLiteral("199015678"), QStringLiteral("07"), QStringLiteral("000000102"));
    const QString b4 = barcodeFor(QStringLiteral("122071234"), QStringLiteral("99"), QStringLiteral("000000103"));
    const QString t1 = trackingFor(QStringLiteral("000000101"));
    const QString t2 = trackingFor(QStringLiteral("000000102"));
    const QString t4 = trackingFor(QStringLiteral("000000103"));
    const QRegularExpression bars(QStringLiteral("^[FADT]{65}$"));
    for (const QString &b : {b1, b2, b4})
        EXPECT_TRUE(bars.match(b).hasMatch()) << b.toStdString();
    for (const auto &[t, serial] : {std::pair{t1, "000000101"}, {t2, "000000102"}, {t4, "000000103"}}) {
        EXPECT_EQ(t.size(), 20);
        EXPECT_EQ(t.left(2), QStringLiteral("00"));
        EXPECT_EQ(t.mid(5), kMailerId + QLatin1String(serial));
    }
    const QByteArray expected = lines[0] + ",barcode,tracking\r\n" + lines[1] + ',' + b1.toLatin1() + ',' +
                                t1.toLatin1() + "\r\n" + lines[2] + ",\"" + b2.toLatin1() + "\",\"" + t2.toLatin1() +
                                "\"\r\n" + lines[3] + ",,\r\n" + lines[4] + ',' + b4.toLatin1() + ',' + t4.toLatin1() +
                                "\r\n";
    EXPECT_EQ(testsupport::readFile(listPath), expected);
    EXPECT_FALSE(QFile::exists(m_home.prefsDir() + QStringLiteral("sbrtemp.txt")));

    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].kind, platform::MessageKind::Information);
    EXPECT_EQ(testsupport::messages().boxes[0].text,
              QStringLiteral("3 barcodes have been added to mailing list.csv.\n"
                             "1 record had a blank or improper zip code and was skipped.\n\n"
                             "If you are using the USPS Postal Wizard web site to electronically submit your "
                             "paperwork, the site will ask you for the lowest and highest piece IDs for this mailing. "
                             "Here they are (write them down so you will have them):\n\n"
                             "Mailing ID: (leave blank)\nLowest Piece ID: 000000101\nHighest Piece ID: 000000103"));

    // The settings file on disk carries the next serial and the piece-ID range.
    engine::SettingsStore saved;
    ASSERT_TRUE(saved.load(m_home.prefsDir() + QStringLiteral("prefs.dat")));
    EXPECT_EQ(saved.line(engine::prefSerialNo), QStringLiteral("104"));
    EXPECT_EQ(saved.line(engine::prefLowestPieceID), QStringLiteral("000000101"));
    EXPECT_EQ(saved.line(engine::prefHighestPieceID), QStringLiteral("000000103"));
    EXPECT_EQ(saved.line(engine::prefMailerID), kMailerId);
    // The unattended choice is remembered by column name, as an accepted one is.
    EXPECT_EQ(saved.line(engine::prefZipColumn), QStringLiteral("ZIP"));
    EXPECT_EQ(saved.line(engine::prefDpColumn), QStringLiteral("DP"));
    EXPECT_EQ(saved.line(engine::prefBarcodeColumn), QString());
    EXPECT_EQ(saved.line(engine::prefAddColumns), QStringLiteral("t"));

    // During the run: the progress panel, the five menus dimmed, the reply-mail menu usable.
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(menusDimmedThroughout);
    EXPECT_TRUE(replyMenuEnabledThroughout);
    // After it: "Finished" for four seconds, then the start panel and the menus come back.
    EXPECT_TRUE(m_app.mainWindow->panel3()->isVisible());
    EXPECT_EQ(m_app.mainWindow->progressLabel()->text(), QStringLiteral("Creating and Saving Barcodes\nFinished"));
    EXPECT_TRUE(menusEnabled(false));
    QTRY_VERIFY_WITH_TIMEOUT(m_app.mainWindow->panel1()->isVisible(), 6000);
    EXPECT_FALSE(m_app.mainWindow->panel3()->isVisible());
    EXPECT_TRUE(menusEnabled(true));
    EXPECT_FALSE(m_app.mainWindow->envelopeTimer()->isActive());
    EXPECT_EQ(m_app.mainWindow->envelopeTimer()->interval(), 500);

    // The serial-number item shows the range again.
    testsupport::messages().boxes.clear();
    action(QStringLiteral("SerialNumbers1"))->trigger();
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].text,
              QStringLiteral("On the USPS Postal Wizard, enter the following (for the most recent mailing the you "
                             "barcoded using Tarnwick):\n\n"
                             "Mailing ID: (leave blank)\nLowest Piece ID: 000000101\nHighest Piece ID: 000000103"));
}

// A tab list with separate ZIP columns, the columns confirmed in the dialog, results into "Barcode.txt" in
// Documents with serial numbers where tracking numbers would go. The list itself is left alone.
TEST_F(ListJobTest, TabListResultsGoToBarcodeTxtInDocuments)
{
    start();
    setPref(engine::prefIVTracking, QStringLiteral("f"));
    setPref(engine::prefSaveMode, QStringLiteral("1"));
    setPref(engine::prefFileName, QStringLiteral("0"));

    const QByteArray list = "Name\tAddress\tZIP\tZIP4\tDPC\n"
                            "Ann\t12 Elm St\t62704\t1234\t12\n"
                            "Bob\t34 Oak Ave\t 19901\t5678 \t3\n"
                            "Cy\t56 Pine Rd\t12207\t1234\t1x\n";
    const QString listPath = documents() + QStringLiteral("list.txt");
    ASSERT_TRUE(testsupport::writeFile(listPath, list));
    // An earlier results file is replaced without asking.
    ASSERT_TRUE(testsupport::writeFile(documents() + QStringLiteral("Barcode.txt"), "old results\n"));

    runJob(listPath, {{QStringLiteral("ImbSetUpDlog"), QStringLiteral("nextBtn")},
                      {QStringLiteral("ColumnIDDlog"), QStringLiteral("okBtn")}});
    EXPECT_EQ(m_pressed, (QStringList{QStringLiteral("ImbSetUpDlog.nextBtn"), QStringLiteral("ColumnIDDlog.okBtn")}));
    EXPECT_EQ(ColumnIDDlog->windowTitle(),
              QStringLiteral("Tarnwick Version 4.1.2 - Updated June 2018 - Column Selection"));

    const QString b1 = barcodeFor(QStringLiteral("627041234"), QStringLiteral("12"), QStringLiteral("000000101"));
    const QString b2 = barcodeFor(QStringLiteral("199015678"), QStringLiteral("03"), QStringLiteral("000000102"));
    EXPECT_EQ(testsupport::readFile(documents() + QStringLiteral("Barcode.txt")),
              "barcode\tserial\n" + b1.toLatin1() + "\t000000101\n" + b2.toLatin1() + "\t000000102\n\t\n");
    EXPECT_EQ(testsupport::readFile(listPath), list);

    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].text,
              QStringLiteral("2 barcodes for list.txt have been saved in ") + documents() +
                  QStringLiteral("Barcode.txt.\n"
                                 "1 record had a blank or improper delivery point code and was skipped.\n\n"
                                 "If you are using the USPS Postal Wizard web site to electronically submit your "
                                 "paperwork, the site will ask you for the lowest and highest piece IDs for this "
                                 "mailing. Here they are (write them down so you will have them):\n\n"
                                 "Mailing ID: (leave blank)\nLowest Piece ID: 000000101\nHighest Piece ID: 000000102"));
    EXPECT_EQ(pref(engine::prefSerialNo), QStringLiteral("103"));
    // The columns confirmed are remembered by name for the next list.
    EXPECT_EQ(pref(engine::prefZip5Column), QStringLiteral("ZIP"));
    EXPECT_EQ(pref(engine::prefZip4Column), QStringLiteral("ZIP4"));
    EXPECT_EQ(pref(engine::prefDpColumn), QStringLiteral("DPC"));
}

// A dBase table written in place: only the barcode and tracking fields of each record change.
TEST_F(ListJobTest, DbaseTableIsBarcodedInPlace)
{
    start({QStringLiteral("app"), QStringLiteral("nostop")});
    setPref(engine::prefIVTracking, QStringLiteral("t"));
    setPref(engine::prefSaveMode, QStringLiteral("0"));
    setPref(engine::prefSerials, QStringLiteral("1")); // one serial for the whole mailing

    using dbasefixture::Field;
    using dbasefixture::Record;
    const QList<Field> fields = {{"NAME", 12}, {"ZIP", 10}, {"DP", 2}, {"BARCODE", 65}, {"TRACKING", 20}};
    const QList<Record> records = {
        {false, {"Ann", "62704-1234", "12", "old", "old"}},
        {false, {"Bob", "19901-5678", "07", "", ""}},
        {false, {"Cy", "1220", "99", "keep?", "keep?"}},
    };
    const QString tablePath = documents() + QStringLiteral("MAIL.DBF");
    ASSERT_TRUE(testsupport::writeFile(tablePath, dbasefixture::build(fields, records)));

    runJob(tablePath, {{QStringLiteral("ImbSetUpDlog"), QStringLiteral("nextBtn")}});

    const QString serial = QStringLiteral("000000101");
    const QString tracking = trackingFor(serial);
    const QList<Record> expected = {
        {false,
         {"Ann", "62704-1234", "12", barcodeFor(QStringLiteral("627041234"), QStringLiteral("12"), serial).toLatin1(),
          tracking.toLatin1()}},
        {false,
         {"Bob", "19901-5678", "07", barcodeFor(QStringLiteral("199015678"), QStringLiteral("07"), serial).toLatin1(),
          tracking.toLatin1()}},
        {false, {"Cy", "1220", "99", "", ""}},
    };
    EXPECT_EQ(testsupport::readFile(tablePath), dbasefixture::build(fields, expected));

    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].text,
              QStringLiteral("2 barcodes have been added to mail.dbf.\n"
                             "1 record had a blank or improper zip code and was skipped.\n\n"
                             "If you are using the USPS Postal Wizard web site to electronically submit your "
                             "paperwork, the site will ask you for the Mailing ID (serial number) for this mailing. "
                             "Here it is (write it down so you will have it):\n\n"
                             "Mailing ID: 000000101\nLowest Piece ID: (leave blank)\nHighest Piece ID: (leave blank)"
                             "\n\nNote that the Mailing ID is NOT the same as the Mailer ID. When the mailer chooses "
                             "to use one serial number for the entire mailing, rather than a different serial number "
                             "for each piece in the mailing, that serial number is called the Mailing ID."));
    EXPECT_EQ(pref(engine::prefSerialNo), QStringLiteral("102"));
    EXPECT_EQ(pref(engine::prefLowestPieceID), QStringLiteral("000000101"));
    EXPECT_EQ(pref(engine::prefHighestPieceID), QStringLiteral("000000101"));
}

// A presort file skips the column dialog and gives the "tst" file beside it; the presort file is not changed.
TEST_F(ListJobTest, PresortFileGivesTheTstFile)
{
    start();
    setPref(engine::prefIVTracking, QStringLiteral("f"));
    setPref(engine::prefSaveMode, QStringLiteral("0"));

    // Characters 98-102 the ZIP, 103-106 the ZIP+4, 107-108 the delivery point, then 12 more.
    const auto line = [](const QByteArray &head, const QByteArray &zip11) -> QByteArray {
        return head.leftJustified(97, '.') + zip11 + QByteArray("TAILTAILTAIL");
    };
    const QByteArray l1 = line("JOHN DOE 12 ELM ST", "62704123412");
    const QByteArray l2 = line("JANE ROE 34 OAK AVE", "19901ABCD07");
    const QByteArray l3 = line("CY POE 56 PINE RD", "12207123405");
    const QString setPath = documents() + QStringLiteral("mail.set");
    const QByteArray original = l1 + "\r\n" + l2 + "\r\n" + l3 + "\r\n";
    ASSERT_TRUE(testsupport::writeFile(setPath, original));
    ASSERT_TRUE(testsupport::writeFile(documents() + QStringLiteral("mail.tst"), "older output\n"));

    runJob(setPath, {{QStringLiteral("ImbSetUpDlog"), QStringLiteral("nextBtn")}});

    // Each barcoded line: its 108 characters, the 20-digit tracking code and the 11 routing digits.
    const QByteArray expected = l1.left(108) + trackingFor(QStringLiteral("000000101")).toLatin1() + "62704123412\r\n" +
                                l2.left(108) + "\r\n" + l3.left(108) +
                                trackingFor(QStringLiteral("000000102")).toLatin1() + "12207123405\r\n";
    EXPECT_EQ(testsupport::readFile(documents() + QStringLiteral("mail.tst")), expected);
    EXPECT_EQ(testsupport::readFile(setPath), original);
    EXPECT_FALSE(QFile::exists(m_home.prefsDir() + QStringLiteral("sbrtemp.txt")));

    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_TRUE(testsupport::messages().boxes[0].text.startsWith(
        QStringLiteral("2 barcodes have been added to mail.tst.\n"
                       "1 record had a blank or improper zip code and was skipped.\n\n")));
    EXPECT_EQ(pref(engine::prefSerialNo), QStringLiteral("103"));
}

// Workbooks of both kinds, barcoded from the menu: every record row gets its bars and tracking number in its own
// cells, the column names in row 1 stay, and the workbook keeps its own format.
class WorkbookJobTest : public ListJobTest, public testing::WithParamInterface<const char *>
{
};

TEST_P(WorkbookJobTest, WorkbookIsBarcodedFromTheMenu)
{
    const QString extension = QString::fromLatin1(GetParam());
    {
        start({QStringLiteral("app"), QStringLiteral("NOSTOP")});
        setPref(engine::prefIVTracking, QStringLiteral("t"));
        setPref(engine::prefSaveMode, QStringLiteral("0"));
        const QString path = documents() + QStringLiteral("job.") + extension;
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(testsupport::testDataPath(QStringLiteral("workbook_job/job.")) + extension, path));
        QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);

        runJob(path, {{QStringLiteral("ImbSetUpDlog"), QStringLiteral("nextBtn")}});

        ASSERT_EQ(testsupport::messages().boxes.size(), 1u) << extension.toStdString();
        EXPECT_TRUE(testsupport::messages().boxes[0].text.startsWith(QStringLiteral("5 barcodes have been added to job.") +
                                                                     extension + QLatin1Char('.')))
            << testsupport::messages().boxes[0].text.toStdString();
        workbook::WorkbookError error;
        std::unique_ptr<workbook::Workbook> book = workbook::Workbook::open(path, &error);
        ASSERT_TRUE(book) << error.text.toStdString();
        EXPECT_EQ(book->isOlderThanExcel97(), false);
        EXPECT_EQ(book->getStringFromCell(1, 8), QStringLiteral("Barcode"));
        EXPECT_EQ(book->getStringFromCell(1, 9), QStringLiteral("Tracking"));
        static const QRegularExpression bars(QStringLiteral("^[FADT]{65}$"));
        static const QRegularExpression digits(QStringLiteral("^\\d{20}$"));
        for (int row = 2; row <= 6; ++row) {
            EXPECT_TRUE(bars.match(book->getStringFromCell(row, 8)).hasMatch()) << row;
            EXPECT_TRUE(digits.match(book->getStringFromCell(row, 9)).hasMatch()) << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothFormats, WorkbookJobTest, testing::Values("xlsx", "xls"));
