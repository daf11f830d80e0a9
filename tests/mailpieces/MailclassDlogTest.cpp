// The real mail-category form, offscreen: its components by name, the two modes, clicks and typing bound to the
// rules, Next's warnings and flashes, what Next stores and saves, and its result codes.
#include "mailpieces/MailclassDlog.h"

#include "engine/AppGlobals.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "platform/Blink.h"
#include "support/MailerSettings.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using mailpieces::TmailclassDlog;
using testsupport::s;

namespace {

// Records, each time a flashing change is drawn, which box has the focus and what it looks like.
class RecordingPacer final : public platform::Pacer
{
public:
    // Called once per drawn step of a flash. It records the focused box as
    // "objectName:styleSheet", or an empty string when no dialog is set or nothing has focus. A
    // pink step of the Mailer ID box reads "mailerID:" followed by the pink style, and the plain
    // step after it reads "mailerID:".
    void processEvents() override
    {
        QWidget *focus = dialog ? dialog->focusWidget() : nullptr;
        flashes << (focus ? focus->objectName() + u':' + focus->styleSheet() : QString());
    }
    // Adds the requested milliseconds to a running total instead of waiting, so a flash costs the
    // test no real time.
    void pause(int ms) override { pausedMs += ms; }
    // Set in SetUp to the fixture's dialog; the pacer reads focus from it on every drawn step.
    QWidget *dialog = nullptr;
    QStringList flashes;
    int pausedMs = 0;
};

// Each test gets its own temporary home, pacer, URL opener and dialog, so settings saved or
// warnings shown by one test never reach another.
class MailclassDlogTest : public ::testing::Test
{
protected:
    // The installed mailer settings are the values the dialog shows by default, for example
    // "SPRINGFIELD IL" in the city box. The caption and help folder are globals that the dialog's
    // title and help address are built from.
    void SetUp() override
    {
        using namespace engine;
        testsupport::installMailerSettings("1", "ACME LETTERSHOP", "SPRINGFIELD IL", "123456");
        mainCaption = s("Tarnwick Version 4.1.2 - Updated June 2018");
        helpDir = s("/bundle/Resources/help/");
        // Emptied so that each test counts only the message boxes its own clicks produce.
        testsupport::messages().boxes.clear();
        // The previous pacer is kept so TearDown can put it back; this fixture's pacer lives only
        // as long as the fixture.
        m_oldPacer = &platform::pacer();
        platform::setPacer(&m_pacer);
        platform::setUrlOpener(&m_opener);
        m_pacer.dialog = &m_dialog;
    }
    // Undoes SetUp in reverse: the opener and pacer stop pointing into this fixture before it is
    // destroyed, and the shared settings are dropped so the next test installs fresh ones.
    void TearDown() override
    {
        platform::setUrlOpener(nullptr);
        platform::setPacer(m_oldPacer);
        engine::prefs.reset();
    }

    // A missing name fails the test through EXPECT_NE, with the name in the message, and the
    // lookup returns null.
    template <class W = QWidget> W *find(const char *name)
    {
        W *widget = m_dialog.findChild<W *>(s(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Presses near the top-left corner at (6, 6) rather than at the centre, a point that lies
    // inside even a narrow radio button.
    void click(const char *name) { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton, {}, QPoint(6, 6)); }
    void showWithTag(int tag)
    {
        m_dialog.hide();
        m_dialog.setTag(tag);
        m_dialog.show();
    }
    // Selecting everything first makes the new text replace the old. An empty text is typed as
    // Delete, because typing no keys would leave the old text in place. Typing goes through the
    // box's own key handling, so case and length rules apply: "typed" shows as "TYPED".
    void retype(const char *box, const QString &text)
    {
        QLineEdit *edit = find<QLineEdit>(box);
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }

    // Points the settings file into a temporary folder; the tests check that this file is written
    // by Next only.
    testsupport::TempHome m_home;
    RecordingPacer m_pacer;
    platform::Pacer *m_oldPacer = nullptr;
    testsupport::RecordingUrlOpener m_opener;
    // Declared last, so it is destroyed first, before the pacer and opener it has been using.
    TmailclassDlog m_dialog;
};

} // namespace

TEST_F(MailclassDlogTest, ComponentsCarryTheirNamesAndTexts)
{
    // Tag 2 opens the dialog in tags mode, the mode whose title and heading say "Tags".
    showWithTag(2);
    EXPECT_EQ(m_dialog.windowTitle(), s("Tarnwick Version 4.1.2 - Updated June 2018 - Mailing Categories"));
    EXPECT_EQ(m_dialog.size(), QSize(700, 500));
    // While it is open, the dialog is also reachable through this global.
    EXPECT_EQ(mailpieces::mailclassDlog, &m_dialog);
    const struct
    {
        const char *name;
        const char *text;
    } texts[] = {
        {"Label1", "Choose the type of mail you are sending:"},
        {"FirstClassLabel", "First Class:"},
        {"BoundPrintedLabel", "Bound Printed Matter, Media & Library:"},
        {"OpenDistLabel", "Drop Shipments, Open & Distribute:"},
        {"MarketingLabel", "Marketing Mail & Parcel Select Lightweight:"},
        {"PeriodicalsLabel", "Periodicals:"},
        {"BPMFlatsLabel", "BPM Flats"},
        {"MMParcelsLabel", "Parcels"},
        {"CompanyLabel", "Mailer Company:"},
        {"CityStateLabel", "Mailer City State:"},
        {"MailerIDLabel", "USPS Mailer ID#:"},
        {"per", "Periodical"},
        {"news", "Newspaper"},
        {"SPMKHV", "Mktg 6 oz. or more"},
        {"dse", "Priority Mail Express"},
        {"HelpBtn", "Get Help"},
        {"CancelBtn", "Cancel"},
        {"nextBtn", "Next"},
    };
    // Widgets that are neither labels nor buttons are only checked for existence, through find.
    for (const auto &t : texts) {
        QWidget *widget = find(t.name);
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            EXPECT_EQ(label->text(), s(t.text)) << t.name;
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            EXPECT_EQ(button->text(), s(t.text)) << t.name;
        }
    }
    // Sub-columns keep the table's order: top to bottom within Marketing Mail flats.
    EXPECT_LT(find("sfn")->y(), find("sfa")->y());
    // Coated and Marketing flats sub-columns stack the same way, and the sub-column buttons share
    // one left edge.
    EXPECT_LT(find("sfc")->y(), find("sfm")->y());
    EXPECT_EQ(find("sfn")->x(), find("sfm")->x());
    // The mailer fields: company and city/state side by side, the Mailer ID under the company.
    EXPECT_EQ(find("originName")->y(), find("originCitystate")->y());
    EXPECT_LT(find("originName")->x(), find("originCitystate")->x());
    EXPECT_GT(find("mailerID")->y(), find("originName")->y());
    for (const char *name : {"HelpBtn", "CancelBtn", "nextBtn"})
        EXPECT_EQ(find(name)->geometry().bottom(), 490) << name;
    // Periodical is the button checked in the Periodical/Newspaper pair for the stored category
    // "1".
    EXPECT_TRUE(find<QRadioButton>("per")->isChecked());

    // Every caption fits its button in either mode.
    for (const int tag : {2, 3}) {
        showWithTag(tag);
        for (QAbstractButton *button : m_dialog.findChildren<QAbstractButton *>()) {
            if (!button->isVisible())
                continue;
            // Radio buttons get 24 pixels for their round indicator. Push buttons get none, since
            // their caption uses the whole width.
            const int indicator = qobject_cast<QPushButton *>(button) ? 0 : 24;
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + indicator, button->width())
                << button->objectName().toStdString() << " in mode " << tag;
        }
    }
    // When this variable names a folder, both modes are saved there as images to look at; the test
    // does not depend on it.
    if (qEnvironmentVariableIsSet("TARNWICK_KEEP_PAGES")) {
        showWithTag(2);
        m_dialog.grab().save(qEnvironmentVariable("TARNWICK_KEEP_PAGES") + s("/mailclass-tags.png"));
        showWithTag(3);
        m_dialog.grab().save(qEnvironmentVariable("TARNWICK_KEEP_PAGES") + s("/mailclass-placards.png"));
    }
}

// Each mode sets heading, hidden buttons, the four changing captions and the help page; switching back leaves
// nothing of the other mode. (The full table is MailCategoriesTest's.)
TEST_F(MailclassDlogTest, ModesSetHeadingCaptionsHiddenButtonsAndHelpPage)
{
    const struct
    {
        int tag;
        const char *heading;
        std::vector<const char *> hidden;
        std::vector<const char *> shown;
        const char *coCaption;
        const char *helpPage;
    } modes[] = {
        {2,
         "Mailing Categories for Tags",
         {"flam", "slam", "plan"},
         {"sfm", "pfm", "ppmg", "dse", "dsp", "cmm", "OpenDistLabel"},
         "Co-Sacked",
         "createtags.html"},
        {3,
         "Mailing Categories for Placards",
         {"sfm", "pfm", "ppmg", "dse", "dsp", "cmm", "OpenDistLabel"},
         {"flam", "slam", "plan"},
         "Bar/Nonbar",
         "createplacards.html"},
        {2,
         "Mailing Categories for Tags",
         {"flam", "slam", "plan"},
         {"sfm", "pfm", "ppmg", "dse", "dsp", "cmm", "OpenDistLabel"},
         "Co-Sacked",
         "createtags.html"},
    };
    // The third row goes back to tags mode after placards mode. It checks that each hidden button,
    // caption and help page is set again, not left over from mode 3.
    for (const auto &mode : modes) {
        showWithTag(mode.tag);
        // The dialog uses up its Tag when shown, which is why a later showing with Tag 0 cannot be
        // taken for a mode.
        EXPECT_EQ(m_dialog.tag(), 0);
        EXPECT_EQ(find<QLabel>("Heading")->text(), s(mode.heading));
        for (const char *name : mode.hidden)
            EXPECT_FALSE(find(name)->isVisible()) << name << " in mode " << mode.tag;
        for (const char *name : mode.shown)
            EXPECT_TRUE(find(name)->isVisible()) << name << " in mode " << mode.tag;
        EXPECT_EQ(find<QAbstractButton>("pfc")->text(), s(mode.coCaption));
        // The flats caption is the second caption that changes with the mode: "Co-Trayed" for
        // tags, "Bar/Nonbar" for placards.
        EXPECT_EQ(find<QAbstractButton>("ffc")->text(), s(mode.tag == 2 ? "Co-Trayed" : "Bar/Nonbar"));
        // Cleared so only this click's address is compared: the help folder followed by the mode's
        // page.
        m_opener.opened.clear();
        click("HelpBtn");
        EXPECT_EQ(m_opener.opened, QStringList{s("/bundle/Resources/help/") + s(mode.helpPage)});
    }
    // A showing with another Tag keeps the mode and the boxes as they stand.
    retype("originName", s("typed"));
    showWithTag(0);
    EXPECT_EQ(find<QLabel>("Heading")->text(), s("Mailing Categories for Tags"));
    EXPECT_EQ(find<QLineEdit>("originName")->text(), s("TYPED"));
}

// The stored category comes back as checked buttons; clicks and typing are what Next stores and saves.
TEST_F(MailclassDlogTest, NextStoresTheClickedCategoryAndTheTypedMailerAndSaves)
{
    // A stored "305" comes back checked as the Newspaper button and the "pfc" button.
    engine::prefs->setLine(engine::prefMailCategory, s("305"));
    showWithTag(2);
    EXPECT_TRUE(find<QRadioButton>("news")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("pfc")->isChecked());
    // Focus starts in the company box, so the user can type the mailer at once.
    EXPECT_EQ(m_dialog.focusWidget(), find("originName"));
    EXPECT_EQ(find<QLineEdit>("originCitystate")->text(), s("SPRINGFIELD IL"));

    // "pla" and "pfc" are in one exclusive group, so this click unchecks "pfc". With Newspaper
    // still checked, Next stores 302.
    click("pla");
    EXPECT_FALSE(find<QRadioButton>("pfc")->isChecked());
    retype("originName", s("Hub Mailers"));
    // Typing is uppercased and the comma dropped: "hub city, il" becomes "HUB CITY IL".
    retype("originCitystate", s("hub city, il"));
    retype("mailerID", s("9123456789"));
    // The box takes at most 9 characters, so the tenth digit typed is dropped.
    EXPECT_EQ(find<QLineEdit>("mailerID")->text(), s("912345678"));
    click("nextBtn");

    // No message box means every check on Next passed.
    EXPECT_TRUE(testsupport::messages().boxes.empty());
    EXPECT_EQ(m_dialog.result(), 1);
    EXPECT_FALSE(m_dialog.isVisible());
    const QStringList expected{s("302"), s("HUB MAILERS"), s("HUB CITY IL"), s("912345678")};
    // The category and the three mailer lines are four consecutive settings lines starting at the
    // category, and the saved file has them on the same lines.
    EXPECT_EQ(engine::prefs->lines().mid(engine::prefMailCategory, 4), expected);
    const QStringList saved = QString::fromUtf8(testsupport::readFile(engine::prefsFilePath())).split(u'\n');
    EXPECT_EQ(saved.mid(engine::prefMailCategory, 4), expected);
    EXPECT_EQ(m_dialog.rules().categoryCode(), 302); // what step 2 reads

    // Periodical picked again: the 2xx code.
    showWithTag(2);
    // The dialog reopens on the category just stored. Switching Newspaper to Periodical keeps
    // "pla" and turns 302 into 202.
    EXPECT_TRUE(find<QRadioButton>("pla")->isChecked());
    click("per");
    click("nextBtn");
    EXPECT_EQ(engine::prefs->line(engine::prefMailCategory), s("202"));
}

// Pasted line breaks become blanks: in lines 7 and 8 they would split the settings file and shift the Mailer ID.
TEST_F(MailclassDlogTest, PastedLineBreaksBecomeBlanks)
{
    // Tag 3 puts the dialog in placards mode, where "flm" is offered.
    showWithTag(3);
    for (const char *box : {"originName", "originCitystate"}) {
        QLineEdit *edit = find<QLineEdit>(box);
        edit->selectAll();
        // Each "\r\n" becomes two blanks and the lone "\n" one blank, and the text is uppercased:
        // "acme\r\nhub\n" becomes "ACME  HUB ".
        QApplication::clipboard()->setText(s("acme\r\nhub\n"));
        edit->paste();
        EXPECT_EQ(edit->text(), s("ACME  HUB ")) << box;
    }
    click("flm");
    click("nextBtn");
    ASSERT_EQ(m_dialog.result(), 1);
    // Reloading from disk shows the file still has one value per line, with the Mailer ID on its
    // own line after the two pasted boxes.
    engine::SettingsStore reloaded{QStringList()};
    ASSERT_TRUE(reloaded.load(engine::prefsFilePath()));
    const QStringList expected{s("1"), s("ACME  HUB "), s("ACME  HUB "), s("123456")};
    EXPECT_EQ(reloaded.lines().mid(engine::prefMailCategory, 4), expected);
}

// The first failing check shows its warning, then flashes its box; nothing is stored or saved.
TEST_F(MailclassDlogTest, NextChecksWarnFlashTheirFieldAndStoreNothing)
{
    // The rows are ordered by which check fails first. With company and city both empty, the city
    // warning comes first, so the city is checked before the company.
    const struct
    {
        const char *company;
        const char *city;
        const char *mailerId;
        const char *message;
        const char *flashed;
    } cases[] = {
        {"", "", "123456", "Sorry, your mailer city and state must be filled in before you leave this screen.",
         "originCitystate"},
        {"", "HUB IL", "123456", "Sorry, your mailer company name must be filled in before you leave this screen.",
         "originName"},
        {"ACME", "HUB IL", "", "Sorry, you must enter your USPS Mailer ID.", "mailerID"},
        {"ACME", "HUB IL", "812345678",
         "Sorry, your Mailer ID must be a either 6-digit number or 9-digit number starting with 9.", "mailerID"},
        {"ACME", "HUB IL", "12A456",
         "Sorry, your Mailer ID must be a either 6-digit number or 9-digit number starting with 9.", "mailerID"},
    };
    const QString pink = platform::pinkEditStyle();
    for (const auto &c : cases) {
        showWithTag(2);
        click("fla");
        retype("originName", s(c.company));
        retype("originCitystate", s(c.city));
        retype("mailerID", s(c.mailerId));
        // Taken after typing, so the check below proves that a refused Next changes nothing that
        // was already stored.
        const QStringList before = engine::prefs->lines();
        testsupport::messages().boxes.clear();
        m_pacer.flashes.clear();

        click("nextBtn");
        ASSERT_EQ(testsupport::messages().boxes.size(), 1u) << c.message;
        EXPECT_EQ(testsupport::messages().boxes[0].kind, platform::MessageKind::Warning);
        EXPECT_EQ(testsupport::messages().boxes[0].text, s(c.message));
        const QString box = s(c.flashed) + u':';
        // Three flashes: each is a pink step followed by a plain step, six drawn steps in all,
        // with the failing box holding focus throughout.
        EXPECT_EQ(m_pacer.flashes, QStringList({box + pink, box, box + pink, box, box + pink, box})) << c.flashed;
        EXPECT_EQ(m_dialog.focusWidget(), find(c.flashed));
        EXPECT_TRUE(m_dialog.isVisible());
        EXPECT_EQ(engine::prefs->lines(), before);
        // No settings file exists in this test's temporary home, because a refused Next never
        // saves.
        EXPECT_FALSE(QFile::exists(engine::prefsFilePath()));
    }
}

// Both ways out give result 2 and leave the settings and the file untouched, even after a click
// and typing.
TEST_F(MailclassDlogTest, CancelAndTheCloseBoxEndWithTwoAndStoreNothing)
{
    for (const bool closeBox : {false, true}) {
        showWithTag(2);
        click("sla");
        retype("originName", s("OTHER"));
        const QStringList before = engine::prefs->lines();
        if (closeBox)
            m_dialog.close();
        else
            click("CancelBtn");
        // 2 is the cancel result, as against 1 for a Next that stored and saved.
        EXPECT_EQ(m_dialog.result(), 2);
        EXPECT_FALSE(m_dialog.isVisible());
        EXPECT_EQ(engine::prefs->lines(), before);
        EXPECT_FALSE(QFile::exists(engine::prefsFilePath()));
    }
}
