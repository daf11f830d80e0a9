// The real barcode setup form, offscreen: its components by name, clicks and typing bound to the rules,
// Next's warning and flash, what it stores and saves, and its result codes.
#include "engine/AppGlobals.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "listbarcoding/ImbSetUpDlog.h"
#include "platform/Blink.h"
#include "platform/WindowPlacement.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using listbarcoding::TImbSetUpDlog;

namespace {

using testsupport::s;

// Records what a flashing box looks like each time the change is drawn.
class RecordingPacer final : public platform::Pacer
{
public:
    // Each redraw request records the watched box's style sheet at that moment, or an empty string
    // while no box is set, so a flash can be read back afterwards as a sequence of styles.
    void processEvents() override { styles << (box ? box->styleSheet() : QString()); }
    // Pauses are summed instead of slept, so a flash costs no waiting and its total length can
    // still be asserted.
    void pause(int ms) override { pausedMs += ms; }
    // Left null unless a test sets it before triggering a flash; while null, each processEvents
    // call records an empty entry.
    QLineEdit *box = nullptr;
    QStringList styles;
    int pausedMs = 0;
};

// Each test starts from a fresh in-memory settings store with known values, an empty message log
// and the recording pacer installed; TearDown restores the earlier pacer and drops the store, so
// no test sees another's settings.
class ImbSetupFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every line up to prefsMinLines starts empty; only the lines the form reads and writes
        // are filled below, and any other line stays an empty string.
        QStringList lines(engine::prefsMinLines, QString());
        using namespace engine;
        lines[prefSaveMode] = s("0");
        lines[prefFileName] = s("0");
        lines[prefMailerID] = s("");
        lines[prefSerialNo] = s("1");
        lines[prefClass] = s("0");
        lines[prefIMBService] = s("0");
        lines[prefACStype] = s("0");
        lines[prefIVTracking] = s("f");
        lines[prefOels] = s("f");
        lines[prefSerials] = s("0");
        lines[prefNotification] = s("0");
        lines[prefSecureDestruction] = s("f");
        lines[prefOriginName] = s("MY COMPANY");
        engine::prefs = std::make_unique<engine::SettingsStore>(lines);
        testsupport::messages().boxes.clear();
        // Saved before the swap so TearDown puts back exactly the pacer that was installed,
        // whatever it was.
        m_oldPacer = &platform::pacer();
        platform::setPacer(&m_pacer);
    }

    void TearDown() override
    {
        platform::setPacer(m_oldPacer);
        engine::prefs.reset();
    }

    // Looks a child up by object name. A missing child adds a non-fatal failure naming it and
    // returns null, so the rest of the test still runs and reports.
    template <class W> W *find(TImbSetUpDlog &dialog, const char *name)
    {
        W *widget = dialog.findChild<W *>(s(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void click(TImbSetUpDlog &dialog, const char *name)
    {
        QAbstractButton *b = find<QAbstractButton>(dialog, name);
        // Clicks at the fixed point (6,6) inside the widget rather than at its centre.
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    }

    // Tag 1 makes showing load the settings into the controls; the assertion checks that show()
    // consumed the tag by setting it back to 0.
    void showWithTag1(TImbSetUpDlog &dialog)
    {
        dialog.setTag(1);
        dialog.show();
        ASSERT_EQ(dialog.tag(), 0);
    }

    // Each test gets a temporary home, so tests that check whether the settings file exists start
    // without one.
    testsupport::TempHome m_home;
    RecordingPacer m_pacer;
    platform::Pacer *m_oldPacer = nullptr;
};

} // namespace

// Pins the window title, the 975x500 size and, for each named component, the exact caption its
// widget type carries.
TEST_F(ImbSetupFormTest, EveryComponentCarriesItsNameAndExactCaption)
{
    TImbSetUpDlog dialog;
    showWithTag1(dialog);
    EXPECT_EQ(dialog.windowTitle(), s("Intelligent Barcode Setup"));
    EXPECT_EQ(dialog.size(), QSize(975, 500));

    const struct
    {
        const char *name;
        const char *caption;
    } texts[] = {
        {"Heading", "Intelligent Mail Barcode Setup"},
        {"Subheading", "Information Tarnwick needs to create accurate barcodes."},
        {"Label3", "Information about the mailing and mailer:"},
        {"mailClass", "What USPS Mail Class will you be using?"},
        {"firstClass", "First Class"},
        {"PeriodicalClass", "Periodical Class"},
        {"StandardClass", "Marketing Mail"},
        {"BoundPrinted", "Bound Printed Matter"},
        {"service", "Choose your IMB service option:"},
        {"Basic", "Basic Service"},
        {"Full", "Full Service"},
        {"Nonauto", "Nonautomation"},
        {"Label1", "Enter your USPS Mailer ID:"},
        {"IVTracking", "Check if using Informed Visibility tracking (free) *."},
        {"oels", "Check if mailng flats using OELs."},
        {"Label4", "Barcode serial number options:"},
        {"serialType", "Each barcode contains a serial number. Should Tarnwick create the serial #s?"},
        {"UniqueAddress", "Yes. Use a different serial number for each piece. (Required for Full Service mailings of "
                          "10,000 pcs. or more per mailing. OK for any barcoded mailing.)"},
        {"UniqueMailing", "Yes. Use the same serial number for all the pieces in a single mailing. (OK for Basic "
                          "Service or for Full Service under 10,000 pcs. per mailing)"},
        {"SerialsInFile", "No. Use the serial numbers that I'll provide in my mailing list file. (Be sure not to "
                          "reuse any serial number within 45 days.)"},
        {"serialLabel", "First serial number for this mailing:"},
        {"Label5", "Information about the saved file:"},
        {"SaveMode", "Where should barcodes and serial #s be saved?"},
        {"AddToFile", "Add them to my file."},
        {"SeparateFile", "In a separate file of just barcodes and serial #s."},
        {"FileName", "Name of separate file:"},
        {"PresetName", "Name it \"barcode.txt\". without asking."},
        {"AskForName", "Let me name it each time."},
        {"Label6", "Address Correction Options:"},
        {"acsType", "Choose your address correction type:"},
        {"NoACS", "No Address Corrections"},
        {"ManualACS", "Manual Corrections - printed endorsement"},
        {"TraditionalACS", "Traditional - keyline above address"},
        {"OneCodeACS", "One-Code - tracking in barcode, no keyline"},
        {"FullServiceACS", "Full-Service - One-Code +full-service IMB"},
        {"notification", "Choose your address notification option:"},
        {"ASR1", "Address Service Requested - Option 1"},
        {"ASR2", "Address Service Requested - Option 2"},
        {"CSR1", "Change Service Requested - Option1"},
        {"CSR2", "Change Service Requested - Option 2"},
        {"RSR2", "Return Service Requested - Option 2"},
        {"TRSR2", "Temporary Return Service Requested - Opt. 2"},
        {"SecureDestruction",
         "Check if using USPS Secure Destruction service. (First Class with Change Service only) *"},
        {"Label2", "* Requires USPS setup before using"},
        {"servicetypecode", "The USPS Service Type ID code that will be encoded into your barcode is: 300"},
        {"HelpBtn", "Get Help"},
        {"CancelBtn", "Cancel"},
        {"nextBtn", "Next"},
    };
    // The caption is read from whichever text property the widget type has: label text, button
    // text or group box title. A widget of any other type compares an empty string, and a missing
    // one was already reported by find and is skipped.
    for (const auto &t : texts) {
        QWidget *w = find<QWidget>(dialog, t.name);
        if (!w)
            continue;
        QString text;
        if (auto *l = qobject_cast<QLabel *>(w))
            text = l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            text = b->text();
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            text = g->title();
        EXPECT_EQ(text, s(t.caption)) << t.name;
    }
    // These components carry no caption; each needs only to exist, and find reports any that is
    // missing.
    for (const char *name : {"VertScrollBox1", "outerScrollBarRect", "HeadingPanel", "Panel1", "Panel2", "Panel3",
                             "Panel4", "MailerID", "serialNo"})
        find<QWidget>(dialog, name);
    // The three bottom buttons share one fixed size, and the three left panels one width.
    for (const char *name : {"HelpBtn", "CancelBtn", "nextBtn"})
        EXPECT_EQ(find<QPushButton>(dialog, name)->size(), QSize(85, 27)) << name;
    for (const char *name : {"Panel1", "Panel2", "Panel3"})
        EXPECT_EQ(find<QWidget>(dialog, name)->width(), 605) << name;
    EXPECT_EQ(find<QWidget>(dialog, "Panel4")->size(), QSize(335, 400));
}

TEST_F(ImbSetupFormTest, EveryCaptionFitsItsComponent)
{
    TImbSetUpDlog dialog;
    showWithTag1(dialog);
    // The longest wordings the rules can give.
    dialog.rules().setSerials(1);
    dialog.rules().setIVTracking(true, true);
    // Every descendant widget is measured, whether visible or not, so captions that only some rule
    // states show are covered too.
    for (QWidget *widget : dialog.findChildren<QWidget *>()) {
        const QFontMetrics metrics = widget->fontMetrics();
        if (auto *b = qobject_cast<QAbstractButton *>(widget)) {
            // A push button's caption must fit on one line: its horizontal advance may not exceed
            // the button width.
            if (qobject_cast<QPushButton *>(widget)) {
                EXPECT_LE(metrics.horizontalAdvance(b->text()), b->width()) << b->objectName().toStdString();
                continue;
            }
            // The caption wraps beside the indicator and starts one pixel down.
            const QRect needed
                = metrics.boundingRect(QRect(0, 0, b->width() - 24, 1000), Qt::TextWordWrap, b->text());
            EXPECT_LE(needed.height() + 1, b->height()) << b->objectName().toStdString();
        } else if (auto *l = qobject_cast<QLabel *>(widget)) {
            // A label is measured wrapped only if it wraps itself; otherwise its caption is laid
            // out on one line, and both that width and the height must fit.
            const QRect needed = metrics.boundingRect(QRect(0, 0, l->width(), 1000),
                                                      l->wordWrap() ? int(Qt::TextWordWrap) : 0, l->text());
            EXPECT_LE(needed.width(), l->width()) << l->objectName().toStdString();
            EXPECT_LE(needed.height(), l->height()) << l->objectName().toStdString();
        }
        // Nothing reaches past the panel or group it stands in.
        if (widget->parentWidget() && widget->parentWidget() != &dialog && widget->isVisibleTo(&dialog)
            && qobject_cast<QFrame *>(widget->parentWidget()) && !qobject_cast<QScrollArea *>(widget->parentWidget())) {
            EXPECT_TRUE(widget->parentWidget()->rect().contains(widget->geometry()))
                << widget->objectName().toStdString();
        }
    }
}

TEST_F(ImbSetupFormTest, ShowingWithTag1LoadsTheSettingsAndFocusesTheMailerId)
{
    using namespace engine;
    // Non-default values on every line the form loads, so each control is seen to take its own
    // line.
    prefs->setLine(prefMailerID, s("912345678"));
    prefs->setLine(prefSerialNo, s("4711"));
    prefs->setLine(prefClass, s("1"));
    prefs->setLine(prefIMBService, s("1"));
    prefs->setLine(prefACStype, s("3"));
    prefs->setLine(prefNotification, s("5"));
    prefs->setLine(prefIVTracking, s("t"));
    prefs->setLine(prefSaveMode, s("1"));
    prefs->setLine(prefFileName, s("1"));
    TImbSetUpDlog dialog;
    showWithTag1(dialog);

    EXPECT_EQ(find<QLineEdit>(dialog, "MailerID")->text(), s("912345678"));
    EXPECT_EQ(find<QLineEdit>(dialog, "serialNo")->text(), s("4711"));
    EXPECT_TRUE(find<QRadioButton>(dialog, "StandardClass")->isChecked());
    EXPECT_TRUE(find<QRadioButton>(dialog, "Full")->isChecked());
    EXPECT_TRUE(find<QRadioButton>(dialog, "FullServiceACS")->isChecked()); // One-Code cannot go with Full Service
    EXPECT_FALSE(find<QRadioButton>(dialog, "OneCodeACS")->isEnabled());
    EXPECT_TRUE(find<QRadioButton>(dialog, "RSR2")->isChecked()); // nor TRSR with Marketing Mail
    EXPECT_FALSE(find<QRadioButton>(dialog, "TRSR2")->isEnabled());
    EXPECT_TRUE(find<QCheckBox>(dialog, "IVTracking")->isChecked());
    // Save mode 1 with file name 1 loads as a separate file named by the user, which also shows
    // the file-name group.
    EXPECT_TRUE(find<QRadioButton>(dialog, "AskForName")->isChecked());
    EXPECT_TRUE(find<QGroupBox>(dialog, "FileName")->isVisible());
    // With IV tracking loaded as "t", the save-mode caption speaks of tracking numbers instead of
    // serial numbers.
    EXPECT_EQ(find<QGroupBox>(dialog, "SaveMode")->title(), s("Where should barcodes and tracking #s be saved?"));
    // The service type code shown follows the loaded class, service, ACS and notification values;
    // the fixture defaults show 300.
    EXPECT_EQ(find<QLabel>(dialog, "servicetypecode")->text(),
              s("The USPS Service Type ID code that will be encoded into your barcode is: 587"));
    EXPECT_EQ(dialog.focusWidget(), find<QLineEdit>(dialog, "MailerID"));

    // Shown again without tag 1, the controls keep what the user left in them.
    dialog.hide();
    find<QLineEdit>(dialog, "MailerID")->setText(s("123456"));
    prefs->setLine(prefMailerID, s("999999"));
    dialog.show();
    EXPECT_EQ(find<QLineEdit>(dialog, "MailerID")->text(), s("123456"));
}

TEST_F(ImbSetupFormTest, ClicksRunTheRulesOnTheWidgets)
{
    TImbSetUpDlog dialog;
    showWithTag1(dialog);
    auto *noAcs = find<QRadioButton>(dialog, "NoACS");
    auto *notification = find<QGroupBox>(dialog, "notification");
    auto *secure = find<QCheckBox>(dialog, "SecureDestruction");
    auto *fileName = find<QGroupBox>(dialog, "FileName");
    auto *saveMode = find<QGroupBox>(dialog, "SaveMode");
    // Fixture defaults: ACS type 0 checks No Address Corrections, which leaves the notification
    // group disabled, and save mode 0 (add to my file) keeps the file-name group hidden.
    ASSERT_TRUE(noAcs->isChecked());
    EXPECT_FALSE(notification->isEnabled());
    EXPECT_FALSE(fileName->isVisible());

    // Choosing Periodical Class forces Manual Corrections and disables No Address Corrections; the
    // rules report class 2, the number stored for Periodical.
    click(dialog, "PeriodicalClass");
    EXPECT_TRUE(find<QRadioButton>(dialog, "ManualACS")->isChecked());
    EXPECT_FALSE(noAcs->isEnabled());
    EXPECT_EQ(dialog.rules().getClass(), 2);

    click(dialog, "firstClass");
    click(dialog, "TraditionalACS");
    EXPECT_TRUE(notification->isEnabled());
    // Secure Destruction stays disabled with First Class and Traditional ACS until a Change
    // Service notification is chosen.
    EXPECT_FALSE(secure->isEnabled());
    click(dialog, "CSR1");
    ASSERT_TRUE(secure->isEnabled());
    click(dialog, "SecureDestruction");
    EXPECT_TRUE(secure->isChecked());
    EXPECT_EQ(find<QLabel>(dialog, "servicetypecode")->text(),
              s("The USPS Service Type ID code that will be encoded into your barcode is: 528"));
    // Nonautomation both clears and disables Secure Destruction, so a checked box cannot survive a
    // switch that forbids it.
    click(dialog, "Nonauto");
    EXPECT_FALSE(secure->isChecked());
    EXPECT_FALSE(secure->isEnabled());

    click(dialog, "IVTracking");
    EXPECT_EQ(saveMode->title(), s("Where should barcodes and tracking #s be saved?"));
    click(dialog, "SeparateFile");
    EXPECT_TRUE(fileName->isVisible());
    EXPECT_TRUE(fileName->isEnabled());
    // Taking serials from the list hides both the serial box and its label.
    click(dialog, "SerialsInFile");
    EXPECT_FALSE(find<QLineEdit>(dialog, "serialNo")->isVisible());
    EXPECT_FALSE(find<QLabel>(dialog, "serialLabel")->isVisible());
}

TEST_F(ImbSetupFormTest, BoxesTakeOnlyDigitsUpToNine)
{
    TImbSetUpDlog dialog;
    showWithTag1(dialog);
    for (const char *name : {"MailerID", "serialNo"}) {
        auto *box = find<QLineEdit>(dialog, name);
        box->clear();
        // Only digits are kept and only the first nine: from "9a1-2 3x45678901" the digits are
        // 912345678901, which are cut to 912345678.
        QTest::keyClicks(box, s("9a1-2 3x45678901"));
        EXPECT_EQ(box->text(), s("912345678")) << name;
        EXPECT_EQ(box->height(), 17) << name;
    }
    // The rules follow the boxes as they are typed into, before Next is pressed.
    EXPECT_EQ(dialog.rules().mailerID(), s("912345678"));
    EXPECT_EQ(dialog.rules().serialNo(), s("912345678"));
}

TEST_F(ImbSetupFormTest, LoadedTextIsCheckedAndStoredAsTheBoxShowsIt)
{
    // Loaded lines with blanks, letters or too many digits: whatever each box ends up showing, the
    // rules must hold the same text.
    const char *const lines[] = {"123456 ", "12a456", "12345678901", "12a4567890", " 9123456"};
    for (const char *line : lines) {
        engine::prefs->setLine(engine::prefMailerID, s(line));
        engine::prefs->setLine(engine::prefSerialNo, s(line));
        TImbSetUpDlog dialog;
        showWithTag1(dialog);
        const QString shown = find<QLineEdit>(dialog, "MailerID")->text();
        EXPECT_EQ(dialog.rules().mailerID(), shown) << line;
        EXPECT_EQ(dialog.rules().serialNo(), find<QLineEdit>(dialog, "serialNo")->text()) << line;
    }

    // A Mailer ID line with a trailing blank shows six digits: Next accepts and stores them.
    engine::prefs->setLine(engine::prefMailerID, s("123456 "));
    engine::prefs->setLine(engine::prefSerialNo, s("42"));
    TImbSetUpDlog dialog;
    showWithTag1(dialog);
    click(dialog, "nextBtn");
    EXPECT_TRUE(testsupport::messages().boxes.empty());
    EXPECT_EQ(dialog.result(), 1);
    // The stored Mailer ID line loses its trailing blank, matching the box.
    EXPECT_EQ(engine::prefs->line(engine::prefMailerID), s("123456"));
}

TEST_F(ImbSetupFormTest, FailedCheckWarnsFlashesTheFieldAndStoresNothing)
{
    TImbSetUpDlog dialog;
    showWithTag1(dialog);
    auto *mailerId = find<QLineEdit>(dialog, "MailerID");
    auto *serial = find<QLineEdit>(dialog, "serialNo");
    // A nine-digit Mailer ID with a seven-digit starting serial fails Next's check.
    QTest::keyClicks(mailerId, s("912345678"));
    serial->setText(s("1234567"));
    const QStringList before = engine::prefs->lines();
    // The pacer watches the serial box, so each redraw during the flash records that box's style.
    m_pacer.box = serial;

    click(dialog, "nextBtn");
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(testsupport::messages().boxes[0].text,
              s("Sorry, if you have a 9-digit mailer ID, the starting serial number may not be larger than 999,999. "
                "If you mail more than 1 million pieces of the same mail class in a 45 day period, you must get a new "
                "6-digit mailer ID from USPS."));
    const QString pink = platform::pinkEditStyle();
    // The flash redraws six times, alternating pink and the plain style three times and ending
    // plain.
    EXPECT_EQ(m_pacer.styles, QStringList({pink, QString(), pink, QString(), pink, QString()}));
    EXPECT_EQ(m_pacer.pausedMs, 1200);
    EXPECT_EQ(dialog.focusWidget(), serial);
    // The whole serial is left selected, so typing replaces it.
    EXPECT_EQ(serial->selectedText(), s("1234567"));
    EXPECT_TRUE(dialog.isVisible());
    // The failed check changes no setting in memory and writes no settings file.
    EXPECT_EQ(engine::prefs->lines(), before);
    EXPECT_FALSE(QFile::exists(engine::prefsFilePath()));

    // Serials from the list take any serial.
    click(dialog, "SerialsInFile");
    click(dialog, "nextBtn");
    EXPECT_EQ(dialog.result(), 1);
}

TEST_F(ImbSetupFormTest, NextStoresTheTwelveLinesSavesThemAndEndsWithOne)
{
    // A line beyond the known ones must survive Next untouched, since Next overwrites only its own
    // lines.
    engine::prefs->setLine(60, s("kept beyond the known lines"));
    const QStringList before = engine::prefs->lines();
    TImbSetUpDlog dialog;
    showWithTag1(dialog);
    // The spy catches the result code passed with finished, which result() alone would not show as
    // emitted once.
    QSignalSpy finished(&dialog, &QDialog::finished);
    QTest::keyClicks(find<QLineEdit>(dialog, "MailerID"), s("123456"));
    auto *serial = find<QLineEdit>(dialog, "serialNo");
    serial->selectAll();
    QTest::keyClicks(serial, s("123456789"));
    click(dialog, "BoundPrinted");
    click(dialog, "Full");
    click(dialog, "TraditionalACS");
    click(dialog, "CSR2");
    click(dialog, "IVTracking");
    click(dialog, "oels");
    click(dialog, "UniqueMailing");
    click(dialog, "SeparateFile");
    click(dialog, "AskForName");
    click(dialog, "nextBtn");

    EXPECT_TRUE(testsupport::messages().boxes.empty());
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
    EXPECT_FALSE(dialog.isVisible());
    // Expected is the earlier lines with only the twelve form lines replaced; for example, Bound
    // Printed is stored as class 3, Traditional ACS as 2, Change Service Option 2 as notification
    // 3 and the same serial for a mailing as serials 1.
    QStringList expected = before;
    using namespace engine;
    expected[prefSaveMode] = s("1");
    expected[prefFileName] = s("1");
    expected[prefMailerID] = s("123456");
    expected[prefSerialNo] = s("123456789");
    expected[prefClass] = s("3");
    expected[prefIMBService] = s("1");
    expected[prefACStype] = s("2");
    expected[prefIVTracking] = s("t");
    expected[prefOels] = s("t");
    expected[prefSerials] = s("1");
    expected[prefNotification] = s("3");
    expected[prefSecureDestruction] = s("f");
    EXPECT_EQ(prefs->lines(), expected);
    // The saved file holds exactly the serialized form of the expected lines.
    EXPECT_EQ(testsupport::readFile(prefsFilePath()), SettingsStore::serialize(expected));
}

// Return presses Next wherever the user types (Next is the default button); a wrong Mailer ID then warns as
// Next does, a right one ends the dialog with 1.
TEST_F(ImbSetupFormTest, ReturnPressesNext)
{
    TImbSetUpDlog dialog;
    showWithTag1(dialog);
    auto *mailerID = find<QLineEdit>(dialog, "MailerID");
    EXPECT_TRUE(find<QPushButton>(dialog, "nextBtn")->isDefault());
    // Five digits are too few for a Mailer ID, so Return, pressing Next, warns once and the dialog
    // stays.
    QTest::keyClicks(mailerID, s("12345"));
    QTest::keyClick(mailerID, Qt::Key_Return);
    EXPECT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_TRUE(dialog.isVisible());

    mailerID->selectAll(); // as the flash leaves it
    QTest::keyClicks(mailerID, s("123456"));
    // Keypad Enter in a different box also presses Next; the count stays at one, so this time
    // there is no warning.
    QTest::keyClick(find<QLineEdit>(dialog, "serialNo"), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(engine::prefs->line(engine::prefMailerID), s("123456"));
}

// An option that cannot be chosen looks so: its caption is drawn grey, not in the enabled midnight blue.
TEST_F(ImbSetupFormTest, DisabledOptionsShowGreyCaptions)
{
    TImbSetUpDlog dialog;
    showWithTag1(dialog);
    // Counts the pixels whose summed red, green and blue distance from the colour (0x19, 0x19,
    // 0x70) is under 40.
    const auto bluePixels = [](QWidget *widget) {
        const QImage image = widget->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += qAbs(c.red() - 0x19) + qAbs(c.green() - 0x19) + qAbs(c.blue() - 0x70) < 40;
            }
        return count;
    };
    auto *enabled = find<QRadioButton>(dialog, "NoACS");
    auto *disabled = find<QRadioButton>(dialog, "FullServiceACS"); // not with Basic Service
    ASSERT_TRUE(enabled->isEnabled());
    ASSERT_FALSE(disabled->isEnabled());
    // More than 20 such pixels mark the enabled caption; the disabled caption must have none at
    // all.
    EXPECT_GT(bluePixels(enabled), 20);
    EXPECT_EQ(bluePixels(disabled), 0);
}

TEST_F(ImbSetupFormTest, SaveFailureIsReportedButTheJobGoesOn)
{
    // A folder that does not exist, so the save on Next fails.
    engine::prefsDir = m_home.path() + s("/no/such/folder/");
    engine::prefs->setLine(engine::prefMailerID, s("123456"));
    TImbSetUpDlog dialog;
    showWithTag1(dialog);
    click(dialog, "nextBtn");
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].text,
              s("Sorry, Tarnwick could not save its settings to ") + engine::prefsFilePath()
                  + s(". Your choices are used for this mailing but will not be remembered."));
    // Despite the failed save, Next still ends with 1 and the choice stays in the in-memory store.
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(engine::prefs->line(engine::prefMailerID), s("123456"));
}

TEST_F(ImbSetupFormTest, CancelCloseBoxAndEscapeGiveTwoAndStoreNothing)
{
    const QStringList before = engine::prefs->lines();
    // Way 0 clicks Cancel, way 1 closes the window as the close box does, and way 2 presses
    // Escape; each must end with 2.
    for (int way = 0; way < 3; ++way) {
        TImbSetUpDlog dialog;
        showWithTag1(dialog);
        QTest::keyClicks(find<QLineEdit>(dialog, "MailerID"), s("123456"));
        if (way == 0)
            click(dialog, "CancelBtn");
        else if (way == 1)
            dialog.close();
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), 2) << way;
        EXPECT_FALSE(dialog.isVisible()) << way;
    }
    // Typing a Mailer ID and then leaving by any of the three ways stores nothing and writes no
    // file.
    EXPECT_EQ(engine::prefs->lines(), before);
    EXPECT_FALSE(QFile::exists(engine::prefsFilePath()));
}

TEST_F(ImbSetupFormTest, HelpOpensItsPage)
{
    static testsupport::RecordingUrlOpener opener; // outlives the test: later code may still open through it
    platform::setUrlOpener(&opener);
    // The help page's path is helpDir followed by the page name, used as given.
    engine::helpDir = s("/Applications/Tarnwick.app/Contents/Resources/help/");
    TImbSetUpDlog dialog;
    showWithTag1(dialog);
    click(dialog, "HelpBtn");
    EXPECT_EQ(opener.opened, QStringList({s("/Applications/Tarnwick.app/Contents/Resources/help/imbsetup.html")}));
    // Help leaves the dialog open.
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ImbSetupFormTest, CentresOnTheMainWindow)
{
    QWidget mainWindow;
    mainWindow.setGeometry(40, 30, 1201, 701);
    platform::setMainWindow(&mainWindow);
    TImbSetUpDlog dialog(&mainWindow);
    showWithTag1(dialog);
    // The main window is 1201x701, so its half-sizes are 600 and 350; the 975x500 dialog's
    // half-sizes are 487 and 250. The top-left becomes (40 + 600 - 487, 30 + 350 - 250) = (153,
    // 130).
    EXPECT_EQ(dialog.geometry(), QRect(40 + 600 - 487, 30 + 350 - 250, 975, 500));
    // Shown again after the main window moved: centred again, the same way.
    dialog.hide();
    mainWindow.move(0, 0);
    dialog.show();
    // At (0,0) the same offset gives (113, 100), so centring is worked out again on every show.
    EXPECT_EQ(dialog.geometry().topLeft(), mainWindow.geometry().topLeft() + QPoint(600 - 487, 350 - 250));
    platform::setMainWindow(nullptr);
}

TEST_F(ImbSetupFormTest, LowWorkAreaScrollsTheContent)
{
    TImbSetUpDlog dialog;
    auto *box = find<QScrollArea>(dialog, "VertScrollBox1");
    auto *track = find<QFrame>(dialog, "outerScrollBarRect");
    // A 500-pixel work area fits the dialog's 500-pixel height: the call returns false, the
    // content keeps its height and the track stays hidden.
    EXPECT_FALSE(platform::applyLowWorkArea(&dialog, box, track, 500));
    EXPECT_EQ(box->height(), 500);
    EXPECT_TRUE(track->isHidden());

    // At 420 pixels the call returns true; the dialog keeps its 500-pixel height while the scroll
    // box shrinks to 370 with its scroll bar always on.
    EXPECT_TRUE(platform::applyLowWorkArea(&dialog, box, track, 420));
    EXPECT_EQ(dialog.height(), 500);
    EXPECT_EQ(box->height(), 370);
    EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The track sits in the dialog's last 11 pixels (975 - 11 = 964) and spans the scroll box's
    // 370-pixel height.
    EXPECT_EQ(track->geometry(), QRect(964, 4, 11, 370));
    EXPECT_FALSE(track->isHidden());
}
