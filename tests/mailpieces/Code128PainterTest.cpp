#include "mailpieces/Code128Painter.h"

#include "engine/Code128.h"
#include "support/BarcodeScan.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using testsupport::s;

namespace {

constexpr float dpp600 = 600.0f / 72.0f;
constexpr float dpp300 = 300.0f / 72.0f;
constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb barGrey = 0xFF111111;

using Runs = std::vector<std::pair<int, int>>; // [start, end) of each dark run

// The dark runs of one pixel row.
Runs darkRuns(const QImage &image, int y)
{
    Runs runs;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == white)
            continue;
        const int start = x;
        while (x < image.width() && image.pixel(x, y) != white)
            ++x;
        runs.emplace_back(start, x);
    }
    return runs;
}

// Top and bottom (exclusive) of the dark pixels of one column.
std::pair<int, int> darkSpan(const QImage &image, int x)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(x, y) != white) {
            if (top < 0)
                top = y;
            bottom = y + 1;
        }
    }
    return {top, bottom};
}

QImage whiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(white);
    return image;
}

// One bar of `modules` drawn with `draw` at (10, 20) in a grey brush on a white image: the position it returns is
// advance dots on, the bar width dots wide and height tall; no bar at all when width is 0.
void expectOneBar(QPoint (*draw)(QPainter &, const QString &, QPoint, float, float), const char *modules, float dppX,
                  float dppY, int width, int advance, int height)
{
    QImage image = whiteImage(100, 600);
    QPainter painter(&image);
    painter.setBrush(QColor::fromRgba(barGrey));
    const QPoint after = draw(painter, s(modules), {10, 20}, dppX, dppY);
    painter.end();
    EXPECT_EQ(after, QPoint(10 + advance, 20)) << modules;
    const Runs runs = darkRuns(image, 30);
    if (width == 0) {
        EXPECT_TRUE(runs.empty()) << modules;
        return;
    }
    ASSERT_EQ(runs.size(), 1u) << modules;
    EXPECT_EQ(runs[0], std::make_pair(10, 10 + width)) << modules;
    EXPECT_EQ(darkSpan(image, 10), std::make_pair(20, 20 + height)) << modules;
}

// A tray barcode drawn on a white image with a quiet zone of 15 points around it.
QImage trayImage(const QString &data, float dotsPerPoint)
{
    const int quiet = qRound(15 * dotsPerPoint);
    const double widthPoints = (data.size() / 2 + 3) * 13; // 11 modules a symbol, drawn slightly wider
    QImage image = whiteImage(qRound(widthPoints * dotsPerPoint) + 2 * quiet, qRound(52 * dotsPerPoint) + 2 * quiet);
    QPainter painter(&image);
    mailpieces::code128tags(painter, data, {quiet, quiet}, dotsPerPoint, dotsPerPoint);
    return image;
}

QString randomDigits(std::mt19937 &random, int count)
{
    std::uniform_int_distribution<int> digit(0, 9);
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(u'0' + digit(random));
    return text;
}

QString randomContainerId(std::mt19937 &random, int maxLength)
{
    static const QString alphabet = s("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ");
    std::uniform_int_distribution<int> length(1, maxLength);
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    QString id;
    for (int n = length(random); n > 0; --n)
        id += alphabet.at(pick(random));
    return id;
}

} // namespace

// The bar widths, advances and heights of the tray barcode at 600 by 600 dots per inch, and a printer whose
// horizontal and vertical resolutions differ.
TEST(Code128PainterTest, TrayBarWidthsAdvancesAndHeight)
{
    const struct
    {
        const char *modules;
        float dppX, dppY;
        int width, advance, height;
    } rows[] = {
        {"1", dpp600, dpp600, 7, 8, 433},   {"2", dpp600, dpp600, 16, 17, 433}, {"3", dpp600, dpp600, 25, 25, 433},
        {"4", dpp600, dpp600, 33, 33, 433}, {"1", dpp300, dpp600, 3, 4, 433},   {"4", dpp600, dpp300, 33, 33, 217},
        {"0", dpp600, dpp600, 0, 0, 0},     {"5", dpp600, dpp600, 0, 0, 0},     {"", dpp600, dpp600, 0, 0, 0},
        {"12", dpp600, dpp600, 0, 0, 0},
    };
    for (const auto &row : rows)
        expectOneBar(mailpieces::drawtagsbar, row.modules, row.dppX, row.dppY, row.width, row.advance, row.height);
}

// Walked by hand at 600 dpi from x = 0: Start C 211232, the pair 23 (312131), the check 25 (105 + 23 = 128 -> 25,
// 321122) and Stop 2331112. Spaces: 1 module 9 dots, 10 after a 3- or 4-module bar; 2, 3 modules 17, 25 dots.
TEST(Code128PainterTest, TraySymbolWalkThroughAt600Dpi)
{
    QImage image = whiteImage(450, 450);
    QPainter painter(&image);
    painter.setBrush(QColor(Qt::red));
    const QPoint after = mailpieces::code128tags(painter, s("23"), {0, 5}, dpp600, dpp600);
    EXPECT_EQ(painter.brush().color(), QColor(Qt::black)); // left at opaque black
    painter.end();

    const Runs expected = {
        {0, 16},    {26, 33},   {51, 76},                // Start C: bar 2, space 1 (9), bar 1, space 2, bar 3, space 2
        {93, 118},  {128, 144}, {154, 179},              // 23: bar 3, space 1 after bar 3 (10), bar 2, space 1, bar 3
        {189, 214}, {231, 238}, {248, 264},              // 25: bar 3, space 2, bar 1, space 1 (9), bar 2, space 2
        {282, 298}, {324, 349}, {359, 366}, {376, 392}}; // Stop: bar 2, space 3, bar 3, space 1 (10), bar 1, 1, bar 2
    EXPECT_EQ(darkRuns(image, 5), expected);
    EXPECT_EQ(darkRuns(image, 5 + 432), expected);
    EXPECT_TRUE(darkRuns(image, 5 + 433).empty());
    EXPECT_TRUE(darkRuns(image, 4).empty());
    EXPECT_EQ(after, QPoint(393, 5));
    EXPECT_EQ(image.pixel(1, 100), barGrey);

    // A four-module space: 61 is 221411, drawn after Start C from x = 93.
    QImage wide = whiteImage(450, 450);
    QPainter widePainter(&wide);
    mailpieces::code128tags(widePainter, s("61"), {0, 0}, dpp600, dpp600);
    widePainter.end();
    const Runs runs = darkRuns(wide, 0);
    ASSERT_GE(runs.size(), 6u);
    EXPECT_EQ(runs[3], std::make_pair(93, 109));
    EXPECT_EQ(runs[4], std::make_pair(127, 134));
    EXPECT_EQ(runs[5], std::make_pair(168, 175)); // 134 + 1 + 33
}

// Data that is not an even number of digits draws nothing; the brush still ends black.
TEST(Code128PainterTest, TrayDataThatIsNotDigitPairsDrawsNothing)
{
    for (const char *data : {"", "123", "12a4"}) {
        QImage image = whiteImage(200, 500);
        QPainter painter(&image);
        EXPECT_EQ(mailpieces::code128tags(painter, s(data), {10, 10}, dpp600, dpp600), QPoint(10, 10)) << data;
        EXPECT_EQ(painter.brush().color(), QColor(Qt::black));
        painter.end();
        EXPECT_EQ(image, whiteImage(200, 500)) << data;
    }
}

// The tray barcode scans back to its digits at 300 and 600 dpi: the check characters 07, 100, 101 and 102, a
// barcode holding every pair 00-99, 24 zeros and 200 random 24-digit strings. Together these use every symbol
// pattern that the tray barcode can draw.
TEST(Code128PainterTest, TrayBarcodesScanBackToTheirDigits)
{
    QStringList cases = {s("05"), s("98"), s("99"), s("0050"), QString(24, u'0')};
    QString everyPair;
    for (int v = 0; v < 100; ++v)
        everyPair += QString::number(v).rightJustified(2, u'0');
    cases << everyPair;
    std::mt19937 random(128);
    for (int i = 0; i < 200; ++i)
        cases << randomDigits(random, 24);

    for (const float dpp : {dpp300, dpp600}) {
        for (const QString &data : cases) {
            const testsupport::ScanResult scan = testsupport::scanBarcode(trayImage(data, dpp));
            ASSERT_TRUE(scan.found) << data.toStdString() << " at " << dpp * 72 << " dpi";
            EXPECT_EQ(scan.format, s("Code128"));
            EXPECT_EQ(scan.symbologyIdentifier, s("]C0"));
            EXPECT_EQ(scan.text, data) << dpp * 72 << " dpi";
        }
    }
}

// One tray barcode printed through the platform's PDF printer and rendered back by an independent renderer.
TEST(Code128PainterTest, PrintedTrayBarcodeScansFromPdf)
{
    TARNWICK_REQUIRE_PDFTOPPM();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(s("tray.pdf"));
    const QString data = s("503119240013690000120345");
    for (const int dpi : {300, 600}) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(dpi);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setFullPage(true);
        QPainter painter(&printer);
        mailpieces::code128tags(painter, data, {dpi / 2, dpi / 2}, dpi / 72.0f, dpi / 72.0f);
        painter.end();
        const QImage page = testsupport::renderPdfPage(pdf, 1, dpi, QRect(0, 0, dpi * 17 / 2, dpi * 2));
        ASSERT_FALSE(page.isNull()) << dpi;
        const testsupport::ScanResult scan = testsupport::scanBarcode(page);
        ASSERT_TRUE(scan.found) << dpi;
        EXPECT_EQ(scan.text, data) << dpi;
    }
}

TEST(Code128PainterTest, PlacardBarWidthsAndHeight)
{
    const struct
    {
        const char *modules;
        float dpp;
        int width, height;
    } rows[] = {
        {"1", dpp600, 15, 540},
        {"2", dpp600, 30, 540},
        {"3", dpp600, 45, 540},
        {"4", dpp600, 60, 540},
        // The factor is single precision, a hair below 300/72: 1.8 pt is 7.4999997 dots -> 7, 5.4 pt 22.4999991 -> 22.
        {"1", dpp300, 7, 270},
        {"2", dpp300, 15, 270},
        {"3", dpp300, 22, 270},
        {"4", dpp300, 30, 270},
        {"0", dpp600, 0, 0},
        {"5", dpp600, 0, 0},
        {"", dpp600, 0, 0},
    };
    for (const auto &row : rows)
        expectOneBar(mailpieces::drawplacardBar, row.modules, row.dpp, row.dpp, row.width, row.width, row.height);
}

// At 600 dpi a module is exactly 15 dots: Mailer ID 123456 and container ID 1 give 17 symbols (16 of 11 modules and
// Stop of 13), centred on 2550 from x = 2550 - Round(169.3 pt) = 1139 to 1139 + 189 x 15 = 3974.
TEST(Code128PainterTest, PlacardBarcodePositionAt600Dpi)
{
    QImage image = whiteImage(4100, 1800);
    QPainter painter(&image);
    const QPoint after = mailpieces::code128placard(painter, 2550, {600, 1177}, s("123456"), s("1"), dpp600, dpp600);
    EXPECT_EQ(painter.brush().color(), QColor(Qt::black));
    painter.end();
    EXPECT_EQ(after, QPoint(3974, 1177));

    const Runs runs = darkRuns(image, 1177);
    ASSERT_GE(runs.size(), 3u);
    // Start C, 211232
    EXPECT_EQ(runs[0], std::make_pair(1139, 1169));
    EXPECT_EQ(runs[1], std::make_pair(1184, 1199));
    EXPECT_EQ(runs[2], std::make_pair(1229, 1274));
    EXPECT_EQ(runs.back().second, 3974); // Stop ends in a 2-module bar
    EXPECT_EQ(darkRuns(image, 1177 + 539), runs);
    EXPECT_TRUE(darkRuns(image, 1177 + 540).empty());
    EXPECT_TRUE(darkRuns(image, 1176).empty());
    EXPECT_EQ(image.pixel(1140, 1300), barGrey);
    for (const auto &run : runs) {
        EXPECT_EQ((run.first - 1139) % 15, 0) << run.first;
        EXPECT_EQ((run.second - run.first) % 15, 0) << run.first;
    }
}

// A container ID with a character that subset B cannot carry draws nothing.
TEST(Code128PainterTest, PlacardIdOutsideSubsetBDrawsNothing)
{
    QImage image = whiteImage(400, 100);
    QPainter painter(&image);
    EXPECT_EQ(mailpieces::code128placard(painter, 200, {0, 10}, s("123456"), QStringLiteral(u"A\u00e9"), 0.5f, 0.1f),
              QPoint(0, 10));
    EXPECT_EQ(painter.brush().color(), QColor(Qt::black));
    painter.end();
    EXPECT_EQ(image, whiteImage(400, 100));
}

// Container barcodes printed through the platform's PDF printer at 300 and 600 dpi and rendered back scan as
// GS1-128 (FNC1 first: symbology identifier ]C1). The decoder drops that leading FNC1 and gives the element string
// as it stands, "99M" + Mailer ID + padded container ID, without AI parentheses.
TEST(Code128PainterTest, PrintedContainerBarcodesScanAsGs1)
{
    TARNWICK_REQUIRE_PDFTOPPM();
    struct Case
    {
        QString mailerId, containerId;
    };
    std::vector<Case> cases;
    std::mt19937 random(3108);
    for (const char *mailerId : {"123456", "912345678"}) {
        const int maxLength = qstrlen(mailerId) == 6 ? 12 : 9;
        cases.push_back({s(mailerId), s("1")});
        cases.push_back({s(mailerId), QString(maxLength, u'9')});
        for (int i = 0; i < 100; ++i)
            cases.push_back({s(mailerId), randomContainerId(random, maxLength)});
    }

    // Four barcodes to a page of 8.5 by 6 inches, each in a band of 108 pt.
    constexpr int perPage = 4;
    constexpr double band = 108;
    QTemporaryDir dir;
    for (const int dpi : {300, 600}) {
        const float dpp = dpi / 72.0f;
        const QString pdf = dir.filePath(QStringLiteral("placards%1.pdf").arg(dpi));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(dpi);
        printer.setPageSize(QPageSize(QSizeF(8.5, 6), QPageSize::Inch));
        printer.setFullPage(true);
        QPainter painter(&printer);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            if (i > 0 && i % perPage == 0)
                printer.newPage();
            const int top = qRound((i % perPage) * band * dpp + 20 * dpp);
            mailpieces::code128placard(painter, qRound(306 * dpp), {0, top}, cases[i].mailerId, cases[i].containerId,
                                       dpp, dpp);
        }
        painter.end();

        QImage page;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            if (i % perPage == 0)
                page = testsupport::renderPdfPage(pdf, int(i / perPage) + 1, dpi);
            ASSERT_FALSE(page.isNull()) << dpi;
            const QRect slot(0, qRound((i % perPage) * band * dpp), page.width(), qRound(band * dpp));
            const testsupport::ScanResult scan = testsupport::scanBarcode(page, slot);
            const QString expected = s("99M") + cases[i].mailerId +
                                     engine::placardPaddedContainerId(cases[i].mailerId, cases[i].containerId);
            ASSERT_TRUE(scan.found) << expected.toStdString() << " at " << dpi << " dpi";
            EXPECT_EQ(scan.symbologyIdentifier, s("]C1")) << expected.toStdString();
            EXPECT_EQ(scan.text, expected) << dpi << " dpi";
        }
    }
}
