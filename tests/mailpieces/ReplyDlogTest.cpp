// The real reply-mail form, offscreen, driven by typing and clicks: its components and texts, the letters and
// drawing it shows, digit boxes under pasted text, Escape, the option rules, what closing stores and saves, and
// printing through a scripted printer and through Qt to a PDF page read back as pixels.
#include "mailpieces/ReplyDlog.h"
#include "engine/AppGlobals.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "platform/PrintFonts.h"
#include "platform/PrintJob.h"
#include "platform/SettingsSave.h"
#include "support/BarcodeScan.h"
#include "support/ScriptedPrinter.h"
#include "support/TestSupport.h"

#include "PrintoutTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using mailpieces::ReplyMailRules;
using mailpieces::TreplyDlog;
using testsupport::s;

namespace {

// A point length in dots at a resolution: the factor in single precision, as the printer layer holds it, and the
// nearest whole dot, halves to the even one.
int dots(double points, double dotsPerInch)
{
    const float perPoint = float(dotsPerInch / 72.0);
    return int(std::nearbyint(points * double(perPoint)));
}

class ReplyDlogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(m_home.prefsDir());
        QStringList lines(engine::prefsMinLines, QString());
        using namespace engine;
        lines[prefMailerID] = s("");
        lines[prefIVTracking] = s("f");
        lines[prefBallot] = s("f");
        lines[prefReplyType] = s("0");
        lines[prefReplySerial] = s("");
        lines[prefMIDbased] = s("f");
        engine::prefs = std::make_unique<engine::SettingsStore>(lines);
        engine::mainCaption = s("Tarnwick Version 4.1.2 - Updated 2024-05-01");
        testsupport::messages().boxes.clear();
        platform::setPrinter(&m_printer);
    }

    void TearDown() override
    {
        platform::setPrinter(nullptr);
        engine::prefs.reset();
    }

    template <class W = QWidget> W *find(const char *name)
    {
        W *widget = m_dialog.findChild<W *>(s(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLineEdit *box(const char *name) { return find<QLineEdit>(name); }
    QString text(const char *name) { return box(name)->text(); }

    void click(const char *name)
    {
        QAbstractButton *b = find<QAbstractButton>(name);
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    }
    void type(const char *name, const char *keys) { QTest::keyClicks(box(name), s(keys)); }

    void showWithTag1()
    {
        m_dialog.setTag(1);
        m_dialog.show();
        ASSERT_EQ(m_dialog.tag(), 0);
    }

    QStringList savedLines() const
    {
        return engine::SettingsStore::parse(testsupport::readFile(engine::prefsFilePath()));
    }

    std::vector<testsupport::RecordingMessages::Box> &boxes() { return testsupport::messages().boxes; }

    testsupport::TempHome m_home;
    testsupport::ScriptedPrinter m_printer;
    TreplyDlog m_dialog;
};

} // namespace

TEST_F(ReplyDlogTest, ComponentsCarryTheirNamesAndExactTexts)
{
    EXPECT_EQ(m_dialog.windowTitle(), s("Create a Single Reply Mail Barcode"));
    showWithTag1();
    EXPECT_EQ(m_dialog.windowTitle(), s("Tarnwick Version 4.1.2 - Updated 2024-05-01 - Reply Mail Barcodes"));
    EXPECT_EQ(m_dialog.size(), QSize(700, 500));
    EXPECT_NE(find<QScrollArea>("VertScrollBox1"), nullptr);
    EXPECT_FALSE(find<QFrame>("outerScrollBarRect")->isVisible());

    const struct
    {
        const char *name;
        const char *text;
    } texts[] = {
        {"Heading", "Intelligent Mail Barcodes for Reply Mail"},
        {"ReplyType", "What type of reply mail are you sending?"},
        {"BusinessReplyBtn", "Business Reply"},
        {"QualifiedReplyBtn", "Qualified Business Reply"},
        {"PermitReplyBtn", "Permit Reply"},
        {"CourtesyReplyBtn", "Courtesy Reply"},
        {"MeteredReplyBtn", "Metered Reply"},
        {"ivTracking", "Check if you are using Informed Visibility tracking."},
        {"MIDbased", "Check if you want USPS to identify your reply mail by Mailer ID, instead of zip+4. "
                     "(\"MID-based IMB option\")  "},
        {"ballot", "Check if this is election ballot return mail."},
        {"ZipLabel", "Enter your 9-digit zip code:"},
        {"DashLabel", "-"},
        {"Label1", "Enter your 2-digit delivery-point code:"},
        {"MidLabel", "Enter your USPS Mailer ID (optional):"},
        {"Label3", "Enter a serial number (optional):"},
        {"SequenceLabel", "Here are the letters that represent your barcode:"},
        {"servicetypecode", "USPS Service Type ID code within barcode: "},
        {"barcodeLabel", "Here is what the barcode looks like:"},
        {"copyinfo", "To apply the barcode to your document,  copy the set of 65 letters in the box above and paste "
                     "them into your document. Then, in your document, change their font to Vestrin12, set at 12 pt."},
        {"clearBtn", "Clear"},
        {"HelpBtn", "Get Help"},
        {"CloseBtn", "Close"},
        {"printBtn", "Print Barcode"},
    };
    for (const auto &t : texts) {
        QWidget *w = find(t.name);
        ASSERT_NE(w, nullptr) << t.name;
        QString shown;
        if (auto *l = qobject_cast<QLabel *>(w))
            shown = l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            shown = b->text();
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            shown = g->title();
        EXPECT_EQ(shown, s(t.text)) << t.name;
    }
    EXPECT_EQ(find<QLabel>("Heading")->font().pixelSize(), 16);

    const struct
    {
        const char *name;
        int maxLength;
    } lengths[] = {{"Zip", 5}, {"zip4", 4}, {"dp", 2}, {"mailerID", 9}, {"serial", 9}};
    for (const auto &l : lengths) {
        EXPECT_EQ(box(l.name)->maxLength(), l.maxLength) << l.name;
        EXPECT_TRUE(box(l.name)->text().isEmpty()) << l.name;
    }

    QLineEdit *letters = box("barcode");
    EXPECT_TRUE(letters->isReadOnly());
    EXPECT_FALSE(letters->isEnabled());
    EXPECT_EQ(letters->width(), 510);
    EXPECT_EQ(letters->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    // The letters are set in "Arial Narrow", drawn with the family it is mapped to on this machine.
    EXPECT_EQ(letters->font().family(), s("Arial Narrow"));
    for (const platform::FontMapping &m : platform::mapPrintFonts()) {
        if (m.family == s("Arial Narrow")) {
            EXPECT_EQ(QFontInfo(letters->font()).family(), m.drawnWith);
        }
    }
    EXPECT_EQ(find<QLabel>("barcodecanvas")->size(), QSize(296, 21));
    EXPECT_EQ(find<QLabel>("copyinfo")->size(), QSize(401, 55));
    EXPECT_FALSE(find<QPushButton>("printBtn")->isEnabled());
    // Business Reply from the settings: no delivery point asked for.
    EXPECT_TRUE(find<QRadioButton>("BusinessReplyBtn")->isChecked());
    EXPECT_FALSE(box("dp")->isEnabled());
    EXPECT_EQ(m_dialog.focusWidget(), box("Zip"));
}

// Typed key by key, a Business Reply barcode appears with the last ZIP+4 digit: the letters of the rules for the
// same entries, the Service Type ID, the drawing of those letters, and the print button.
TEST_F(ReplyDlogTest, TypedEntriesShowTheLettersDrawingAndServiceType)
{
    showWithTag1();
    type("Zip", "20260");
    type("zip4", "123");
    EXPECT_TRUE(text("barcode").isEmpty());
    EXPECT_FALSE(find<QPushButton>("printBtn")->isEnabled());
    type("zip4", "4");

    ReplyMailRules expected;
    expected.type(ReplyMailRules::Zip, s("20260"));
    expected.type(ReplyMailRules::zip4, s("1234"));
    ASSERT_EQ(expected.barcode().size(), 65);
    EXPECT_EQ(text("barcode"), expected.barcode());
    EXPECT_TRUE(box("barcode")->isEnabled());
    EXPECT_EQ(find<QLabel>("servicetypecode")->text(), s("USPS Service Type ID code within barcode: 708"));
    EXPECT_TRUE(find<QPushButton>("printBtn")->isEnabled());

    // Bar i stands at x = 10 + 4 (i - 1): navy from row 8 to 11 for every letter, from row 5 for ascending ones.
    const QImage drawing = find<QLabel>("barcodecanvas")->pixmap().toImage();
    ASSERT_EQ(drawing.size(), QSize(296, 21));
    const QString letters = text("barcode");
    for (int i = 0; i < 65; ++i) {
        const int x = 10 + 4 * i;
        EXPECT_EQ(drawing.pixel(x, 10), qRgb(0, 0, 0x80)) << i;
        const bool rises = letters.at(i) == u'F' || letters.at(i) == u'A';
        EXPECT_EQ(qAlpha(drawing.pixel(x, 6)), rises ? 255 : 0) << i;
        EXPECT_EQ(qAlpha(drawing.pixel(x + 2, 10)), 0) << i;
    }

    // Permit Reply clears the ZIP boxes and asks for the delivery point too.
    click("PermitReplyBtn");
    EXPECT_TRUE(box("dp")->isEnabled());
    EXPECT_TRUE(text("Zip").isEmpty() && text("zip4").isEmpty() && text("barcode").isEmpty());
    type("Zip", "20260");
    type("zip4", "1234");
    type("dp", "0");
    EXPECT_TRUE(text("barcode").isEmpty());
    type("dp", "1");
    expected.setReplyType(ReplyMailRules::PermitReply);
    expected.type(ReplyMailRules::Zip, s("20260"));
    expected.type(ReplyMailRules::zip4, s("1234"));
    expected.type(ReplyMailRules::dp, s("01"));
    EXPECT_EQ(text("barcode"), expected.barcode());
    EXPECT_NE(text("barcode"), s(""));

    // Back to Business Reply: the delivery point is emptied and disabled with the ZIP boxes and letters.
    click("BusinessReplyBtn");
    EXPECT_TRUE(text("dp").isEmpty() && text("Zip").isEmpty() && text("barcode").isEmpty());
    EXPECT_FALSE(box("dp")->isEnabled());
    EXPECT_EQ(qAlpha(find<QLabel>("barcodecanvas")->pixmap().toImage().pixel(10, 10)), 0);
}

// Whatever is typed or pasted, a box holds only digits, no more than its length, and the same text as the rules.
TEST_F(ReplyDlogTest, PastedLettersLeaveOnlyDigits)
{
    showWithTag1();
    click("PermitReplyBtn"); // the delivery-point box takes text too
    const struct
    {
        const char *box;
        const char *pasted;
        const char *kept;
    } cases[] = {
        {"Zip", "20260 Washington", "20260"},     {"zip4", "1234-ABCD", "1234"}, {"dp", "01x", "01"},
        {"mailerID", "123456 is mine", "123456"}, {"serial", "12a3b4c", "1234"}, {"Zip", "no digits at all", ""},
    };
    for (const auto &c : cases) {
        QLineEdit *edit = box(c.box);
        edit->clear();
        QGuiApplication::clipboard()->setText(s(c.pasted));
        edit->setFocus();
        QTest::keySequence(edit, QKeySequence::Paste);
        EXPECT_EQ(edit->text(), s(c.kept)) << c.box << " " << c.pasted;
    }
    // A long paste of letters and digits into every box.
    QString junk;
    for (int i = 0; i < 5000; ++i)
        junk += QLatin1Char("9aZ-%"[i % 5]);
    QGuiApplication::clipboard()->setText(junk);
    for (const char *name : {"Zip", "zip4", "mailerID", "serial"}) {
        QLineEdit *edit = box(name);
        edit->selectAll();
        QTest::keySequence(edit, QKeySequence::Paste);
        EXPECT_LE(edit->text().size(), edit->maxLength()) << name;
        EXPECT_EQ(edit->text().count(u'9'), edit->text().size()) << name;
    }
    const ReplyMailRules &rules = m_dialog.rules();
    EXPECT_EQ(text("Zip"), rules.text(ReplyMailRules::Zip));
    EXPECT_EQ(text("mailerID"), rules.text(ReplyMailRules::mailerID));
    EXPECT_EQ(text("serial"), rules.text(ReplyMailRules::serial));
    // The Mailer ID box's text is line 9 at once, in memory.
    EXPECT_EQ(engine::prefs->line(engine::prefMailerID), text("mailerID"));
}

TEST_F(ReplyDlogTest, EscapeClearsTheFieldsAndKeepsTheDialogOpen)
{
    showWithTag1();
    click("ivTracking");
    type("mailerID", "123456");
    type("serial", "42");
    type("Zip", "20260");
    type("zip4", "1234");
    ASSERT_FALSE(text("barcode").isEmpty());

    QTest::keyClick(box("zip4"), Qt::Key_Escape);
    EXPECT_TRUE(m_dialog.isVisible());
    EXPECT_EQ(m_dialog.result(), 0);
    EXPECT_TRUE(text("Zip").isEmpty() && text("zip4").isEmpty() && text("barcode").isEmpty());
    EXPECT_FALSE(find<QPushButton>("printBtn")->isEnabled());
    EXPECT_EQ(find<QLabel>("servicetypecode")->text(), s("USPS Service Type ID code within barcode: "));
    EXPECT_EQ(text("mailerID"), s("123456"));
    EXPECT_EQ(text("serial"), s("42"));
    EXPECT_TRUE(find<QCheckBox>("ivTracking")->isChecked());
    EXPECT_EQ(m_dialog.focusWidget(), box("Zip"));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ReplyDlogTest, OptionRulesThroughClicks)
{
    showWithTag1();
    auto *ivTracking = find<QCheckBox>("ivTracking");
    auto *midBased = find<QCheckBox>("MIDbased");
    auto *ballot = find<QCheckBox>("ballot");
    auto *midLabel = find<QLabel>("MidLabel");
    type("Zip", "20260");
    type("zip4", "1234");
    ASSERT_FALSE(text("barcode").isEmpty());

    // MID-based needs a Mailer ID.
    click("MIDbased");
    EXPECT_TRUE(midBased->isChecked());
    EXPECT_EQ(midLabel->text(), s("Enter your USPS Mailer ID (required):"));
    EXPECT_TRUE(text("barcode").isEmpty());
    EXPECT_FALSE(find<QPushButton>("printBtn")->isEnabled());
    type("mailerID", "123456");
    EXPECT_EQ(text("barcode").size(), 65);

    // A ballot: tracking on, MID-based off and disabled, the label back to optional.
    click("ballot");
    EXPECT_TRUE(ballot->isChecked());
    EXPECT_TRUE(ivTracking->isChecked());
    EXPECT_FALSE(midBased->isChecked());
    EXPECT_FALSE(midBased->isEnabled());
    EXPECT_EQ(midLabel->text(), s("Enter your USPS Mailer ID (optional):"));
    click("MIDbased"); // disabled: nothing happens
    EXPECT_FALSE(midBased->isChecked());

    // No tracking: no ballot either, and MID-based may be chosen again.
    click("ivTracking");
    EXPECT_FALSE(ivTracking->isChecked());
    EXPECT_FALSE(ballot->isChecked());
    EXPECT_TRUE(midBased->isEnabled());
    EXPECT_EQ(text("barcode").size(), 65);
}

// A 9-digit Mailer ID typed while the serial is longer than six digits: the warning, the serial's last six digits,
// and a box of six until the Mailer ID is shorter again.
TEST_F(ReplyDlogTest, NineDigitMailerIdCutsTheSerialBox)
{
    showWithTag1();
    type("serial", "1234567");
    type("mailerID", "91234567");
    EXPECT_TRUE(boxes().empty());
    type("mailerID", "8");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes().front().kind, platform::MessageKind::Warning);
    EXPECT_EQ(boxes().front().text,
              s("For a Mailer ID with 9 digits, the serial number cannot have more than 6 digits"));
    EXPECT_EQ(text("serial"), s("234567"));
    EXPECT_EQ(box("serial")->maxLength(), 6);
    type("serial", "9");
    EXPECT_EQ(text("serial"), s("234567"));
    QTest::keyClick(box("mailerID"), Qt::Key_Backspace);
    EXPECT_EQ(box("serial")->maxLength(), 9);
}

// Shown with tag 1 the dialog loads the six lines; closing however it closes stores them and saves the list.
TEST_F(ReplyDlogTest, ClosingStoresTheSixLinesAndSaves)
{
    using namespace engine;
    prefs->setLine(prefMailerID, s("123456"));
    prefs->setLine(prefReplySerial, s("77"));
    prefs->setLine(prefReplyType, s("3"));
    prefs->setLine(prefIVTracking, s("t"));
    prefs->setLine(prefMIDbased, s("t"));
    prefs->setLine(prefBallot, s("f"));
    showWithTag1();
    EXPECT_EQ(text("mailerID"), s("123456"));
    EXPECT_EQ(text("serial"), s("77"));
    EXPECT_TRUE(find<QRadioButton>("CourtesyReplyBtn")->isChecked());
    EXPECT_TRUE(box("dp")->isEnabled());
    EXPECT_TRUE(find<QCheckBox>("ivTracking")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("MIDbased")->isChecked());
    EXPECT_EQ(find<QLabel>("MidLabel")->text(), s("Enter your USPS Mailer ID (required):"));
    EXPECT_FALSE(find<QCheckBox>("ballot")->isChecked());

    click("MeteredReplyBtn");
    click("ballot");
    type("mailerID", "9"); // now 7 digits: stored as typed, valid or not
    type("serial", "8");
    click("CloseBtn");
    EXPECT_FALSE(m_dialog.isVisible());
    EXPECT_EQ(m_dialog.result(), 1);
    QStringList saved = savedLines();
    ASSERT_GE(saved.size(), prefsMinLines);
    EXPECT_EQ(saved[prefMailerID], s("1234569"));
    EXPECT_EQ(saved[prefReplySerial], s("778"));
    EXPECT_EQ(saved[prefReplyType], s("4"));
    EXPECT_EQ(saved[prefIVTracking], s("t"));
    EXPECT_EQ(saved[prefMIDbased], s("f"));
    EXPECT_EQ(saved[prefBallot], s("t"));

    // Shown again without tag 1, the ZIP boxes keep what they held; with tag 1 they start empty.
    m_dialog.show();
    type("Zip", "20260");
    m_dialog.close(); // the close box: result 2, saved all the same
    EXPECT_EQ(m_dialog.result(), 2);
    EXPECT_EQ(savedLines()[prefReplyType], s("4"));
    m_dialog.show();
    EXPECT_EQ(text("Zip"), s("20260"));
    m_dialog.close();
    showWithTag1();
    EXPECT_TRUE(text("Zip").isEmpty());
    EXPECT_TRUE(boxes().empty());
    m_dialog.close();
}

TEST_F(ReplyDlogTest, AFailedSaveAtCloseWarnsAndKeepsTheChoicesInMemory)
{
    showWithTag1();
    type("mailerID", "123456");
    testsupport::makeUnwritableFolder(m_home.prefsDir());
    click("CloseBtn");
    testsupport::restoreWritableFolder(m_home.prefsDir());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes().front().kind, platform::MessageKind::Warning);
    EXPECT_EQ(boxes().front().text,
              s("Sorry, Tarnwick could not save its settings to ") + engine::prefsFilePath() +
                  s(". Your reply mail entries stay in use until you quit Tarnwick, but they will not be remembered "
                    "the next time you start it."));
    EXPECT_EQ(engine::prefs->line(engine::prefMailerID), s("123456"));
    EXPECT_EQ(m_dialog.result(), 1);
}

TEST_F(ReplyDlogTest, GetHelpOpensTheReplyPage)
{
    static testsupport::RecordingUrlOpener opener; // stays installed: it only records
    platform::setUrlOpener(&opener);
    engine::helpDir = s("/Applications/Tarnwick.app/Contents/Resources/help/");
    showWithTag1();
    click("HelpBtn");
    EXPECT_EQ(opener.opened, QStringList{s("/Applications/Tarnwick.app/Contents/Resources/help/reply.html")});
}

// The print button through a scripted printer: each copy its own document, no printer or a cancel prints nothing,
// a refused document warns and gives the pointer back.
TEST_F(ReplyDlogTest, PrintingCopiesNoPrinterCancelAndFailure)
{
    using Outcome = platform::PrintDialogResult::Outcome;
    showWithTag1();
    type("Zip", "20260");
    type("zip4", "1234");
    ASSERT_TRUE(find<QPushButton>("printBtn")->isEnabled());

    m_printer.dialogAnswers = {{Outcome::Confirmed, 3}};
    click("printBtn");
    ASSERT_EQ(m_printer.dialogRequests.size(), 1u);
    EXPECT_EQ(m_printer.dialogRequests[0].fromPage, 1);
    EXPECT_EQ(m_printer.dialogRequests[0].toPage, 1);
    EXPECT_EQ(m_printer.dialogRequests[0].copies, 1);
    ASSERT_EQ(m_printer.documents.size(), 3u);
    // At 600 dpi with 1-inch margins, the first bar one inch in from the printable area's corner, the centre line
    // one inch down: black there on every copy.
    for (const auto &d : m_printer.documents) {
        EXPECT_EQ(d.title, s("Print Reply Barcode"));
        EXPECT_EQ(d.page.pixel(600, 600), qRgb(0, 0, 0));
        EXPECT_EQ(d.page.pixel(613, 600), qRgb(255, 255, 255));
    }
    EXPECT_TRUE(boxes().empty());

    m_printer.documents.clear();
    m_printer.dialogAnswers = {{Outcome::NoPrinter, 0}};
    click("printBtn");
    EXPECT_TRUE(m_printer.documents.empty());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes().front().text, s("Sorry, no printer is selected as default. Please set a default printer in "
                                      "your system preferences and try again."));
    EXPECT_TRUE(m_dialog.isVisible());

    boxes().clear();
    m_printer.dialogAnswers = {{Outcome::Cancelled, 0}};
    click("printBtn");
    EXPECT_TRUE(m_printer.documents.empty());
    EXPECT_TRUE(boxes().empty());

    m_printer.dialogAnswers = {{Outcome::Confirmed, 2}};
    m_printer.refuseDocuments = true;
    click("printBtn");
    EXPECT_TRUE(m_printer.documents.empty());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes().front().text, platform::printFailedMessage());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The barcode reaches 3.9 inches across (65 bars 3.25 pt apart from an inch in, 1.4 pt thick: 280.7 pt) and 1.07
// inches down (an inch and 5.256 pt) from the corner of the area the printer prints on. A 4 by 6 inch card upright, on
// a printer that leaves a quarter inch at each edge, has 3.5 inches across: the barcode would lose its last bars, so
// a warning says so and nothing is printed. Across, or on Letter, it prints.
TEST_F(ReplyDlogTest, PageTooNarrowForTheBarcodePrintsNothing)
{
    using Outcome = platform::PrintDialogResult::Outcome;
    showWithTag1();
    type("Zip", "20260");
    type("zip4", "1234");
    const QPageSize card(QSizeF(4, 6), QPageSize::Inch, s("Card"));
    const struct
    {
        QPageSize paper;
        QPageLayout::Orientation orientation;
        QString warning; // "" when it prints
    } cases[] = {
        {card, QPageLayout::Portrait,
         s("The barcode does not fit on the page in use, which is 4 by 6 inches: it needs 3.9 by 1.07 inches of the "
           "area the printer prints on, and this page has 3.5 by 5.5. Please choose a larger page in Page Setup or in "
           "the print dialog.")},
        {card, QPageLayout::Landscape, QString()},
        {QPageSize(QPageSize::Letter), QPageLayout::Portrait, QString()},
    };
    for (const auto &c : cases) {
        boxes().clear();
        m_printer.documents.clear();
        m_printer.layout = QPageLayout(c.paper, c.orientation, QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
        m_printer.dialogAnswers = {{Outcome::Confirmed, 1}};
        click("printBtn");
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(boxes().empty());
            EXPECT_EQ(m_printer.documents.size(), 1u);
            continue;
        }
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes().front().text, c.warning);
        EXPECT_EQ(boxes().front().kind, platform::MessageKind::Warning);
        EXPECT_TRUE(m_printer.documents.empty());
    }
}

// Printed through Qt to a PDF page at 600 dpi and rendered by poppler, each bar stands at its place: one inch from
// the printable area's corner plus 3.25 pt per bar, the centre line one inch down, full bars 5.256 pt above and
// below it, half bars 1.764 pt, the tracker 1.692 pt above.
TEST_F(ReplyDlogTest, PrintedBarsStandAtTheirPlacesOnThePdfPage)
{
    TARNWICK_REQUIRE_PDFTOPPM();
    showWithTag1();
    type("Zip", "20260");
    type("zip4", "1234");
    const QString letters = text("barcode");
    ASSERT_EQ(letters.size(), 65);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(s("reply.pdf"));
    constexpr int dpi = 600;
    testsupport::PdfPrinter printer(pdf, dpi);
    platform::setPrinter(&printer);
    click("printBtn");
    platform::setPrinter(&m_printer);
    ASSERT_TRUE(boxes().empty());

    const QPointF offset = printer.printableOffset();
    const int originX = dots(offset.x(), dpi), originY = dots(offset.y(), dpi);
    const QImage page = testsupport::renderPdfPage(pdf, 1, dpi, QRect(0, 0, 2600, 1000));
    ASSERT_FALSE(page.isNull());
    if (qEnvironmentVariableIsSet("TARNWICK_KEEP_PAGES"))
        page.save(qEnvironmentVariable("TARNWICK_KEEP_PAGES") + s("/reply-print.png"));
    const auto ink = [&](int x, int y) { return qGray(page.pixel(x, y)) < 128; };

    const int y0 = originY + dots(72, dpi);
    const int full = dots(5.256, dpi), half = dots(1.764, dpi), tracker = dots(1.692, dpi);
    for (int i = 0; i < 65; ++i) {
        const int x = originX + dots(72, dpi) + dots(i * 3.25, dpi);
        int above = full, below = full;
        switch (letters.at(i).unicode()) {
        case u'A':
            below = half;
            break;
        case u'D':
            above = half;
            break;
        case u'T':
            above = tracker, below = half;
            break;
        default:
            break;
        }
        // The ink in the bar's column runs from y0 - above to y0 + below, give or take the renderer's edge pixel.
        int top = -1, bottom = -1;
        for (int y = 0; y < page.height(); ++y) {
            if (ink(x, y)) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
        EXPECT_NEAR(top, y0 - above, 1) << "bar " << i + 1 << " " << letters.at(i).toLatin1();
        EXPECT_NEAR(bottom + 1, y0 + below, 1) << "bar " << i + 1 << " " << letters.at(i).toLatin1();
        // Bars are 1.4 pt (12 dots) wide: ink 5 dots either side of the centre column, none 8 dots away.
        EXPECT_TRUE(ink(x - 5, y0) && ink(x + 5, y0)) << "bar " << i + 1;
        EXPECT_FALSE(ink(x - 8, y0) || ink(x + 8, y0)) << "bar " << i + 1;
    }
    // Nothing else on the page's corner.
    EXPECT_FALSE(ink(originX + dots(60, dpi), y0));
    EXPECT_FALSE(ink(originX + dots(72 + 65 * 3.25, dpi), y0));
}

// A look at the form: set TARNWICK_KEEP_PAGES to a folder to keep a picture of it with a barcode shown.
TEST_F(ReplyDlogTest, PictureOfTheForm)
{
    showWithTag1();
    click("PermitReplyBtn");
    type("Zip", "20260");
    type("zip4", "1234");
    type("dp", "01");
    type("mailerID", "123456");
    EXPECT_EQ(text("barcode").size(), 65);
    const QImage picture = m_dialog.grab().toImage();
    EXPECT_EQ(picture.size(), QSize(700, 500) * picture.devicePixelRatio());
    if (qEnvironmentVariableIsSet("TARNWICK_KEEP_PAGES"))
        picture.save(qEnvironmentVariable("TARNWICK_KEEP_PAGES") + s("/reply-form.png"));
}
