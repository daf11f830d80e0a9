#include "mailpieces/PlacardPrintout.h"

#include "mailpieces/PlacardContent.h"
#include "mailpieces/PlacardSortLevels.h"
#include "mailpieces/PrintoutFit.h"
#include "mailpieces/PrintoutFont.h"

#include "PrintoutTestSupport.h"
#include "platform/PrintJob.h"
#include "platform/PrintingHelpers.h"
#include "support/BarcodeScan.h"
#include "support/TestSupport.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

using testsupport::DrawnRect;
using testsupport::DrawnText;
using testsupport::lineBox;
using testsupport::PdfPrinter;
using testsupport::RecordingCanvas;
using testsupport::s;

namespace {

constexpr float dpp600 = 600.0f / 72.0f;
constexpr QRgb black = 0xFF000000;
constexpr QRgb barGrey = 0xFF111111;

mailpieces::PlacardFace sampleFace()
{
    mailpieces::PlacardFace face;
    face.name = s("SPRINGFIELD IL");
    face.zip = s("62704");
    face.contentLine = s("STD LTRS 3D MACH");
    face.companyName = s("MY COMPANY");
    face.cityState = s("CITY ST");
    face.mailerId = s("123456");
    face.containerId = s("1");
    face.memoLines = {s("PALLET 1 OF 4"), s("DOCK 7")};
    return face;
}

RecordingCanvas &drawn(RecordingCanvas &canvas, const mailpieces::PlacardFace &face, float dpp = dpp600,
                       QPointF offset = {})
{
    QPainter painter(&canvas);
    mailpieces::drawPlacardPage(painter, face, dpp, dpp, offset);
    return canvas;
}

QFont fontOf(const RecordingCanvas &canvas, const QString &text)
{
    const std::vector<DrawnText> found = canvas.find(text);
    return found.empty() ? QFont() : found.front().font;
}

// A text's size in pixels as the canvas draws it.
double pixelSize(const RecordingCanvas &canvas, const QFont &font)
{
    return font.pointSizeF() * canvas.logicalDpiY() / 72.0;
}

// The places of a placard at 600 by 600 dpi with no printable-area offset: left edge 600 (72 pt), right edge 4500
// (540 pt), centre 2550; tops name 300, content 540, company 807 (780 + 3.2 pt, clear of the content line), band text
// 930, band bars 960 (83 tall), barcode 1177 (540 tall) from x = 1139 for its 17 symbols, human-readable line 1807,
// rule 1997 (83 tall), memo 3300, 3533.
TEST(PlacardPrintoutTest, PagePositionsAt600Dpi)
{
    RecordingCanvas canvas(600);
    const mailpieces::PlacardFace face = sampleFace();
    drawn(canvas, face);

    const struct
    {
        const char *text;
        double left, top, size;
        bool bold;
    } lines[] = {
        {"SPRINGFIELD IL", 600, 300, 37, false},
        {"STD LTRS 3D MACH", 600, 540, 37, false},
        {"MY COMPANY CITY ST", 600, 807, 12, false},
        {"PALLET 1 OF 4", 600, 3300, 32, false},
        {"DOCK 7", 600, 3533, 32, false},
    };
    for (const auto &line : lines) {
        const QRectF box = lineBox(canvas, s(line.text));
        EXPECT_NEAR(box.left(), line.left, 1) << line.text;
        EXPECT_NEAR(box.top(), line.top, 1) << line.text;
        EXPECT_NEAR(pixelSize(canvas, fontOf(canvas, s(line.text))), line.size * 600 / 72, 0.01) << line.text;
        EXPECT_EQ(fontOf(canvas, s(line.text)).bold(), line.bold) << line.text;
    }
    // The ZIP in 37 pt on the name's line, ending at the right edge.
    const QRectF zip = lineBox(canvas, s("62704"));
    EXPECT_NEAR(zip.right(), 4500, 1);
    EXPECT_NEAR(zip.top(), 300, 1);

    // Bold lines centred on 2550.
    const QRectF band = lineBox(canvas, s("USPS SCAN REQUIRED"));
    EXPECT_NEAR(band.top(), 930, 1);
    EXPECT_NEAR(band.center().x(), 2550, 1);
    EXPECT_TRUE(fontOf(canvas, s("USPS SCAN REQUIRED")).bold());
    EXPECT_NEAR(pixelSize(canvas, fontOf(canvas, s("USPS SCAN REQUIRED"))), 19 * 600 / 72.0, 0.01);
    const QRectF readable = lineBox(canvas, s("99  M  123456  000000000001"));
    EXPECT_NEAR(readable.top(), 1807, 1);
    EXPECT_NEAR(readable.center().x(), 2550, 1);
    EXPECT_NEAR(pixelSize(canvas, fontOf(canvas, s("99  M  123456  000000000001"))), 16 * 600 / 72.0, 0.01);

    // Black: the two band bars 50 dots from the band text, and the rule.
    const std::vector<DrawnRect> rules = canvas.filled(black);
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0].rect.left(), 600);
    EXPECT_EQ(rules[0].rect.top(), 960);
    EXPECT_EQ(rules[0].rect.height(), 83);
    EXPECT_NEAR(rules[0].rect.right(), band.left() - 50, 1);
    EXPECT_EQ(rules[1].rect.top(), 960);
    EXPECT_EQ(rules[1].rect.height(), 83);
    EXPECT_NEAR(rules[1].rect.left(), band.right() + 50, 1);
    EXPECT_EQ(rules[1].rect.right(), 4500);
    EXPECT_EQ(rules[0].rect.right() - 2550, 2550 - rules[1].rect.left()); // symmetric about the centre
    EXPECT_EQ(rules[2].rect, QRectF(600, 1997, 3900, 83));

    // The barcode's bars, dark grey, 540 tall from 1177, the first at 1139.
    const std::vector<DrawnRect> bars = canvas.filled(barGrey);
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars.front().rect.left(), 1139);
    for (const DrawnRect &bar : bars) {
        EXPECT_EQ(bar.rect.top(), 1177);
        EXPECT_EQ(bar.rect.height(), 540);
    }
    EXPECT_EQ(canvas.find(s("62704")).front().colour.rgba(), black);
}

// A name so long that name, blank and ZIP are wider than 468 pt puts the ZIP one line (28.8 pt) lower; a name one
// letter shorter keeps it on the first line. The content line and everything below move down with the ZIP.
TEST(PlacardPrintoutTest, LongNamePutsTheZipOnTheNextLine)
{
    RecordingCanvas probe(600);
    QFont big(s("Arial"));
    big.setPointSizeF(37);
    const QFontMetricsF metrics(big, &probe);
    QString name = s("NORTH");
    while (metrics.horizontalAdvance(name + s("X 62704")) <= 3900)
        name += u'X';
    // name + " 62704" still fits; one more letter does not.
    for (const bool longer : {false, true}) {
        mailpieces::PlacardFace face = sampleFace();
        face.name = longer ? name + u'X' : name;
        RecordingCanvas canvas(600);
        drawn(canvas, face);
        const int shift = longer ? 240 : 0;
        EXPECT_NEAR(lineBox(canvas, face.name).top(), 300, 1) << longer;
        EXPECT_NEAR(lineBox(canvas, s("62704")).top(), 300 + shift, 1) << longer;
        EXPECT_NEAR(lineBox(canvas, s("62704")).right(), 4500, 1) << longer;
        EXPECT_NEAR(lineBox(canvas, s("STD LTRS 3D MACH")).top(), 540 + shift, 1) << longer;
        EXPECT_NEAR(lineBox(canvas, s("USPS SCAN REQUIRED")).top(), 930 + shift, 1) << longer;
        EXPECT_EQ(canvas.filled(barGrey).front().rect.top(), 1177 + shift) << longer;
        // The mailer area stays where it is on the paper.
        EXPECT_NEAR(lineBox(canvas, s("PALLET 1 OF 4")).top(), 3300, 1) << longer;
    }
}

// Company and city wider than 468 pt together at 12 pt print on two lines 13.32 pt (111 dots) apart, from 807 (3.2
// pt below the step), and the band below moves down by 13.32 pt.
TEST(PlacardPrintoutTest, LongCompanyPrintsOnTwoLines)
{
    mailpieces::PlacardFace face = sampleFace();
    face.companyName = s("THE VERY LONG NAMED NATIONAL ASSOCIATION OF BULK MAILERS AND PRESORT BUREAUS OF AMERICA");
    face.cityState = s("DECATUR IL");
    RecordingCanvas canvas(600);
    drawn(canvas, face);
    EXPECT_NEAR(lineBox(canvas, face.companyName).top(), 807, 1);
    EXPECT_NEAR(lineBox(canvas, face.companyName).left(), 600, 1);
    EXPECT_NEAR(lineBox(canvas, s("DECATUR IL")).top(), 918, 1);
    EXPECT_NEAR(lineBox(canvas, s("DECATUR IL")).left(), 600, 1);
    EXPECT_NEAR(lineBox(canvas, s("USPS SCAN REQUIRED")).top(), 1041, 1);
    EXPECT_EQ(canvas.filled(black).front().rect.top(), 1071);
    EXPECT_EQ(canvas.filled(barGrey).front().rect.top(), 1288);
    EXPECT_EQ(canvas.filled(black).back().rect.top(), 2108);
}

// Twenty memo lines are all drawn, 28 pt apart from 396 pt, also those below the paper's edge (6600 dots).
TEST(PlacardPrintoutTest, TwentyMemoLinesAllDrawn)
{
    mailpieces::PlacardFace face = sampleFace();
    face.memoLines.clear();
    for (int i = 0; i < 20; ++i)
        face.memoLines << QStringLiteral("MEMO LINE %1").arg(i + 1);
    RecordingCanvas canvas(600);
    drawn(canvas, face);
    for (int i = 0; i < 20; ++i) {
        const QRectF box = lineBox(canvas, face.memoLines.at(i));
        EXPECT_NEAR(box.top(), 3300 + std::lround(28 * i * 600 / 72.0), 1) << i;
        EXPECT_NEAR(box.left(), 600, 1) << i;
    }
}

// Without a name the page stays blank; an empty ZIP draws nothing visible.
TEST(PlacardPrintoutTest, EmptyNameLeavesThePageBlank)
{
    mailpieces::PlacardFace face = sampleFace();
    face.name.clear();
    RecordingCanvas canvas(600);
    drawn(canvas, face);
    EXPECT_TRUE(canvas.texts().empty());
    EXPECT_TRUE(canvas.rects().empty());
}

// The printable-area offset is subtracted from every place: 18 by 36 pt at 600 dpi is 150 by 300 dots; and at
// 300 by 300 dpi the places scale with the factors, each rounded by itself.
TEST(PlacardPrintoutTest, OffsetAndResolutionMoveEveryPlace)
{
    {
        RecordingCanvas canvas(600);
        drawn(canvas, sampleFace(), dpp600, QPointF(18, 36));
        EXPECT_NEAR(lineBox(canvas, s("SPRINGFIELD IL")).left(), 450, 1);
        EXPECT_NEAR(lineBox(canvas, s("SPRINGFIELD IL")).top(), 0, 1);
        EXPECT_NEAR(lineBox(canvas, s("62704")).right(), 4350, 1);
        EXPECT_NEAR(lineBox(canvas, s("USPS SCAN REQUIRED")).center().x(), 2400, 1);
        EXPECT_EQ(canvas.filled(barGrey).front().rect.topLeft(), QPointF(989, 877));
        EXPECT_EQ(canvas.filled(black).back().rect, QRectF(450, 1697, 3900, 83));
        EXPECT_NEAR(lineBox(canvas, s("PALLET 1 OF 4")).top(), 3000, 1);
    }
    {
        // 300 dpi: L 300, R 2250, centre 1275; y 150, +120 (28.8 pt), +120, +75 (18 pt) = 465 for the band text,
        // +15 (3.6 pt) = 480 for the bars 42 tall (10 pt is 41.67), +33 (8 pt) +75 = 588 for the barcode, 17 symbols
        // starting Round(169.3 pt) = 705 left of the centre.
        RecordingCanvas canvas(300);
        drawn(canvas, sampleFace(), 300 / 72.0f);
        EXPECT_NEAR(lineBox(canvas, s("SPRINGFIELD IL")).left(), 300, 1);
        EXPECT_NEAR(lineBox(canvas, s("SPRINGFIELD IL")).top(), 150, 1);
        EXPECT_NEAR(lineBox(canvas, s("USPS SCAN REQUIRED")).top(), 465, 1);
        EXPECT_EQ(canvas.filled(black).front().rect.top(), 480);
        EXPECT_EQ(canvas.filled(black).front().rect.height(), 42);
        EXPECT_EQ(canvas.filled(barGrey).front().rect.topLeft(), QPointF(570, 588));
        EXPECT_NEAR(lineBox(canvas, s("PALLET 1 OF 4")).top(), 1650, 1);
    }
}

// A text's width in points at `size` pt, regular.
double widthAt(const QString &text, double size)
{
    RecordingCanvas probe(600);
    QPainter painter(&probe);
    mailpieces::setPrintoutFont(painter, size, false, dpp600);
    return QFontMetricsF(painter.font(), &probe).horizontalAdvance(text) / dpp600;
}

// The longest beginning of text at most `width` pt wide at `size` pt (blanks at its end dropped).
QString longestFitting(const QString &text, double size, double width)
{
    qsizetype length = text.size();
    while (length > 1 && widthAt(text.left(length), size) > width)
        --length;
    return text.left(length).trimmed();
}

// No text of a placard is printed over another or over a bar or rule, at 600 and 300 dpi, for the worst a mailer
// can print: texts in capitals, round letters and digits (which reach past the capitals' height and below the line)
// and "/" (which rises higher); the ZIP on the name's line and, after the longest name that fits the line, on a line
// of its own; the widest content line of all; company and city on one line and on two; 6- and 9-digit Mailer IDs
// with the longest container IDs.
TEST(PlacardPrintoutTest, NoTextInkedOverAnother)
{
    QString widest;
    for (int code = 1; code < 600; ++code) {
        for (const QString &level : mailpieces::PlacardSortLevels::levels(code)) {
            const QString line = mailpieces::PlacardContent::contentLine(level, QString::number(code));
            if (widthAt(line, 37) > widthAt(widest, 37) && widthAt(line, 37) <= 468)
                widest = line;
        }
    }
    const QString longText = s("GOOD/SOUTH SAN FRANCISCO/OAKLAND/COLORADO SPRINGS/SACRAMENTO");
    const QString fullLine = longestFitting(longText, 37, 468);
    const struct
    {
        QString name;
        const char *zip;
        QString content;
        const char *company;
        const char *city;
        const char *mailerId;
        const char *containerId;
    } cases[] = {
        {longestFitting(longText, 37, 468 - widthAt(s(" 90008"), 37)), "90008", widest, "GOOD/SOUND MAILING & CO",
         "COLORADO SPRINGS CO", "123456", "GOOD00000000"},
        {fullLine, "60606", s("PER FLTS CR/5D SCH"), "GOOD/SOUND MAILING & FULFILLMENT SERVICES OF COLORADO/UTAH",
         "COLORADO SPRINGS CO", "912345678", "SOUTH0000"},
        {fullLine, "030", widest, "GOOD/SOUND MAILING & CO", "OGDEN UT", "123456", "000000000000"},
    };
    for (const auto &c : cases) {
        mailpieces::PlacardFace face;
        face.name = c.name;
        face.zip = s(c.zip);
        face.contentLine = c.content;
        face.companyName = s(c.company);
        face.cityState = s(c.city);
        face.mailerId = s(c.mailerId);
        face.containerId = s(c.containerId);
        face.memoLines = {s("GOOD/SOUTH 0"), s("OCEAN/COAST 8"), s("GOOD/SOUTH 0")};
        for (const int dpi : {600, 300}) {
            RecordingCanvas canvas(dpi);
            drawn(canvas, face, dpi / 72.0f);
            ASSERT_EQ(canvas.find(face.name).size(), 1u);
            testsupport::expectNoInkOverlaps(canvas, face.name.toStdString() + " " + c.zip);
        }
    }
}

// Some content lines of the tables are wider at 37 pt than the 468-pt line (category 113's reach past the paper's
// edge). The user cannot shorten them, so each is printed smaller, and only as much smaller as it takes: at 600 and
// 300 dpi every line that fits at 37 pt keeps that size, and each smaller one is within half a point of the largest
// that fits and its ink ends by the right margin (540 pt).
TEST(PlacardPrintoutTest, EveryContentLineEndsByTheRightMargin)
{
    int smaller = 0;
    QSet<QString> seen;
    for (int code = 1; code < 600; ++code) {
        for (const QString &level : mailpieces::PlacardSortLevels::levels(code)) {
            mailpieces::PlacardFace face = sampleFace();
            face.contentLine = mailpieces::PlacardContent::contentLine(level, QString::number(code));
            if (seen.contains(face.contentLine))
                continue;
            seen.insert(face.contentLine);
            const std::string context = std::to_string(code) + " " + level.toStdString();
            const bool fits = widthAt(face.contentLine, 37) <= 468;
            smaller += fits ? 0 : 1;
            for (const int dpi : {600, 300}) {
                RecordingCanvas canvas(dpi);
                drawn(canvas, face, dpi / 72.0f);
                const std::vector<DrawnText> found = canvas.find(face.contentLine);
                ASSERT_EQ(found.size(), 1u) << context;
                const double points = pixelSize(canvas, found.front().font) * 72.0 / dpi;
                if (fits) {
                    EXPECT_NEAR(points, 37, 1e-3) << context;
                } else {
                    EXPECT_LE((testsupport::inkBox(found.front(), dpi).right() + 1) * 72.0 / dpi, 540.0)
                        << context << " at " << dpi << " dpi";
                    EXPECT_LE(widthAt(face.contentLine, points), 468) << context;
                    EXPECT_GT(widthAt(face.contentLine, points + 0.5), 468 - 1) << context;
                }
            }
        }
    }
    EXPECT_GE(smaller, 10); // the table has such lines, so the test sees them
}

// Destination lines a mailer needs whose names are wider than the 468-pt line at 37 pt: each passes the checks and is
// printed whole, set smaller (not below 28 pt, and within half a point of the largest size that fits), its ink inside
// the margins (72 to 540 pt), clear of every other text and bar, with its ZIP code right-aligned on the next line; at
// 600 and 300 dpi.
TEST(PlacardPrintoutTest, LongDestinationNamesSetSmallerPrintWhole)
{
    const char *const topLines[] = {
        "SOUTH SAN FRANCISCO CA 94080", "SCF FORT LAUDERDALE FL 333", "SCF CITY OF INDUSTRY CA 917",
        "PALM BEACH GARDENS FL 33410",  "SCF WEST PALM BEACH FL 334", "SCF SOUTH SUBURBAN IL 604",
    };
    for (const char *topLine : topLines) {
        mailpieces::PlacardFace face =
            mailpieces::PlacardFace::compose(s(topLine), s("SCF"), s("101"), s("123456"), s("GOOD00000000"));
        face.companyName = s("GOOD/SOUND MAILING & CO");
        face.cityState = s("COLORADO SPRINGS CO");
        face.memoLines = {s("GOOD/SOUTH 0"), s("OCEAN/COAST 8")};
        ASSERT_GT(widthAt(face.name, 37), 468) << topLine;
        EXPECT_EQ(mailpieces::printoutFit::placardOverflow(face).what,
                  mailpieces::printoutFit::PlacardOverflow::What::None)
            << topLine;
        for (const int dpi : {600, 300}) {
            const std::string context = std::string(topLine) + " at " + std::to_string(dpi) + " dpi";
            RecordingCanvas canvas(dpi);
            drawn(canvas, face, dpi / 72.0f);
            const std::vector<DrawnText> found = canvas.find(face.name);
            ASSERT_EQ(found.size(), 1u) << context;
            const double points = pixelSize(canvas, found.front().font) * 72.0 / dpi;
            EXPECT_GE(points, 28) << context;
            EXPECT_LT(points, 37) << context;
            EXPECT_LE(widthAt(face.name, points), 468) << context;
            EXPECT_GT(widthAt(face.name, points + 0.5), 468 - 1) << context;
            const QRect ink = testsupport::inkBox(found.front(), dpi);
            EXPECT_GE(ink.left() * 72.0 / dpi, 72.0) << context;
            EXPECT_LE((ink.right() + 1) * 72.0 / dpi, 540.0) << context;
            EXPECT_GE(ink.top() * 72.0 / dpi, 36.0) << context;
            const QRectF zip = lineBox(canvas, face.zip);
            EXPECT_NEAR(zip.top(), std::lround((36 + 28.8) * dpi / 72.0), 1) << context;
            EXPECT_NEAR(zip.right(), 540 * dpi / 72.0, 1) << context;
            testsupport::expectNoInkOverlaps(canvas, context);
        }
    }
}

// A company name, or a city and state, wider than the 468-pt line at 12 pt, on its line of their two: it passes the
// checks and is printed whole, set smaller from the same top (not below 9 pt), its ink inside the margins and clear
// of the content line above it (also one reaching below its line with "/") and of every other text; at 600 and 300
// dpi. The other line keeps 12 pt.
TEST(PlacardPrintoutTest, LongCompanyLinesSetSmallerPrintWhole)
{
    const struct
    {
        const char *company;
        QString city;
        const char *content;
    } cases[] = {
        {"INTERNATIONAL ASSOCIATION OF MACHINISTS AND AEROSPACE WORKERS DISTRICT LODGE 837", s("SAN LEANDRO CA"),
         "PER FLTS CR/5D SCH"},
        {"NATIONAL ASSOCIATION OF LETTER CARRIERS AND PRESORT BUREAUS OF SOUTHERN ILLINOIS", s("DECATUR IL"),
         "STD/PSLW MACH & IRREG 5D"},
        {"GOOD/SOUND MAILING & CO", QString(43, u'W'), "PER FLTS CR/5D SCH"},
    };
    for (const auto &c : cases) {
        mailpieces::PlacardFace face = sampleFace();
        face.companyName = s(c.company);
        face.cityState = c.city;
        face.contentLine = s(c.content);
        EXPECT_EQ(mailpieces::printoutFit::placardOverflow(face).what,
                  mailpieces::printoutFit::PlacardOverflow::What::None)
            << c.company;
        const QString &wide = widthAt(face.companyName, 12) > 468 ? face.companyName : face.cityState;
        const QString &other = &wide == &face.companyName ? face.cityState : face.companyName;
        ASSERT_GT(widthAt(wide, 12), 468) << c.company;
        for (const int dpi : {600, 300}) {
            const std::string context = std::string(c.company) + " at " + std::to_string(dpi) + " dpi";
            RecordingCanvas canvas(dpi);
            drawn(canvas, face, dpi / 72.0f);
            const std::vector<DrawnText> found = canvas.find(wide);
            ASSERT_EQ(found.size(), 1u) << context;
            const double points = pixelSize(canvas, found.front().font) * 72.0 / dpi;
            EXPECT_GE(points, 9) << context;
            EXPECT_LT(points, 12) << context;
            EXPECT_LE(widthAt(wide, points), 468) << context;
            EXPECT_GT(widthAt(wide, points + 0.5), 468 - 1) << context;
            const QRect ink = testsupport::inkBox(found.front(), dpi);
            EXPECT_GE(ink.left() * 72.0 / dpi, 72.0) << context;
            EXPECT_LE((ink.right() + 1) * 72.0 / dpi, 540.0) << context;
            EXPECT_NEAR(pixelSize(canvas, fontOf(canvas, other)) * 72.0 / dpi, 12, 1e-3) << context;
            // From the same top as at 12 pt: 807 dots at 600 dpi for the company, 111 dots lower for the city.
            if (dpi == 600) {
                EXPECT_NEAR(canvas.box(found.front()).top(), &wide == &face.companyName ? 807 : 918, 1) << context;
            }
            testsupport::expectNoInkOverlaps(canvas, context);
        }
    }
}

// Printed through the print-job flow to PDF and rendered by an independent renderer, the container barcode scans as
// GS1-128 (symbology identifier ]C1) to "99M" + Mailer ID + padded container ID.
TEST(PlacardPrintoutTest, PrintedPlacardBarcodeScansAsGs1)
{
    TARNWICK_REQUIRE_PDFTOPPM();
    QTemporaryDir dir;
    const struct
    {
        const char *mailerId, *containerId, *expected;
    } cases[] = {
        {"123456", "1", "99M123456000000000001"},
        {"123456", "AB12", "99M12345600000000AB12"},
        {"912345678", "77", "99M912345678000000077"},
    };
    for (const int dpi : {300, 600}) {
        for (const auto &c : cases) {
            const QString pdf = dir.filePath(QStringLiteral("placard%1.pdf").arg(dpi));
            PdfPrinter printer(pdf, dpi);
            mailpieces::PlacardFace face = sampleFace();
            face.mailerId = s(c.mailerId);
            face.containerId = s(c.containerId);
            platform::PrintJob job;
            job.title = s("Container Placard");
            job.drawPage = [&](QPainter &canvas) {
                mailpieces::drawPlacardPage(canvas, face, platform::dotsPerPointX(), platform::dotsPerPointY(),
                                            platform::getoffsets(printer));
            };
            ASSERT_EQ(platform::runPrintJob(nullptr, job, printer), platform::PrintOutcome::Printed);
            // The barcode band: 141 to 206 pt down the page.
            const QRect band(0, dpi * 130 / 72, dpi * 17 / 2, dpi * 90 / 72);
            const QImage image = testsupport::renderPdfPage(pdf, 1, dpi, band);
            ASSERT_FALSE(image.isNull()) << dpi;
            const testsupport::ScanResult scan = testsupport::scanBarcode(image);
            ASSERT_TRUE(scan.found) << c.expected << " at " << dpi << " dpi";
            EXPECT_EQ(scan.symbologyIdentifier, s("]C1")) << c.expected;
            EXPECT_EQ(scan.text, s(c.expected)) << dpi << " dpi";
            if (dpi == 300 && qEnvironmentVariableIsSet("TARNWICK_KEEP_PAGES"))
                testsupport::renderPdfPage(pdf, 1, 150)
                    .save(qEnvironmentVariable("TARNWICK_KEEP_PAGES") + s("/placard-") + s(c.containerId) + s(".png"));
        }
    }
}

} // namespace
