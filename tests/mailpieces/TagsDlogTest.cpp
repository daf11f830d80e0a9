// The real tags form, offscreen: the rows bound to the rules through typing and choices, the sort levels of the
// category chosen in the mail-category form, the tray boxes' limit, the checks and the print loop with its saves,
// and one page printed through Qt to PDF whose barcodes scan back.
#include "mailpieces/TagsDlog.h"

#include "PrintoutTestSupport.h"
#include "WatchingPrinter.h"
#include "engine/AppGlobals.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "mailpieces/MailclassDlog.h"
#include "platform/PrintJob.h"
#include "support/BarcodeScan.h"
#include "support/MailerSettings.h"
#include "support/ScriptedPrinter.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using mailpieces::TmailclassDlog;
using mailpieces::TtagsDlog;
using testsupport::s;

namespace {

QStringList savedLines()
{
    if (!QFile::exists(engine::prefsFilePath()))
        return {};
    return QString::fromUtf8(testsupport::readFile(engine::prefsFilePath())).split(u'\n');
}

QStringList lastTags(const QStringList &lines)
{
    return lines.mid(engine::prefLastTags, 10);
}

// The scripted printer, noting the settings file as it stands when each document begins and ends.
class FileWatchingPrinter final : public testsupport::WatchingPrinter
{
public:
    std::vector<QStringList> atBegin;
    std::vector<QStringList> atEnd;
    bool failSecondEnd = false; // the second document's end fails, as a file that cannot be written

protected:
    void documentBegins() override { atBegin.push_back(savedLines()); }
    void documentEnds() override
    {
        atEnd.push_back(savedLines());
        inner.failEnds = inner.failEnds || (failSecondEnd && inner.documents.size() == 1);
    }
};

class TagsDlogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using namespace engine;
        testsupport::installMailerSettings("103", "ACME LETTERSHOP", "HUB IL", "123456").setLine(prefDrawbox, s("f"));
        mainCaption = s("Tarnwick Version 4.1.2 - Updated June 2018");
        helpDir = s("/bundle/Resources/help/");
        testsupport::messages().boxes.clear();
        // Letter paper on a printer that prints to within a quarter inch of its edges, as real ones do.
        m_printer.inner.layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                             QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
        platform::setPrinter(&m_printer);
        platform::setUrlOpener(&m_opener);
    }
    void TearDown() override
    {
        platform::setUrlOpener(nullptr);
        platform::setPrinter(nullptr);
        engine::prefs.reset();
    }

    template <class W = QWidget> W *find(const QString &name)
    {
        W *widget = m_dialog.findChild<W *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    template <class W = QWidget> W *find(const char *name) { return find<W>(s(name)); }
    template <class W = QWidget> W *rowBox(const char *column, int n)
    {
        return find<W>(s(column) + QString::number(n));
    }
    void click(const char *name) { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton, {}, QPoint(6, 6)); }

    // Step 1 as the wizard runs it: the mail-category form shown in tags mode with line 6, then step 2.
    void showForCategory(const char *code)
    {
        engine::prefs->setLine(engine::prefMailCategory, s(code));
        m_category.setTag(2);
        m_category.show();
        m_category.hide();
        showTags();
    }
    void showTags()
    {
        m_dialog.hide();
        m_dialog.show();
    }
    void type(const char *column, int n, const QString &text) { QTest::keyClicks(rowBox<QLineEdit>(column, n), text); }
    void choose(int n, const char *level)
    {
        QComboBox *combo = rowBox<QComboBox>("contents", n);
        const int index = combo->findText(s(level));
        ASSERT_GE(index, 0) << level;
        combo->setCurrentIndex(index);
    }
    void fillRow(int n, const QString &destination, const char *level, const QString &tray)
    {
        type("dest", n, destination);
        choose(n, level);
        type("tray", n, tray);
    }
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto &box : testsupport::messages().boxes)
            texts << box.text;
        return texts;
    }

    testsupport::TempHome m_home;
    FileWatchingPrinter m_printer;
    testsupport::RecordingUrlOpener m_opener;
    TmailclassDlog m_category; // the one instance step 2 reads the category from
    TtagsDlog m_dialog;
};

} // namespace

TEST_F(TagsDlogTest, ComponentsCarryTheirNamesAndTexts)
{
    showForCategory("103");
    EXPECT_EQ(m_dialog.windowTitle(), s("Tarnwick Version 4.1.2 - Updated June 2018 - Tray/Sack Tags"));
    EXPECT_EQ(m_dialog.size(), QSize(700, 500));
    const struct
    {
        const char *name;
        const char *text;
    } texts[] = {
        {"Heading", "Intelligent Mail Barcode Tray or Sack Tags"},
        {"Label1", "Enter information for up to 10 tags:"},
        {"TopLineLabel", "Top Line of Tag"},
        {"TopLineLabel2", "(including destination and zip)"},
        {"SortLevelLabel", "Sort Level"},
        {"SortLevelLabel2", "(determines 2nd line of tag)"},
        {"LabelCR", "Carrier Rte. Code"},
        {"labelSch", "Scheme Letter"},
        {"TrayLabel", "Tray or"},
        {"TrayLabel2", "Sack #"},
        {"TagLabel1", "Tag 1"},
        {"TagLabel10", "Tag 10"},
        {"drawbox", "Draw cutting box around each tag"},
        {"clearBtn", "Clear"},
        {"HelpBtn", "Get Help"},
        {"backBtn", "Back"},
        {"CloseBtn", "Close"},
        {"printBtn", "Print Tags"},
    };
    for (const auto &t : texts) {
        QWidget *widget = find(t.name);
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            EXPECT_EQ(label->text(), s(t.text)) << t.name;
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << t.name;
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            EXPECT_EQ(button->text(), s(t.text)) << t.name;
        }
    }
    // Ten rows top to bottom, each set of boxes on one line.
    for (int n = 1; n <= 10; ++n) {
        const int y = rowBox("dest", n)->y();
        for (const char *column : {"contents", "second", "tray"})
            EXPECT_EQ(rowBox(column, n)->y(), y) << column << n;
        if (n > 1) {
            EXPECT_GT(y, rowBox("dest", n - 1)->y());
        }
    }
    EXPECT_EQ(m_dialog.focusWidget(), rowBox("dest", 1));
    EXPECT_FALSE(find("printBtn")->isEnabled());

    m_opener.opened.clear();
    click("HelpBtn");
    EXPECT_EQ(m_opener.opened, QStringList{s("/bundle/Resources/help/createtags.html")});

    if (qEnvironmentVariableIsSet("TARNWICK_KEEP_PAGES")) {
        fillRow(1, s("SPRINGFIELD IL 62704"), "Carrier Rte - Basic", s("42"));
        type("second", 1, s("c001"));
        fillRow(2, s("HUB 60601"), "5-Digit", s("43"));
        m_dialog.grab().save(qEnvironmentVariable("TARNWICK_KEEP_PAGES") + s("/tags.png"));
    }
}

// The sort levels are those of the category clicked in the mail-category form; the second-line column and its
// header go with them.
TEST_F(TagsDlogTest, SortLevelsFollowTheChosenCategory)
{
    const QStringList cr{s("Carrier Rte - Saturation"), s("Carrier Rte - High Density"), s("Carrier Rte - Basic")};
    const struct
    {
        const char *button;
        QStringList levels;
        const char *header; // "" for none
    } cases[] = {
        {"fla", {s("5-Digit"), s("5-Digit Scheme"), s("AADC"), s("Mixed AADC"), s("Single-Piece")}, ""},
        {"pla",
         {s("5-Digit"), s("5-Digit Scheme"), s("3-Digit"), s("3-Digit Scheme"), s("AADC"), s("Mixed AADC")},
         "labelSch"},
        {"slm",
         cr + QStringList{s("CRs to a Single 5-Digit Zip"), s("CRs to a Single 3-Digit Zip"), s("AADC"),
                          s("Mixed AADC"), s("Residual")},
         "LabelCR"},
        {"cmm", {s("CMM Letter Trays"), s("CMM Flats Trays"), s("CMM Sacks")}, ""},
    };
    for (const auto &c : cases) {
        m_category.setTag(2);
        m_category.show();
        QTest::mouseClick(m_category.findChild<QAbstractButton *>(s(c.button)), Qt::LeftButton, {}, QPoint(6, 6));
        QTest::mouseClick(m_category.findChild<QAbstractButton *>(s("nextBtn")), Qt::LeftButton, {}, QPoint(6, 6));
        ASSERT_EQ(m_category.result(), 1) << c.button;
        showTags();
        for (int n : {1, 10}) {
            QComboBox *combo = rowBox<QComboBox>("contents", n);
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            EXPECT_EQ(items, c.levels) << c.button;
            EXPECT_EQ(combo->currentIndex(), -1) << c.button;
            EXPECT_EQ(combo->maxVisibleItems(), c.levels.size()) << c.button;
            EXPECT_EQ(rowBox("second", n)->isVisible(), *c.header != 0) << c.button;
        }
        EXPECT_EQ(find("LabelCR")->isVisible(), s(c.header) == s("LabelCR")) << c.button;
        EXPECT_EQ(find("labelSch")->isVisible(), s(c.header) == s("labelSch")) << c.button;
    }
}

// Choosing a level enables or clears the second-line box; "Print Tags" follows the complete rows.
TEST_F(TagsDlogTest, SecondLineBoxAndPrintButtonFollowTheRows)
{
    showForCategory("202");
    auto *second = rowBox<QLineEdit>("second", 1);
    auto *print = find("printBtn");
    EXPECT_FALSE(second->isEnabled());
    type("tray", 4, s("7"));
    EXPECT_FALSE(print->isEnabled());

    type("dest", 1, s("springfield il 62704"));
    EXPECT_EQ(rowBox<QLineEdit>("dest", 1)->text(), s("SPRINGFIELD IL 62704"));
    choose(1, "3-Digit Scheme");
    EXPECT_TRUE(second->isEnabled());
    type("tray", 1, s("42"));
    EXPECT_FALSE(print->isEnabled()); // the code is still missing
    type("second", 1, s("a"));
    EXPECT_EQ(second->text(), s("A"));
    EXPECT_TRUE(print->isEnabled());
    choose(1, "5-Digit");
    EXPECT_EQ(second->text(), QString());
    EXPECT_FALSE(second->isEnabled());
    EXPECT_TRUE(print->isEnabled());
    EXPECT_EQ(m_dialog.rules().row(1).secondLine, QString());
}

// The face colour a component shows, a few pixels in from its left edge halfway down (where no text stands
// in an empty list or box).
QRgb faceOf(QWidget *widget)
{
    return widget->grab().toImage().pixel(5, widget->height() / 2);
}

// Beside the disabled carrier-route boxes, an enabled sort-level list shows the white of the enabled edit boxes;
// only a disabled list takes the disabled boxes' grey.
TEST_F(TagsDlogTest, EnabledSortLevelListsDoNotLookLikeTheDisabledBoxes)
{
    showForCategory("101");
    QLineEdit *second = rowBox<QLineEdit>("second", 1);
    ASSERT_TRUE(second->isVisible());
    ASSERT_FALSE(second->isEnabled());
    QComboBox *list = rowBox<QComboBox>("contents", 1);
    ASSERT_TRUE(list->isEnabled());
    ASSERT_EQ(list->currentIndex(), -1);
    const QRgb enabledBox = faceOf(rowBox<QLineEdit>("dest", 1));
    const QRgb disabledBox = faceOf(second);
    ASSERT_NE(enabledBox, disabledBox);

    EXPECT_GE(qGray(faceOf(list)), qGray(enabledBox) - 4); // white, give or take the face's slight shading
    EXPECT_GT(qGray(faceOf(list)), qGray(disabledBox) + 8);
    list->setEnabled(false);
    EXPECT_LE(qAbs(qGray(faceOf(list)) - qGray(disabledBox)), 6);
}

// Tray boxes take digits only, 8 of them with a 6-digit Mailer ID and 5 with a 9-digit one. A remembered number
// longer than that is shown whole and refused before printing, naming the tag.
TEST_F(TagsDlogTest, TrayBoxesLimitedByTheMailerId)
{
    for (const auto &[mailerId, kept] :
         {std::pair{"123456", "12345678"}, std::pair{"912345678", "12345"}, std::pair{"", "12345678"}}) {
        engine::prefs->setLine(engine::prefMailerID, s(mailerId));
        showForCategory("103");
        auto *tray = rowBox<QLineEdit>("tray", 2);
        tray->clear();
        QTest::keyClicks(tray, s("1a2345-67890"));
        EXPECT_EQ(tray->text(), s(kept)) << mailerId;
        EXPECT_EQ(m_dialog.rules().row(2).trayNumber, s(kept)) << mailerId;
        tray->clear();
    }

    engine::prefs->setLine(engine::prefMailerID, s("912345678"));
    engine::prefs->setLine(engine::prefLastTags, s("SPRINGFIELD IL 62704\t5-Digit\t\t12345678"));
    showForCategory("103");
    EXPECT_EQ(rowBox<QLineEdit>("tray", 1)->text(), s("12345678"));
    click("printBtn");
    EXPECT_EQ(messageTexts(),
              QStringList{s("The tray/sack number of tag 1 is too long. With your Mailer ID it may have at most 5 "
                            "digits.")});
    EXPECT_TRUE(m_printer.inner.dialogRequests.empty());
}

// The checks run before the print dialog, with their messages; nothing is saved when one fails.
TEST_F(TagsDlogTest, CheckTagsMessagesThroughThePrintButton)
{
    const struct
    {
        const char *name;
        std::vector<std::pair<int, const char *>> destinationsAndTrays; // row, "destination|tray"
        const char *message;                                            // "" when it passes
    } cases[] = {
        {"incomplete row 4",
         {{1, "HUB 60601|1"}, {4, "|7"}},
         "Tag 4 is incomplete. Please fill in the necessary fields before printing."},
        {"lowest of rows 3 and 7",
         {{1, "HUB 60601|1"}, {3, "HUB 60602|"}, {7, "|9"}},
         "Tag 3 is incomplete. Please fill in the necessary fields before printing."},
        {"one word",
         {{1, "SPRINGFIELD|1"}},
         "Tag 1 is incomplete. It must have both a destination name and a zip code."},
        {"duplicate trays",
         {{1, "HUB 60601|12"}, {2, "HUB 60602|12"}},
         "Each tray/sack number must be unique. You have duplicate tray/sack numbers."},
        {"12 and 012 differ", {{1, "HUB 60601|12"}, {2, "HUB 60602|012"}}, ""},
        {"letter in the zip code",
         {{1, "HUB 60601|1"}, {3, "HUB 62A04|3"}},
         "The zip code of tag 3, \"62A04\", is not a number. Please correct the top line before printing."},
        {"3-digit zip code and zip+4", {{1, "HUB 606|1"}, {2, "HUB 60601-1234|2"}}, ""},
        {"name into its zip code",
         {{1, "HUB 60601|1"}, {2, "SOUTH SAN FRANCISCO REGIONAL DISTRIBUTION CENTER CA 94080|2"}},
         "The top line of tag 2 is too long to fit on the tag. Please shorten the destination name."},
    };
    for (const auto &c : cases) {
        showForCategory("103");
        click("clearBtn");
        for (const auto &[n, entry] : c.destinationsAndTrays) {
            const QStringList parts = s(entry).split(u'|');
            type("dest", n, parts[0]);
            if (!parts[0].isEmpty())
                choose(n, "5-Digit");
            type("tray", n, parts[1]);
        }
        testsupport::messages().boxes.clear();
        m_printer.inner.dialogRequests.clear();
        const QStringList before = engine::prefs->lines();
        click("printBtn");
        if (*c.message) {
            EXPECT_EQ(messageTexts(), QStringList{s(c.message)}) << c.name;
            EXPECT_TRUE(m_printer.inner.dialogRequests.empty()) << c.name;
        } else {
            EXPECT_TRUE(messageTexts().isEmpty()) << c.name;
            EXPECT_EQ(m_printer.inner.dialogRequests.size(), 1u) << c.name; // then cancelled
        }
        EXPECT_EQ(engine::prefs->lines(), before) << c.name;
        EXPECT_FALSE(QFile::exists(engine::prefsFilePath())) << c.name;
    }
}

// Three copies: three one-page documents titled "Tray/Sack Tags"; the settings saved with line 25 before the first
// copy and with exactly the printed rows in lines 41 to 50 after each.
TEST_F(TagsDlogTest, ThreeCopiesThreeDocumentsAndTheSavesBetween)
{
    engine::prefs->setLine(engine::prefLastTags + 9, s("OLD ROW 99999\t5-Digit\t\t9"));
    showForCategory("103");
    rowBox<QLineEdit>("dest", 10)->clear();
    rowBox<QLineEdit>("tray", 10)->clear();
    rowBox<QComboBox>("contents", 10)->setCurrentIndex(-1);
    fillRow(1, s("SPRINGFIELD IL 62704"), "Carrier Rte - Basic", s("42"));
    type("second", 1, s("C001"));
    fillRow(3, s("  HUB 60601 "), "5-Digit", s("7"));
    click("drawbox");
    m_printer.inner.dialogAnswers = {{platform::PrintDialogResult::Outcome::Confirmed, 3}};
    click("printBtn");

    EXPECT_TRUE(messageTexts().isEmpty());
    ASSERT_EQ(m_printer.inner.documents.size(), 3u);
    for (const auto &document : m_printer.inner.documents)
        EXPECT_EQ(document.title, s("Tray/Sack Tags"));
    QStringList printed(10, QString());
    printed[0] = s("SPRINGFIELD IL 62704\tCarrier Rte - Basic\tC001\t42");
    printed[2] = s("  HUB 60601 \t5-Digit\t\t7"); // exactly as typed
    EXPECT_EQ(lastTags(engine::prefs->lines()), printed);

    ASSERT_EQ(m_printer.atBegin.size(), 3u);
    ASSERT_EQ(m_printer.atEnd.size(), 3u);
    ASSERT_FALSE(m_printer.atBegin[0].isEmpty()); // saved before the first copy
    EXPECT_EQ(m_printer.atBegin[0].value(engine::prefDrawbox), s("t"));
    EXPECT_EQ(lastTags(m_printer.atBegin[0]).value(9), s("OLD ROW 99999\t5-Digit\t\t9"));
    for (int copy = 0; copy < 3; ++copy)
        EXPECT_EQ(lastTags(m_printer.atEnd[std::size_t(copy)]), printed) << "copy " << copy + 1;
    EXPECT_EQ(lastTags(savedLines()), printed);
}

// A cell copied from a spreadsheet brings its line break along. Pasted into a box it becomes a blank: a line break
// in a remembered row would split settings line 41 in two and move every later line of "prefs.dat" down one.
TEST_F(TagsDlogTest, PastedLineBreaksNeverReachTheSettingsFile)
{
    showForCategory("103");
    QLineEdit *dest = rowBox<QLineEdit>("dest", 1);
    QApplication::clipboard()->setText(s("springfield il\r62704\r\n"));
    dest->paste();
    EXPECT_EQ(dest->text(), s("SPRINGFIELD IL 62704  "));
    choose(1, "Carrier Rte - Basic");
    QApplication::clipboard()->setText(s("c001\n"));
    rowBox<QLineEdit>("second", 1)->paste();
    type("tray", 1, s("42"));
    m_printer.inner.dialogAnswers = {{platform::PrintDialogResult::Outcome::Confirmed, 1}};
    click("printBtn");
    ASSERT_EQ(m_printer.inner.documents.size(), 1u);

    engine::SettingsStore reloaded{QStringList()};
    ASSERT_TRUE(reloaded.load(engine::prefsFilePath()));
    EXPECT_EQ(reloaded.line(engine::prefLastTags), s("SPRINGFIELD IL 62704  \tCarrier Rte - Basic\tC001 \t42"));
    EXPECT_EQ(reloaded.line(engine::prefLastTags + 1), QString());
    EXPECT_EQ(reloaded.line(engine::prefMailerID), s("123456"));
    EXPECT_EQ(reloaded.count(), engine::prefs->count());
}

TEST_F(TagsDlogTest, CancelledPrintOrNoPrinterChangesNothing)
{
    for (const auto outcome :
         {platform::PrintDialogResult::Outcome::Cancelled, platform::PrintDialogResult::Outcome::NoPrinter}) {
        engine::prefs->setLine(engine::prefLastTags + 4, s("OLD ROW 99999\t5-Digit\t\t9"));
        showForCategory("103");
        fillRow(1, s("SPRINGFIELD IL 62704"), "5-Digit", s("42"));
        click("drawbox");
        const QStringList before = engine::prefs->lines();
        testsupport::messages().boxes.clear();
        m_printer.inner.dialogAnswers = {{outcome, 0}};
        click("printBtn");
        if (outcome == platform::PrintDialogResult::Outcome::NoPrinter) {
            EXPECT_EQ(messageTexts(), QStringList{s("Sorry, no printer is selected as default. Please set a default "
                                                    "printer in your system preferences and try again.")});
        } else {
            EXPECT_TRUE(messageTexts().isEmpty());
        }
        EXPECT_TRUE(m_printer.inner.documents.empty());
        EXPECT_EQ(engine::prefs->lines(), before);
        EXPECT_FALSE(QFile::exists(engine::prefsFilePath()));
        click("drawbox");
    }
}

// Tags that were never printed (the first document refused, or its file not written) are not remembered as the last
// ones printed: after the warning the cutting-box choice and rows 41 to 50 are as before, in memory and in the
// settings file, as for a cancel. When the first of two copies was printed, its rows are remembered.
TEST_F(TagsDlogTest, TagsNeverPrintedAreNotRemembered)
{
    const QString oldRow = s("OLD ROW 99999\t5-Digit\t\t9");
    for (const int printedCopies : {0, 1}) {
        for (const bool refused : {true, false}) {
            if (printedCopies == 1 && refused)
                continue;
            SCOPED_TRACE(std::to_string(printedCopies) + (refused ? " refused" : " not written"));
            engine::prefs->setLine(engine::prefLastTags + 4, oldRow);
            ASSERT_TRUE(engine::prefs->save(engine::prefsFilePath()));
            showForCategory("103");
            fillRow(1, s("SPRINGFIELD IL 62704"), "5-Digit", s("42"));
            click("drawbox");
            const QStringList before = engine::prefs->lines();
            testsupport::messages().boxes.clear();
            m_printer.inner.documents.clear();
            m_printer.inner.refuseDocuments = refused;
            m_printer.inner.failEnds = !refused && printedCopies == 0;
            m_printer.failSecondEnd = printedCopies == 1;
            m_printer.inner.dialogAnswers = {{platform::PrintDialogResult::Outcome::Confirmed, 2}};
            click("printBtn");
            EXPECT_EQ(messageTexts(),
                      QStringList{s("The printer did not accept the document. Please check the printer and try again.")});
            EXPECT_EQ(m_printer.inner.documents.size(), std::size_t(printedCopies));
            if (printedCopies == 0) {
                EXPECT_EQ(engine::prefs->lines(), before);
                EXPECT_EQ(savedLines().value(engine::prefDrawbox), s("f"));
                EXPECT_EQ(lastTags(savedLines()), lastTags(before));
            } else {
                EXPECT_EQ(engine::prefs->line(engine::prefDrawbox), s("t"));
                EXPECT_EQ(engine::prefs->line(engine::prefLastTags), s("SPRINGFIELD IL 62704\t5-Digit\t\t42"));
                EXPECT_EQ(lastTags(savedLines()), lastTags(engine::prefs->lines()));
            }
            m_printer.inner.refuseDocuments = false;
            m_printer.inner.failEnds = false;
            m_printer.failSecondEnd = false;
            click("drawbox");
            rowBox<QLineEdit>("dest", 1)->clear();
            rowBox<QLineEdit>("tray", 1)->clear();
        }
    }
}

// The paper may change in the print dialog, so the page of tags is judged on the page the printer prints on once the
// dialog is confirmed. Letter in landscape (11 by 8.5 inches) and A5 (5.83 by 8.27) cannot hold the five rows of tags
// (10 inches down from 0.5 inch) or the two columns (0.75 to 7.75 inches across): a warning says what the tags need,
// nothing is printed and nothing is saved, as when the dialog is cancelled. Legal in portrait holds them.
TEST_F(TagsDlogTest, PageThatCannotHoldTheTagsPrintsNothing)
{
    const QString message = s("The tags do not fit on the page in use, which is %1 by %2 inches. Tags need a portrait "
                              "page of at least 8.25 by 11 inches, such as Letter or A4. Please choose one in Page "
                              "Setup or in the print dialog.");
    const QMarginsF quarter(0.25, 0.25, 0.25, 0.25);
    const struct
    {
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        QString warning; // "" when the tags print
    } cases[] = {
        {QPageSize::Letter, QPageLayout::Landscape, message.arg(s("11"), s("8.5"))},
        {QPageSize::A5, QPageLayout::Portrait, message.arg(s("5.83"), s("8.27"))},
        {QPageSize::Legal, QPageLayout::Portrait, QString()},
    };
    showForCategory("103");
    for (int n = 1; n <= 10; ++n)
        fillRow(n, QStringLiteral("SPRINGFIELD IL 627%1").arg(n, 2, 10, QLatin1Char('0')), "5-Digit",
                QString::number(40 + n));
    click("drawbox");
    for (const auto &c : cases) {
        testsupport::messages().boxes.clear();
        m_printer.inner.layout = QPageLayout(QPageSize(c.paper), c.orientation, quarter, QPageLayout::Inch);
        m_printer.inner.dialogAnswers = {{platform::PrintDialogResult::Outcome::Confirmed, 2}};
        const QStringList before = engine::prefs->lines();
        click("printBtn");
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(messageTexts().isEmpty());
            EXPECT_EQ(m_printer.inner.documents.size(), 2u);
            EXPECT_EQ(engine::prefs->line(engine::prefDrawbox), s("t"));
            EXPECT_TRUE(QFile::exists(engine::prefsFilePath()));
            continue;
        }
        EXPECT_EQ(messageTexts(), QStringList{c.warning});
        EXPECT_EQ(testsupport::messages().boxes[0].kind, platform::MessageKind::Warning);
        EXPECT_TRUE(m_printer.inner.documents.empty());
        EXPECT_TRUE(m_printer.inner.selectionRequests.empty());
        EXPECT_EQ(engine::prefs->lines(), before);
        EXPECT_FALSE(QFile::exists(engine::prefsFilePath()));
    }
}

// Showing restores the remembered rows; a remembered level missing from the category's list stays unselected.
// Clear empties the boxes and leaves the settings, so the rows come back on the next showing.
TEST_F(TagsDlogTest, RememberedRowsAndClear)
{
    engine::prefs->setLine(engine::prefLastTags, s("SPRINGFIELD IL 62704\tCarrier Rte - Basic\tC001\t42"));
    engine::prefs->setLine(engine::prefLastTags + 3, s("HUB 60601\tSingle-Piece\t\t7"));
    showForCategory("103");
    EXPECT_EQ(rowBox<QLineEdit>("dest", 1)->text(), s("SPRINGFIELD IL 62704"));
    EXPECT_EQ(rowBox<QComboBox>("contents", 1)->currentText(), s("Carrier Rte - Basic"));
    EXPECT_TRUE(rowBox("second", 1)->isEnabled());
    EXPECT_EQ(rowBox<QLineEdit>("second", 1)->text(), s("C001"));
    EXPECT_EQ(rowBox<QLineEdit>("tray", 1)->text(), s("42"));
    EXPECT_EQ(rowBox<QComboBox>("contents", 4)->currentIndex(), -1);
    EXPECT_EQ(rowBox<QLineEdit>("dest", 4)->text(), s("HUB 60601"));
    EXPECT_TRUE(find("printBtn")->isEnabled());

    const QStringList before = engine::prefs->lines();
    QTest::keyClick(&m_dialog, Qt::Key_Escape); // presses Clear
    EXPECT_TRUE(m_dialog.isVisible());
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(rowBox<QLineEdit>("dest", n)->text(), QString()) << n;
        EXPECT_EQ(rowBox<QComboBox>("contents", n)->currentIndex(), -1) << n;
        EXPECT_FALSE(rowBox("second", n)->isEnabled()) << n;
        EXPECT_EQ(rowBox<QLineEdit>("tray", n)->text(), QString()) << n;
    }
    EXPECT_FALSE(find("printBtn")->isEnabled());
    EXPECT_EQ(m_dialog.focusWidget(), rowBox("dest", 1));
    EXPECT_EQ(engine::prefs->lines(), before);

    type("dest", 2, s("TYPED 12345"));
    showTags();
    EXPECT_EQ(rowBox<QLineEdit>("dest", 1)->text(), s("SPRINGFIELD IL 62704"));
    EXPECT_EQ(rowBox<QLineEdit>("dest", 2)->text(), s("TYPED 12345")); // kept, without a level
    EXPECT_EQ(rowBox<QComboBox>("contents", 2)->currentIndex(), -1);
}

// Close saves line 25 and ends with 1; Back ends with 4 and the close box with 2, saving nothing.
TEST_F(TagsDlogTest, CloseBackAndTheCloseBox)
{
    const struct
    {
        const char *how;
        int result;
    } endings[] = {{"backBtn", 4}, {"", 2}, {"CloseBtn", 1}};
    for (const auto &ending : endings) {
        showForCategory("103");
        click("drawbox");
        ASSERT_TRUE(find<QCheckBox>("drawbox")->isChecked());
        if (*ending.how)
            click(ending.how);
        else
            m_dialog.close();
        EXPECT_EQ(m_dialog.result(), ending.result) << ending.how;
        EXPECT_FALSE(m_dialog.isVisible());
        if (ending.result == 1) {
            EXPECT_EQ(engine::prefs->line(engine::prefDrawbox), s("t"));
            EXPECT_EQ(savedLines().value(engine::prefDrawbox), s("t"));
        } else {
            EXPECT_EQ(engine::prefs->line(engine::prefDrawbox), s("f")) << ending.how;
            EXPECT_FALSE(QFile::exists(engine::prefsFilePath())) << ending.how;
        }
    }
    showTags();
    EXPECT_TRUE(find<QCheckBox>("drawbox")->isChecked()); // line 25 "t" shown as checked
}

// One full page printed from the dialog through Qt's printer to PDF at 600 dpi and rendered back with pdftoppm:
// every tag's barcode, cut from its place, scans to exactly its 24 digits (ZIP, CIN 542 and processing digit 1 of
// category 103 at "5-Digit", the Mailer ID, the tray number in 8 digits, and 1).
TEST_F(TagsDlogTest, FullPagePrintedToPdfScans)
{
    TARNWICK_REQUIRE_PDFTOPPM();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(s("tags.pdf"));
    testsupport::PdfPrinter printer(pdf, 600);
    platform::setPrinter(&printer);

    showForCategory("103");
    for (int n = 1; n <= 10; ++n)
        fillRow(n, QStringLiteral("SPRINGFIELD IL 627%1").arg(n, 2, 10, QLatin1Char('0')), "5-Digit",
                QString::number(40 + n));
    click("drawbox");
    click("printBtn");
    ASSERT_TRUE(messageTexts().isEmpty());

    for (int n = 1; n <= 10; ++n) {
        const double left = n % 2 == 1 ? 58 : 310;
        const double top = 36 + (n - 1) / 2 * 144;
        const QRect tag(qRound((left - 4) * 600 / 72), qRound(top * 600 / 72), 252 * 600 / 72, 144 * 600 / 72);
        const QImage image = testsupport::renderPdfPage(pdf, 1, 600, tag);
        ASSERT_FALSE(image.isNull()) << n;
        const testsupport::ScanResult scan = testsupport::scanBarcode(image);
        ASSERT_TRUE(scan.found) << "tag " << n;
        const QString zip = QStringLiteral("627%1").arg(n, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(scan.text,
                  zip + s("542") + s("1") + s("123456") + QString::number(40 + n).rightJustified(8, u'0') + s("1"))
            << "tag " << n;
    }
    if (qEnvironmentVariableIsSet("TARNWICK_KEEP_PAGES"))
        testsupport::renderPdfPage(pdf, 1, 100).save(qEnvironmentVariable("TARNWICK_KEEP_PAGES") + s("/tagpage.png"));
}
