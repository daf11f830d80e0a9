// The real placards form, offscreen, driven by clicks and typing: its components and texts, the sort levels and
// the pink-paper notice by category, the container ID's limit and refused characters, the remembered placard, the
// checks through Print, the print loop with its settings saves, and the placard printed to PDF scanning back.
#include "mailpieces/PlacardsDlog.h"

#include "PrintoutTestSupport.h"
#include "WatchingPrinter.h"
#include "engine/AppGlobals.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "platform/Blink.h"
#include "platform/Pacer.h"
#include "platform/UrlOpener.h"
#include "support/BarcodeScan.h"
#include "support/MailerSettings.h"
#include "support/ScriptedPrinter.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using mailpieces::TplacardsDlog;
using testsupport::s;
using Outcome = platform::PrintDialogResult::Outcome;

namespace {

const QString hint9 = s("Your container ID number may contain up to 9 numbers or letters.  You must not repeat the "
                        "same ID number on different containers during any 45-day period.  ");
const QString hint12 = s("Your container ID number may contain up to 12 numbers or letters.  You must not repeat the "
                         "same ID number on different containers during any 45-day period.");
const QString noZip = s("The placard information is incomplete. It must have both a destination name and a zip code.");
const QString badId = s("Sorry, the container ID number may only contain unaccented letters, digits, blanks and "
                        "ordinary punctuation marks.");
const QString noPrinter = s("Sorry, no printer is selected as default. Please set a default printer in your system "
                            "preferences and try again.");

// Letter paper on a printer that prints to within a quarter inch of its edges, as real ones do: a placard fits there.
QPageLayout quarterInchLetter()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0.25, 0.25, 0.25, 0.25),
                       QPageLayout::Inch);
}

// Records which edit box was flashing each time a change was drawn.
class RecordingPacer final : public platform::Pacer
{
public:
    void processEvents() override
    {
        for (QLineEdit *box : boxes)
            if (box->styleSheet() == platform::pinkEditStyle())
                pink << box->objectName();
        for (QWidget *w : others)
            if (!w->isEnabled())
                dimmed << w->objectName();
    }
    void pause(int) override {}
    std::vector<QLineEdit *> boxes;
    std::vector<QWidget *> others;
    QStringList pink, dimmed;
};

// A scripted printer that deletes the settings file as each document begins and notes, as each ends, whether it
// is back: a save after every copy, inside that copy's document.
class SaveWatchingPrinter final : public testsupport::WatchingPrinter
{
public:
    QStringList savedLines;

protected:
    void documentBegins() override { QFile::remove(engine::prefsFilePath()); }
    void documentEnds() override
    {
        savedLines << (QFile::exists(engine::prefsFilePath())
                           ? QString::fromUtf8(testsupport::readFile(engine::prefsFilePath()))
                                 .split(u'\n')
                                 .mid(engine::prefPlacardDest, 4)
                                 .join(u'|')
                           : s("not saved"));
    }
};

class PlacardsDlogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::installMailerSettings("101", "MY COMPANY", "CITY ST", "123456");
        engine::mainCaption = s("Tarnwick Version 9.1 - Updated 2024-05-01");
        testsupport::messages().boxes.clear();
        platform::setPacer(&m_pacer);
        m_dialog = std::make_unique<TplacardsDlog>();
        m_pacer.boxes = {edit("dest1"), edit("placard1")};
        m_pacer.others = {combo()};
    }

    void TearDown() override
    {
        m_dialog.reset();
        platform::setPacer(nullptr);
        platform::setPrinter(nullptr);
        engine::prefs.reset();
    }

    template <class W> W *find(const char *name)
    {
        W *widget = m_dialog->findChild<W *>(s(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLineEdit *edit(const char *name) { return find<QLineEdit>(name); }
    QComboBox *combo() { return find<QComboBox>("contents1"); }
    QPlainTextEdit *memo() { return find<QPlainTextEdit>("Memo1"); }
    QPushButton *button(const char *name) { return find<QPushButton>(name); }
    QLabel *labelNamed(const char *name) { return find<QLabel>(name); }

    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6)); }
    QStringList items()
    {
        QStringList out;
        for (int i = 0; i < combo()->count(); ++i)
            out << combo()->itemText(i);
        return out;
    }
    void choose(const char *level) { combo()->setCurrentIndex(combo()->findText(s(level))); }
    void showFor(const char *category)
    {
        m_dialog->hide();
        engine::prefs->setLine(engine::prefMailCategory, s(category));
        m_dialog->show();
    }
    // A complete placard typed in: top line, sort level, container ID, two mailer-area lines.
    void typePlacard()
    {
        QTest::keyClicks(edit("dest1"), s("springfield il 62704"));
        choose("3-Digit");
        QTest::keyClicks(edit("placard1"), s("C1"));
        QTest::keyClicks(memo(), s("PALLET 1"));
        QTest::keyClick(memo(), Qt::Key_Return);
        QTest::keyClicks(memo(), s("DOCK 7"));
    }
    // An earlier placard in lines 51 to 54, saved; returns the settings file's bytes.
    static QByteArray rememberOldPlacard()
    {
        engine::prefs->setLine(engine::prefPlacardDest, s("OLD 11111"));
        engine::prefs->setLine(engine::prefPlacardLevel, s("SCF"));
        engine::prefs->setLine(engine::prefContainerID, s("9"));
        engine::prefs->setLine(engine::prefPlacardMemo, s("X\tY"));
        EXPECT_TRUE(engine::prefs->save(engine::prefsFilePath()));
        return testsupport::readFile(engine::prefsFilePath());
    }
    QStringList placardLines() const
    {
        QStringList out;
        for (int line = engine::prefPlacardDest; line <= engine::prefPlacardMemo; ++line)
            out << engine::prefs->line(line);
        return out;
    }
    std::vector<QString> boxTexts() const
    {
        std::vector<QString> out;
        for (const auto &box : testsupport::messages().boxes)
            out.push_back(box.text);
        return out;
    }

    testsupport::TempHome m_home;
    RecordingPacer m_pacer;
    std::unique_ptr<TplacardsDlog> m_dialog;
};

TEST_F(PlacardsDlogTest, ComponentsCarryTheirNamesAndTexts)
{
    EXPECT_FALSE(button("printBtn")->isEnabled()); // disabled from creation
    m_dialog->setTag(5);
    m_dialog->show();
    EXPECT_EQ(m_dialog->tag(), 0);
    EXPECT_EQ(m_dialog->objectName(), s("placardsDlog"));
    EXPECT_EQ(m_dialog->windowTitle(), s("Tarnwick Version 9.1 - Updated 2024-05-01 - Container Placards"));
    EXPECT_EQ(m_dialog->size(), QSize(700, 500));
    EXPECT_NE(m_dialog->findChild<QWidget *>(s("VertScrollBox1")), nullptr);
    const struct
    {
        const char *name, *text;
    } labels[] = {
        {"Heading", "Intelligent Mail Barcode Container Placards"},
        {"Label1", "Enter information for your placard:"},
        {"Label2", "Top line of placard (including destination and zip):"},
        {"Label3", "Sort level of container (will determine 2nd line):"},
        {"Label4", "Container ID number (assigned by mailer):"},
        {"Label5", "Information for mailer area of placard:"},
        {"periodicalwarn", "Placards for Periodical Class mailings must be printed on pink paper."},
    };
    for (const auto &l : labels)
        EXPECT_EQ(labelNamed(l.name)->text(), s(l.text)) << l.name;
    const struct
    {
        const char *name, *text;
    } buttons[] = {{"printBtn", "Print Placard"},
                   {"clearBtn", "Clear"},
                   {"HelpBtn", "Get Help"},
                   {"CloseBtn", "Close"},
                   {"backBtn", "Back"}};
    for (const auto &b : buttons)
        EXPECT_EQ(button(b.name)->text(), s(b.text)) << b.name;
    EXPECT_EQ(m_dialog->focusWidget(), edit("dest1"));
    EXPECT_FALSE(button("printBtn")->isEnabled());

    // The top line is typed in capitals.
    QTest::keyClicks(edit("dest1"), s("springfield il 62704"));
    EXPECT_EQ(edit("dest1")->text(), s("SPRINGFIELD IL 62704"));

    if (qEnvironmentVariableIsSet("TARNWICK_KEEP_PAGES")) {
        choose("3-Digit");
        QTest::keyClicks(edit("placard1"), s("C1"));
        QTest::keyClicks(memo(), s("PALLET 1 OF 4"));
        m_dialog->grab().save(qEnvironmentVariable("TARNWICK_KEEP_PAGES") + s("/placardsDlog.png"));
        showFor("203");
        m_dialog->grab().save(qEnvironmentVariable("TARNWICK_KEEP_PAGES") + s("/placardsDlog-periodicals.png"));
    }
}

// Each showing offers the sort levels of the category in line 6, all at once, with the pink-paper notice for
// Periodicals and Newspapers only.
TEST_F(PlacardsDlogTest, SortLevelsAndPinkNoticeFollowTheCategory)
{
    const struct
    {
        const char *category;
        const char *first, *last;
        int count;
        bool pink;
    } cases[] = {
        {"1", "5-Digit", "Mixed ADC", 6, false},
        {"108", "5-Digit", "Mixed NDC", 6, false},
        {"203", "CRs to a Single 5-Digit Zip", "Mixed ADC", 13, true},
        {"303", "CRs to a Single 5-Digit Zip", "Mixed ADC", 13, true}, // the Newspaper twin
        {"505", "CRs to a Single 5-Digit Zip", "Mixed NDC", 11, false},
    };
    for (const auto &c : cases) {
        showFor(c.category);
        ASSERT_EQ(combo()->count(), c.count) << c.category;
        EXPECT_EQ(items().front(), s(c.first)) << c.category;
        EXPECT_EQ(items().back(), s(c.last)) << c.category;
        EXPECT_EQ(combo()->maxVisibleItems(), c.count) << c.category;
        EXPECT_EQ(combo()->currentIndex(), -1) << c.category;
        EXPECT_EQ(labelNamed("periodicalwarn")->isVisible(), c.pink) << c.category;
    }
    showFor("1");
    EXPECT_EQ(items().at(3), s("AADC"));
}

// The container ID box takes 12 characters with a 6-digit Mailer ID and 9 with a 9-digit one, and the hint says so,
// also when the Mailer ID changed between two showings; a remembered 12-character ID comes back cut to 9.
TEST_F(PlacardsDlogTest, ContainerIdLimitAndHintFollowTheMailerId)
{
    engine::prefs->setLine(engine::prefContainerID, s("ABCDEFGHIJKL"));
    m_dialog->show();
    EXPECT_EQ(labelNamed("LabelID")->text(), hint12);
    EXPECT_EQ(edit("placard1")->text(), s("ABCDEFGHIJKL"));
    edit("placard1")->clear();
    QTest::keyClicks(edit("placard1"), s("1234567890123"));
    EXPECT_EQ(edit("placard1")->text(), s("123456789012"));

    engine::prefs->setLine(engine::prefMailerID, s("912345678"));
    showFor("101");
    EXPECT_EQ(edit("placard1")->maxLength(), 9);
    EXPECT_EQ(labelNamed("LabelID")->text(), hint9);
    EXPECT_EQ(edit("placard1")->text(), s("ABCDEFGHI"));
    edit("placard1")->clear();
    QTest::keyClicks(edit("placard1"), s("1234567890"));
    EXPECT_EQ(edit("placard1")->text(), s("123456789"));

    engine::prefs->setLine(engine::prefMailerID, s("123456"));
    showFor("101");
    EXPECT_EQ(edit("placard1")->maxLength(), 12);
    EXPECT_EQ(labelNamed("LabelID")->text(), hint12);
    EXPECT_EQ(edit("placard1")->text(), s("ABCDEFGHIJKL"));
}

// Showing restores the last placard: line 54 "A<TAB><TAB>B" gives three memo lines; an empty line 54 leaves the
// memo as it was; a remembered level the category does not offer leaves the level empty and Print disabled.
TEST_F(PlacardsDlogTest, ShowingRestoresTheLastPlacard)
{
    engine::prefs->setLine(engine::prefPlacardDest, s("HUB  IL 62704"));
    engine::prefs->setLine(engine::prefPlacardLevel, s("3-Digit"));
    engine::prefs->setLine(engine::prefContainerID, s("77"));
    engine::prefs->setLine(engine::prefPlacardMemo, s("A\t\tB"));
    m_dialog->show();
    EXPECT_EQ(edit("dest1")->text(), s("HUB  IL 62704"));
    EXPECT_EQ(combo()->currentText(), s("3-Digit"));
    EXPECT_EQ(edit("placard1")->text(), s("77"));
    EXPECT_EQ(memo()->toPlainText(), s("A\n\nB"));
    EXPECT_EQ(memo()->document()->blockCount(), 3);
    EXPECT_TRUE(button("printBtn")->isEnabled());

    memo()->clear();
    QTest::keyClicks(memo(), s("TYPED"));
    engine::prefs->setLine(engine::prefPlacardMemo, QString());
    showFor("1"); // First-Class letters offer no "3-Digit"
    EXPECT_EQ(memo()->toPlainText(), s("TYPED"));
    EXPECT_EQ(combo()->currentIndex(), -1);
    EXPECT_FALSE(button("printBtn")->isEnabled());
    choose("SCF");
    EXPECT_TRUE(button("printBtn")->isEnabled());
}

// Print enables with a top line, a level and an ID; its checks warn, flash the field and print nothing.
TEST_F(PlacardsDlogTest, ChecksThroughPrint)
{
    testsupport::ScriptedPrinter printer;
    printer.dialogAnswers = {{Outcome::Confirmed, 1}};
    platform::setPrinter(&printer);
    m_dialog->show();
    QTest::keyClicks(edit("dest1"), s("SPRINGFIELD"));
    EXPECT_FALSE(button("printBtn")->isEnabled());
    choose("3-Digit");
    EXPECT_FALSE(button("printBtn")->isEnabled());
    QTest::keyClicks(edit("placard1"), s("1"));
    EXPECT_TRUE(button("printBtn")->isEnabled());

    click("printBtn");
    EXPECT_EQ(boxTexts(), std::vector<QString>{noZip});
    EXPECT_EQ(testsupport::messages().boxes[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(m_pacer.pink, QStringList(3, s("dest1")));
    EXPECT_TRUE(printer.dialogRequests.empty());

    // A remembered ID holding a character the barcode cannot carry is refused at Print.
    testsupport::messages().boxes.clear();
    m_pacer.pink.clear();
    engine::prefs->setLine(engine::prefPlacardDest, s("SPRINGFIELD IL 62704"));
    engine::prefs->setLine(engine::prefPlacardLevel, s("3-Digit"));
    engine::prefs->setLine(engine::prefContainerID, s("CAFÉ"));
    showFor("101");
    click("printBtn");
    EXPECT_EQ(boxTexts(), std::vector<QString>{badId});
    EXPECT_EQ(m_pacer.pink, QStringList(3, s("placard1")));
    EXPECT_TRUE(printer.dialogRequests.empty());
    EXPECT_EQ(edit("placard1")->text(), s("CAFÉ")); // the fields stay as they were
}

// A ZIP code with a letter, a name wider than the page, a company line from step 1 or a mailer area that would run
// past the margin or below the page: Print warns, flashes the field and prints nothing. Within the limits it prints.
TEST_F(PlacardsDlogTest, ZipCodeAndTextsThatDoNotFitRefusedThroughPrint)
{
    testsupport::ScriptedPrinter printer;
    printer.layout = quarterInchLetter();
    printer.dialogAnswers = {{Outcome::Confirmed, 1}};
    platform::setPrinter(&printer);
    m_dialog->show();
    const auto print = [&] {
        testsupport::messages().boxes.clear();
        m_pacer.pink.clear();
        click("printBtn");
    };
    const auto retype = [&](const char *text) {
        edit("dest1")->selectAll();
        QTest::keyClicks(edit("dest1"), s(text));
    };
    QTest::keyClicks(edit("dest1"), s("hub 62a04"));
    choose("3-Digit");
    QTest::keyClicks(edit("placard1"), s("1"));
    print();
    EXPECT_EQ(boxTexts(), std::vector<QString>{s("The zip code of the placard, \"62A04\", is not a number. Please "
                                                 "correct the top line before printing.")});
    EXPECT_EQ(testsupport::messages().boxes[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(m_pacer.pink, QStringList(3, s("dest1")));

    // Too wide even when set smaller.
    retype("SOUTH SAN FRANCISCO REGIONAL DISTRIBUTION CENTER CA 94080");
    print();
    EXPECT_EQ(boxTexts(), std::vector<QString>{s("The destination name is too long to fit on the placard. Please "
                                                 "shorten the top line.")});

    retype("SOUTH SAN FRANCISCO 94080");
    QStringList sixteen;
    for (int i = 1; i <= 16; ++i)
        sixteen << s("LINE %1").arg(i);
    memo()->setPlainText(sixteen.join(u'\n'));
    print();
    EXPECT_EQ(boxTexts(), std::vector<QString>{s("The mailer area of the placard has room for 12 lines. Please shorten "
                                                 "it to at most 12 lines.")});
    EXPECT_EQ(m_dialog->focusWidget(), memo());

    memo()->setPlainText(sixteen.mid(0, 12).join(u'\n'));
    engine::prefs->setLine(engine::prefOriginName, QString(60, u'W'));
    print();
    EXPECT_EQ(boxTexts(),
              std::vector<QString>{s("The company name is too long to fit on the placard. Please shorten it "
                                     "in the previous step.")});
    EXPECT_TRUE(printer.dialogRequests.empty());
    EXPECT_TRUE(printer.documents.empty());

    engine::prefs->setLine(engine::prefOriginName, s("MY COMPANY"));
    print();
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(printer.documents.size(), 1u);
}

// A character outside codes 32 to 127, typed or pasted, is refused with a message; what the box held stays.
TEST_F(PlacardsDlogTest, ContainerIdRefusesCharactersTheBarcodeCannotCarry)
{
    m_dialog->show();
    QLineEdit *box = edit("placard1");
    QTest::keyClicks(box, s("AB"));
    QApplication::clipboard()->setText(s("C½D"));
    box->paste();
    EXPECT_EQ(box->text(), s("AB"));
    EXPECT_EQ(boxTexts(), std::vector<QString>{badId});
    EXPECT_EQ(box->cursorPosition(), 2);

    QTest::keyClicks(box, s("É"));
    EXPECT_EQ(box->text(), s("AB"));
    EXPECT_EQ(boxTexts(), (std::vector<QString>{badId, badId}));

    QApplication::clipboard()->setText(s("C-1 /2"));
    box->paste();
    EXPECT_EQ(box->text(), s("ABC-1 /2"));
    EXPECT_EQ(boxTexts().size(), 2u);
    EXPECT_EQ(m_dialog->rules().containerID(), s("ABC-1 /2"));
}

// Three copies: three jobs titled "Container Placard", lines 51 to 54 written from the fields and the settings file
// saved inside every copy's job.
TEST_F(PlacardsDlogTest, ThreeCopiesAreThreeJobsEachSaved)
{
    SaveWatchingPrinter printer;
    testsupport::ScriptedPrinter &scripted = printer.inner;
    scripted.layout = quarterInchLetter();
    scripted.listed = {{150, 150}};
    scripted.current = {150, 150};
    scripted.dialogAnswers = {{Outcome::Confirmed, 3}};
    platform::setPrinter(&printer);
    m_dialog->show();
    typePlacard();
    click("printBtn");

    ASSERT_EQ(scripted.dialogRequests.size(), 1u);
    EXPECT_EQ(scripted.dialogRequests[0].fromPage, 1);
    EXPECT_EQ(scripted.dialogRequests[0].toPage, 1);
    EXPECT_EQ(scripted.dialogRequests[0].copies, 1);
    ASSERT_EQ(scripted.documents.size(), 3u);
    for (const auto &document : scripted.documents) {
        EXPECT_EQ(document.title, s("Container Placard"));
        EXPECT_FALSE(document.page.isNull());
    }
    const QString saved = s("SPRINGFIELD IL 62704|3-Digit|C1|PALLET 1\tDOCK 7");
    EXPECT_EQ(printer.savedLines, QStringList(3, saved));
    EXPECT_EQ(placardLines().join(u'|'), saved);
    EXPECT_TRUE(testsupport::messages().boxes.empty());
}

// A settings file that cannot be written: every copy still prints, the user is told once, and the placard stays
// remembered in memory for this run.
TEST_F(PlacardsDlogTest, UnsavedSettingsWarnOncePerPrint)
{
    testsupport::ScriptedPrinter printer;
    printer.layout = quarterInchLetter();
    printer.listed = {{150, 150}};
    printer.current = {150, 150};
    printer.dialogAnswers = {{Outcome::Confirmed, 3}};
    platform::setPrinter(&printer);
    m_dialog->show();
    typePlacard();
    testsupport::makeUnwritableFolder(m_home.prefsDir());
    click("printBtn");
    testsupport::restoreWritableFolder(m_home.prefsDir());
    EXPECT_EQ(printer.documents.size(), 3u);
    EXPECT_EQ(boxTexts(),
              std::vector<QString>{s("Sorry, Tarnwick could not save its settings to ") + engine::prefsFilePath() +
                                   s(". The placard is printed, but it will not be filled in for you "
                                     "next time.")});
    EXPECT_EQ(engine::prefs->line(engine::prefPlacardDest), s("SPRINGFIELD IL 62704"));
}

// Cancel in the print dialog prints nothing and changes nothing; without a printer the exact warning comes.
TEST_F(PlacardsDlogTest, CancelAndNoPrinterPrintNothing)
{
    const QByteArray before = rememberOldPlacard();

    testsupport::ScriptedPrinter printer;
    printer.dialogAnswers = {{Outcome::Cancelled, 0}, {Outcome::NoPrinter, 0}};
    platform::setPrinter(&printer);
    m_dialog->show();
    click("clearBtn");
    typePlacard();
    click("printBtn");
    EXPECT_TRUE(printer.documents.empty());
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(placardLines(), QStringList({s("OLD 11111"), s("SCF"), s("9"), s("X\tY")}));
    EXPECT_EQ(testsupport::readFile(engine::prefsFilePath()), before);

    click("printBtn");
    EXPECT_EQ(boxTexts(), std::vector<QString>{noPrinter});
    EXPECT_EQ(testsupport::messages().boxes[0].kind, platform::MessageKind::Warning);
    EXPECT_TRUE(printer.documents.empty());
    EXPECT_EQ(placardLines(), QStringList({s("OLD 11111"), s("SCF"), s("9"), s("X\tY")}));
    EXPECT_EQ(testsupport::readFile(engine::prefsFilePath()), before);
}

// A placard that was never printed (the first document refused, or its file not written) is not remembered as the last
// one printed: after the warning lines 51 to 54 are as before, in memory and in the settings file, as for a cancel.
// On a disk that takes neither the PDF nor the settings, the warning that the file was not written is the only one: no
// word that the placard is printed.
TEST_F(PlacardsDlogTest, PlacardNeverPrintedIsNotRemembered)
{
    enum class Fails { Refused, NotWritten, NotWrittenNorSettings };
    for (const Fails fails : {Fails::Refused, Fails::NotWritten, Fails::NotWrittenNorSettings}) {
        SCOPED_TRACE(int(fails));
        const bool refused = fails == Fails::Refused;
        const QByteArray before = rememberOldPlacard();

        testsupport::ScriptedPrinter printer;
        printer.layout = quarterInchLetter();
        printer.dialogAnswers = {{Outcome::Confirmed, 2}};
        printer.refuseDocuments = refused;
        printer.failEnds = !refused;
        platform::setPrinter(&printer);
        m_dialog->show();
        click("clearBtn");
        typePlacard();
        testsupport::messages().boxes.clear();
        if (fails == Fails::NotWrittenNorSettings)
            testsupport::makeUnwritableFolder(m_home.prefsDir());
        click("printBtn");
        testsupport::restoreWritableFolder(m_home.prefsDir());
        EXPECT_TRUE(printer.documents.empty());
        EXPECT_EQ(boxTexts(), std::vector<QString>{s("The printer did not accept the document. Please check the "
                                                     "printer and try again.")});
        EXPECT_EQ(placardLines(), QStringList({s("OLD 11111"), s("SCF"), s("9"), s("X\tY")}));
        if (fails != Fails::NotWrittenNorSettings) { // an unwritable folder is made by taking it away, as root
            EXPECT_EQ(testsupport::readFile(engine::prefsFilePath()), before);
        }
        m_dialog->hide();
        platform::setPrinter(nullptr);
    }
}

// The paper may change in the print dialog, so the placard is judged on the page the printer prints on once the dialog
// is confirmed. Twelve mailer-area lines need a page 11 inches tall: on Letter or Legal in landscape (8.5 inches) 6 of
// them fit; A5 (5.83 inches wide) cannot hold the placard's 7.5-inch lines at all. A warning says what is needed,
// nothing is printed and lines 51 to 54 stay as they were, unsaved. Legal in portrait holds it.
TEST_F(PlacardsDlogTest, PageThatCannotHoldThePlacardPrintsNothing)
{
    const QString room =
        s("On the page in use, which is %1 by 8.5 inches, the mailer area of the placard has room for 6 "
          "lines. Please shorten it to at most 6 lines, or choose a larger page in Page Setup or in "
          "the print dialog.");
    const QMarginsF quarter(0.25, 0.25, 0.25, 0.25);
    const struct
    {
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        QString warning; // "" when the placard prints
    } cases[] = {
        {QPageSize::Letter, QPageLayout::Landscape, room.arg(s("11"))},
        {QPageSize::Legal, QPageLayout::Landscape, room.arg(s("14"))},
        {QPageSize::A5, QPageLayout::Portrait,
         s("The placard does not fit on the page in use, which is 5.83 by 8.27 inches. A placard prints whole on a "
           "portrait page of at least 8.25 by 11 inches, such as Letter or A4. Please choose one in Page Setup or in "
           "the print dialog.")},
        {QPageSize::Legal, QPageLayout::Portrait, QString()},
    };
    engine::prefs->setLine(engine::prefPlacardDest, s("OLD 11111"));
    testsupport::ScriptedPrinter printer;
    platform::setPrinter(&printer);
    m_dialog->show();
    edit("dest1")->clear();
    QTest::keyClicks(edit("dest1"), s("springfield il 62704"));
    choose("3-Digit");
    QTest::keyClicks(edit("placard1"), s("C1"));
    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve << s("PALLET %1 OF 12").arg(i);
    memo()->setPlainText(twelve.join(u'\n'));
    for (const auto &c : cases) {
        testsupport::messages().boxes.clear();
        printer.layout = QPageLayout(QPageSize(c.paper), c.orientation, quarter, QPageLayout::Inch);
        printer.dialogAnswers = {{Outcome::Confirmed, 1}};
        click("printBtn");
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(boxTexts().empty());
            EXPECT_EQ(printer.documents.size(), 1u);
            EXPECT_EQ(placardLines().join(u'|'), s("SPRINGFIELD IL 62704|3-Digit|C1|") + twelve.join(u'\t'));
            continue;
        }
        EXPECT_EQ(boxTexts(), std::vector<QString>{c.warning});
        EXPECT_EQ(testsupport::messages().boxes[0].kind, platform::MessageKind::Warning);
        EXPECT_TRUE(printer.documents.empty());
        EXPECT_EQ(engine::prefs->line(engine::prefPlacardDest), s("OLD 11111"));
        EXPECT_FALSE(QFile::exists(engine::prefsFilePath()));
    }
}

// Clear empties the fields but not the settings, and Escape presses it; Close gives 1, Back 4, the title-bar
// control 2; Get Help opens "createplacards.html" from the help folder.
TEST_F(PlacardsDlogTest, ButtonsAndResults)
{
    engine::prefs->setLine(engine::prefPlacardDest, s("HUB 12345"));
    m_dialog->show();
    typePlacard();
    QTest::keyClick(memo(), Qt::Key_Escape);
    EXPECT_EQ(edit("dest1")->text(), QString());
    EXPECT_EQ(combo()->currentIndex(), -1);
    EXPECT_EQ(edit("placard1")->text(), QString());
    EXPECT_EQ(memo()->toPlainText(), QString());
    EXPECT_FALSE(button("printBtn")->isEnabled());
    EXPECT_EQ(m_dialog->focusWidget(), edit("dest1"));
    EXPECT_EQ(engine::prefs->line(engine::prefPlacardDest), s("HUB 12345"));
    EXPECT_TRUE(m_dialog->isVisible());

    testsupport::RecordingUrlOpener opener;
    platform::setUrlOpener(&opener);
    engine::helpDir = s("/bundle/help/");
    click("HelpBtn");
    platform::setUrlOpener(nullptr);
    EXPECT_EQ(opener.opened, QStringList({s("/bundle/help/createplacards.html")}));

    const struct
    {
        const char *button;
        int result;
    } ends[] = {{"CloseBtn", 1}, {"backBtn", 4}, {nullptr, 2}};
    for (const auto &end : ends) {
        m_dialog->show();
        if (end.button)
            click(end.button);
        else
            m_dialog->close();
        EXPECT_FALSE(m_dialog->isVisible());
        EXPECT_EQ(m_dialog->result(), end.result) << (end.button ? end.button : "title bar");
    }
}

// One placard printed from the dialog through Qt's printer into a PDF at 600 and at 300 dpi, rendered by poppler:
// its container barcode scans as GS1-128 to "99M" + Mailer ID + padded container ID.
TEST_F(PlacardsDlogTest, PrintedPlacardScansFromPdf)
{
    TARNWICK_REQUIRE_PDFTOPPM();
    QTemporaryDir dir;
    for (const int dpi : {600, 300}) {
        const QString pdf = dir.filePath(QStringLiteral("placard%1.pdf").arg(dpi));
        testsupport::PdfPrinter printer(pdf, dpi);
        platform::setPrinter(&printer);
        engine::prefs->setLine(engine::prefMailerID, dpi == 600 ? s("123456") : s("912345678"));
        showFor("203");
        click("clearBtn");
        typePlacard();
        choose("5-Digit");
        edit("placard1")->clear();
        QTest::keyClicks(edit("placard1"), s("AB 12"));
        click("printBtn");
        platform::setPrinter(nullptr);
        ASSERT_TRUE(QFile::exists(pdf)) << dpi;

        const QRect band(0, dpi * 130 / 72, dpi * 17 / 2, dpi * 90 / 72); // 130 to 220 pt down the page
        const QImage image = testsupport::renderPdfPage(pdf, 1, dpi, band);
        ASSERT_FALSE(image.isNull()) << dpi;
        const testsupport::ScanResult scan = testsupport::scanBarcode(image);
        ASSERT_TRUE(scan.found) << dpi;
        EXPECT_EQ(scan.symbologyIdentifier, s("]C1")) << dpi;
        EXPECT_EQ(scan.text, dpi == 600 ? s("99M1234560000000AB 12") : s("99M9123456780000AB 12")) << dpi;
        if (qEnvironmentVariableIsSet("TARNWICK_KEEP_PAGES"))
            testsupport::renderPdfPage(pdf, 1, 100)
                .save(qEnvironmentVariable("TARNWICK_KEEP_PAGES") + QStringLiteral("/placard-dialog-%1.png").arg(dpi));
    }
}

} // namespace
