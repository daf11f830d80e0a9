#include "mailpieces/TagPrintout.h"

#include "PrintoutTestSupport.h"
#include "mailpieces/PrintoutFont.h"
#include "mailpieces/TagContent.h"
#include "mailpieces/TagSortLevels.h"
#include "platform/PrintJob.h"
#include "platform/PrintingHelpers.h"
#include "support/BarcodeScan.h"
#include "support/TestSupport.h"

#include <QFontMetricsF>
#include <QPainter>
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
constexpr float dpp300 = 300.0f / 72.0f;
constexpr QRgb barGrey = 0xFF111111;

// Tag n of a mailing with Mailer ID 123456, category 103 at "5-Digit" (CIN 542, processing digit 1), tray 40 + n.
mailpieces::TrayTag face(int n)
{
    mailpieces::TrayTag tag;
    tag.prints = true;
    tag.destinationName = QStringLiteral("SPRINGFIELD %1").arg(n);
    tag.zip = QString::number(62700 + n);
    tag.contentLine = s("STD LTR 5D BC");
    tag.sideText = s("AUTO");
    tag.trayData = tag.zip + s("5421") + s("123456") + QString::number(40 + n).rightJustified(8, u'0') + s("1");
    tag.humanReadable = tag.trayData.mid(0, 9) + u' ' + tag.trayData.mid(9, 6) + u' ' + tag.trayData.mid(15);
    return tag;
}

mailpieces::TagSheet sheet(std::initializer_list<int> numbers, bool cuttingBox = false)
{
    mailpieces::TagSheet page;
    for (const int n : numbers)
        page.faces[std::size_t(n - 1)] = face(n);
    page.companyName = s("ACME LETTERSHOP");
    page.cityState = s("HUB IL");
    page.mailerId = s("123456");
    page.cuttingBox = cuttingBox;
    return page;
}

void draw(RecordingCanvas &canvas, const mailpieces::TagSheet &page, float dpp = dpp600, QPointF offset = {})
{
    QPainter painter(&canvas);
    mailpieces::drawTagPage(painter, page, dpp, dpp, offset);
}

double pixelSize(const RecordingCanvas &canvas, const QString &text)
{
    const std::vector<DrawnText> found = canvas.find(text);
    return found.empty() ? 0 : found.front().font.pointSizeF() * canvas.logicalDpiY() / 72.0;
}

// Tag corners at 600 and 300 dpi: odd tags 58 pt and even ones 310 pt from the left edge, the grid's top 36 pt down and
// 144 pt a row, less the printable-area offset. An offset below 36 pt moves the whole grid up to the printable top;
// one of more than 36 pt cannot: the grid then starts at the printable top instead of being cut off.
TEST(TagPrintoutTest, TagCornersOnTheGrid)
{
    const struct
    {
        int number;
        QPoint offsetDots;
        float dpp;
        QPoint corner;
    } rows[] = {
        {1, {0, 0}, dpp600, {483, 300}},       {2, {0, 0}, dpp600, {2583, 300}},
        {3, {0, 0}, dpp600, {483, 1500}},      {8, {0, 0}, dpp600, {2583, 3900}},
        {10, {0, 0}, dpp600, {2583, 5100}},    {1, {150, 300}, dpp600, {333, 0}},
        {4, {150, 100}, dpp600, {2433, 1400}}, {1, {0, 417}, dpp600, {483, 0}},
        {9, {0, 417}, dpp600, {483, 4800}},    {2, {0, 0}, dpp300, {1292, 150}},
        {7, {0, 0}, dpp300, {242, 1950}},      {10, {75, 200}, dpp300, {1217, 2400}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(mailpieces::tagCorner(row.number, row.offsetDots, row.dpp, row.dpp), row.corner)
            << row.number << " offset " << row.offsetDots.x() << "," << row.offsetDots.y() << " at " << row.dpp * 72;
}

// Rows 3 and 8 alone give two tags: the left column of the second grid row (corner 483, 1500 at 600 dpi) and the
// right column of the fourth (2583, 3900). Every item at its place, in points from the corner: name left at 15.7536
// and centred on 18.1008 (131, 151 dots), content line centred on 26.5072 (221: 0.4 pt below 26.1072, clear of the
// name), origin line on 34.1136 (284), Mailer ID left at 137.2536 (1144), ZIP and second line centred on 204.7536
// (1706) and on 16.0992 and 32.7112 (134, 273: 1.6 pt below 31.1112, clear of the ZIP), barcode from 42.48, 48.9168
// (354, 408), human-readable line centred on 126, 114.9156 (1050, 958).
TEST(TagPrintoutTest, RowsThreeAndEightPrintAtTheirGridPlaces)
{
    RecordingCanvas canvas(600);
    draw(canvas, sheet({3, 8}));

    EXPECT_EQ(canvas.find(s("HUB IL")).size(), 0u);
    EXPECT_EQ(canvas.find(s("ACME LETTERSHOP HUB IL")).size(), 2u);
    EXPECT_TRUE(canvas.outlined(Qt::DashLine).empty()); // no cutting boxes

    int tags = 0;
    for (const auto &[n, corner] : {std::pair{3, QPoint(483, 1500)}, std::pair{8, QPoint(2583, 3900)}}) {
        const mailpieces::TrayTag tag = face(n);
        const QRectF name = lineBox(canvas, tag.destinationName);
        EXPECT_NEAR(name.left(), corner.x() + 131, 1) << n;
        EXPECT_NEAR(name.center().y(), corner.y() + 151, 1) << n;
        EXPECT_NEAR(pixelSize(canvas, tag.destinationName), 11 * 600 / 72.0, 0.01);
        const std::vector<DrawnText> content = canvas.find(tag.contentLine);
        ASSERT_EQ(content.size(), 2u);
        const QRectF contentBox = canvas.box(content[n == 3 ? 0 : 1]);
        EXPECT_NEAR(contentBox.left(), corner.x() + 131, 1) << n;
        EXPECT_NEAR(contentBox.top(), corner.y() + 221 - name.height() / 2, 1) << n;
        const QRectF origin = canvas.box(canvas.find(s("ACME LETTERSHOP HUB IL"))[n == 3 ? 0 : 1]);
        EXPECT_NEAR(origin.left(), corner.x() + 131, 1) << n;
        EXPECT_NEAR(origin.center().y(), corner.y() + 284, 1) << n;
        const QRectF mailerId = canvas.box(canvas.find(s("123456"))[n == 3 ? 0 : 1]);
        EXPECT_NEAR(mailerId.left(), corner.x() + 1144, 1) << n;
        EXPECT_NEAR(mailerId.top(), origin.top(), 1) << n;
        const QRectF zip = lineBox(canvas, tag.zip);
        EXPECT_NEAR(zip.center().x(), corner.x() + 1706, 1) << n;
        EXPECT_NEAR(zip.center().y(), corner.y() + 134, 1) << n;
        EXPECT_NEAR(pixelSize(canvas, tag.zip), 27 * 600 / 72.0, 0.01);
        const QRectF readable = lineBox(canvas, tag.humanReadable);
        EXPECT_NEAR(readable.center().x(), corner.x() + 1050, 1) << n;
        EXPECT_NEAR(readable.center().y(), corner.y() + 958, 1) << n;
        ++tags;
    }
    EXPECT_EQ(tags, 2);

    const std::vector<DrawnRect> bars = canvas.filled(barGrey);
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars.front().rect.topLeft(), QPointF(483 + 354, 1500 + 408));
    EXPECT_EQ(bars.front().rect.height(), 433);
    int secondTagBars = 0;
    for (const DrawnRect &bar : bars) {
        if (bar.rect.top() == 3900 + 408)
            ++secondTagBars;
        else
            EXPECT_EQ(bar.rect.top(), 1500 + 408);
    }
    EXPECT_EQ(secondTagBars * 2, int(bars.size()));
}

// The right-hand second line: a code of two or more characters or "AUTO" in 19 pt centred under the ZIP, on 32.7112
// pt (273 dots) down the tag; nothing when empty. A one-character code is part of the content line as composed.
TEST(TagPrintoutTest, SecondLinePlacement)
{
    mailpieces::TagSheet page = sheet({1, 2, 3});
    page.faces[0]->sideText = s("C001");
    page.faces[1]->sideText.clear();
    page.faces[1]->contentLine = s("STD LTR BC WSS");
    page.faces[2]->contentLine = s("PER LTRS BC SCHEME A");
    RecordingCanvas canvas(600);
    draw(canvas, page);

    const QRectF code = lineBox(canvas, s("C001"));
    EXPECT_NEAR(code.center().x(), 483 + 1706, 1);
    EXPECT_NEAR(code.center().y(), 300 + 273, 1);
    EXPECT_NEAR(pixelSize(canvas, s("C001")), 19 * 600 / 72.0, 0.01);
    const QRectF automatic = lineBox(canvas, s("AUTO"));
    EXPECT_NEAR(automatic.center().x(), 483 + 1706, 1);
    EXPECT_NEAR(automatic.center().y(), 1500 + 273, 1);
    for (const DrawnText &text : canvas.joined())
        EXPECT_FALSE(text.baseline.x() > 2583 && text.baseline.y() < 1500 && text.font.pointSizeF() == 19)
            << text.text.toStdString(); // tag 2 has no second line
    EXPECT_NEAR(lineBox(canvas, s("PER LTRS BC SCHEME A")).left(), 483 + 131, 1);
}

// A text is centred by half its width in whole dots, and a half goes to the even dot: a second line 4k + 1 dots wide
// starts 2k dots left of its centre (1706 dots from the tag's corner at 600 dpi), one 4k + 3 dots wide 2k + 2 dots
// left of it. Rounding halves up would start both at 2k + 1.
TEST(TagPrintoutTest, HalfDotsGoToTheEvenDot)
{
    RecordingCanvas probe(600);
    QPainter painter(&probe);
    mailpieces::setPrintoutFont(painter, 19, false, dpp600);
    const QFontMetricsF metrics(painter.font(), &probe);
    const auto dots = [&](const QString &text) { return int(std::lround(metrics.horizontalAdvance(text))); };
    QString quarterPastEven; // 4k + 1 dots wide
    QString quarterToOdd;    // 4k + 3 dots wide
    for (char16_t first = u'A'; first <= u'Z'; ++first) {
        for (char16_t second = u'A'; second <= u'Z'; ++second) {
            const QString code = QChar(first) + QChar(second) + s("01");
            if (dots(code) % 4 == 1 && quarterPastEven.isEmpty())
                quarterPastEven = code;
            if (dots(code) % 4 == 3 && quarterToOdd.isEmpty())
                quarterToOdd = code;
        }
    }
    ASSERT_FALSE(quarterPastEven.isEmpty());
    ASSERT_FALSE(quarterToOdd.isEmpty());

    mailpieces::TagSheet page = sheet({1, 2});
    page.faces[0]->sideText = quarterPastEven;
    page.faces[1]->sideText = quarterToOdd;
    RecordingCanvas canvas(600);
    draw(canvas, page);
    for (const auto &[code, corner] : {std::pair{quarterPastEven, 483}, std::pair{quarterToOdd, 2583}}) {
        const std::vector<DrawnText> drawn = canvas.find(code);
        ASSERT_EQ(drawn.size(), 1u) << code.toStdString();
        const int width = dots(code);
        const int half = width % 4 == 1 ? (width - 1) / 2 : (width + 1) / 2;
        // The text is drawn centred in a box of its rounded width that starts at the computed left edge.
        const double boxLeft = drawn.front().baseline.x() - (width - metrics.horizontalAdvance(code)) / 2;
        EXPECT_NEAR(boxLeft, corner + 1706 - half, 0.02) << code.toStdString() << " is " << width << " dots wide";
    }
}

// The cutting box, only when asked for: a dashed rectangle 252 by 144 pt, 4 pt left of each printed tag.
TEST(TagPrintoutTest, CuttingBoxOnlyWhenAskedFor)
{
    for (const bool box : {false, true}) {
        RecordingCanvas canvas(600);
        draw(canvas, sheet({1, 10}, box));
        const std::vector<DrawnRect> boxes = canvas.outlined(Qt::DashLine);
        if (!box) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].rect, QRectF(450, 300, 2100, 1200)); // 483 - 33 to 483 + 2100 - 33
        EXPECT_EQ(boxes[1].rect, QRectF(2550, 5100, 2100, 1200));
        EXPECT_FALSE(boxes[0].fill.isValid());
    }
}

// The origin line keeps the longest beginning of the company name that fits 117.9 pt (982 dots at 600 dpi, the
// halfway 982.5 rounded to even) with a blank, the city and state and a blank after it; the city and state are
// printed whole or not at all.
TEST(TagPrintoutTest, OriginLineCutAtTheLastFittingCharacter)
{
    RecordingCanvas canvas(600);
    QPainter painter(&canvas);
    mailpieces::setPrintoutFont(painter, 8, false, dpp600);
    const QFontMetricsF metrics(painter.font(), &canvas);
    const auto width = [&](const QString &text) { return std::nearbyint(metrics.horizontalAdvance(text)); };
    ASSERT_NEAR(painter.font().pointSizeF() * 600 / 72, 8 * 600 / 72.0, 0.01);

    const QString company = s("ACME LETTERSHOP AND FULFILLMENT SERVICES");
    const QString city = s("SPRINGFIELD IL");
    const QString line = mailpieces::tagOriginLine(painter, company, city, dpp600);
    ASSERT_TRUE(line.endsWith(u' ' + city)) << line.toStdString();
    const int kept = int(line.size() - city.size() - 1);
    ASSERT_GT(kept, 0);
    ASSERT_LT(kept, company.size());
    EXPECT_EQ(line.left(kept), company.left(kept));
    EXPECT_LT(width(company.left(kept) + u' ' + city + u' '), 982);
    EXPECT_GE(width(company.left(kept + 1) + u' ' + city + u' '), 982);

    EXPECT_EQ(mailpieces::tagOriginLine(painter, s("ACME"), s("HUB IL"), dpp600), s("ACME HUB IL"));
    EXPECT_EQ(mailpieces::tagOriginLine(painter, s("ACME"), s("THE CITY WITH A NAME FAR TOO LONG ST"), dpp600),
              QString());
    EXPECT_EQ(mailpieces::tagOriginLine(painter, QString(), s("HUB IL"), dpp600), QString());
    painter.end();

    // The page draws that same line on every tag.
    mailpieces::TagSheet page = sheet({1, 2});
    page.companyName = company;
    page.cityState = city;
    RecordingCanvas drawnCanvas(600);
    draw(drawnCanvas, page);
    EXPECT_EQ(drawnCanvas.find(line).size(), 2u);
}

// A beginning of the company name that, with the blank, city and state and blank after it, measures exactly 117.9 pt
// (982 dots at 600 dpi, 491 at 300) does not fit: the origin line keeps one character less.
TEST(TagPrintoutTest, OriginLineOfExactlyTheLimitDoesNotFit)
{
    for (const auto &[dpi, limit] : {std::pair{600, 982}, std::pair{300, 491}}) {
        RecordingCanvas canvas(dpi);
        QPainter painter(&canvas);
        const float dpp = dpi / 72.0f;
        mailpieces::setPrintoutFont(painter, 8, false, dpp);
        const QFontMetricsF metrics(painter.font(), &canvas);
        const auto width = [&](const QString &text) { return int(std::nearbyint(metrics.horizontalAdvance(text))); };
        // Names and cities of two letters after a word, until a beginning of a name lands exactly on the limit.
        QString company, city;
        int kept = 0;
        for (const char *name : {"ACME LETTERSHOP AND FULFILLMENT", "GOOD/SOUND MAILING CO", "BIG WEST PRESORT"}) {
            for (const char *word : {"SPRINGFIELD ", "HUB ", "OGDEN "}) {
                for (char16_t first = u'A'; first <= u'Z' && kept == 0; ++first) {
                    for (char16_t second = u'A'; second <= u'Z' && kept == 0; ++second) {
                        const QString candidate = s(word) + QChar(first) + QChar(second);
                        for (int length = 2; length <= int(qstrlen(name)) && kept == 0; ++length) {
                            if (width(s(name).left(length) + u' ' + candidate + u' ') == limit) {
                                company = s(name);
                                city = candidate;
                                kept = length - 1;
                            }
                        }
                    }
                }
            }
        }
        ASSERT_GT(kept, 0) << dpi;
        EXPECT_LT(width(company.left(kept) + u' ' + city + u' '), limit);
        EXPECT_EQ(mailpieces::tagOriginLine(painter, company, city, dpp), company.left(kept) + u' ' + city)
            << dpi << " dpi, " << company.toStdString() << ", " << city.toStdString();
    }
}

// The longest beginning of text that, set at `size` pt, is at most `width` pt wide (blanks at its end dropped).
QString longestFitting(const QString &text, double size, double width)
{
    RecordingCanvas probe(600);
    QPainter painter(&probe);
    mailpieces::setPrintoutFont(painter, size, false, dpp600);
    const QFontMetricsF metrics(painter.font(), &probe);
    qsizetype length = text.size();
    while (length > 1 && metrics.horizontalAdvance(text.left(length)) > width * dpp600)
        --length;
    return text.left(length).trimmed();
}

double widthAt(const QString &text, double size)
{
    RecordingCanvas probe(600);
    QPainter painter(&probe);
    mailpieces::setPrintoutFont(painter, size, false, dpp600);
    return QFontMetricsF(painter.font(), &probe).horizontalAdvance(text) / dpp600;
}

// No text of a tag is printed over another or over the barcode, at 600 and 300 dpi, for the worst a mailer can
// print: texts in capitals, round letters and digits (which reach past the capitals' height and below the line) and
// "/" (which rises higher); the longest destination names that still end before the ZIP; five- and three-digit
// ZIPs; the widest content line of all and long ones with a "/"; "AUTO", carrier-route codes and a scheme letter
// on the content line; 6- and 9-digit Mailer IDs; the longest origin line.
TEST(TagPrintoutTest, NoTextInkedOverAnother)
{
    // The widest content line of all, and the widest of the levels that take a carrier-route code.
    struct Widest
    {
        int code = 0;
        QString level;
        double width = 0;
    } widest, widestRouted;
    for (int code = 1; code < 600; ++code) {
        for (const QString &level : mailpieces::TagSortLevels::levels(code)) {
            const double width = widthAt(mailpieces::TagContent::contentFor(code, level).line, 11);
            for (Widest *kept : {&widest, &widestRouted}) {
                if (width > kept->width && (kept == &widest || mailpieces::TagSortLevels::takesSecondLine(level)))
                    *kept = {code, level, width};
            }
        }
    }
    ASSERT_GT(widestRouted.code, 0);
    const struct
    {
        int code;
        QString level;
        const char *second;
        const char *zip;
    } rows[] = {
        {103, s("5-Digit"), "", "90008"},                      // "AUTO"
        {305, s("FSS Scheme"), "", "60606"},                   // NEWS FLTS 5D FSS SCH BC, "AUTO"
        {306, s("3-Digit"), "", "030"},                        // BC NEWS FLTS CR/5D/3D
        {103, s("Carrier Rte - Saturation"), "C001", "33333"}, // route codes
        {103, s("Carrier Rte - Basic"), "G999", "80808"},
        {501, s("Single Carrier Route"), "R008", "06060"},
        {202, s("3-Digit Scheme"), "O", "99999"}, // a scheme letter on the content line, and "AUTO"
        {205, s("5-Digit Scheme"), "", "00000"},  // PER FLT 5D SCH BC/NBC, "AUTO"
        {widest.code, widest.level, "", "30303"},
        {widestRouted.code, widestRouted.level, "G999", "909"},
    };
    const QString longName = s("GOOD/SOUTH SAN FRANCISCO/OAKLAND COLORADO");
    for (const char *mailerId : {"123456", "912345678"}) {
        mailpieces::TagSheet page;
        int number = 0;
        for (const auto &row : rows) {
            // The name runs up to 1 pt before the ZIP, centred on 204.7536 pt.
            const double room = 204.7536 - widthAt(s(row.zip), 27) / 2 - 15.7536 - 1;
            mailpieces::TagRow tagRow;
            tagRow.destination = longestFitting(longName, 11, room) + u' ' + s(row.zip);
            tagRow.sortLevel = row.level;
            tagRow.secondLine = s(row.second);
            tagRow.trayNumber = QString(mailpieces::TrayTag::trayWidth(s(mailerId)), u'9');
            page.faces[std::size_t(number++)] = mailpieces::TrayTag::compose(tagRow, row.code, s(mailerId));
        }
        page.companyName = s("GOOD/SOUND MAILING & FULFILLMENT CO");
        page.cityState = s("COLORADO SPRINGS CO");
        page.mailerId = s(mailerId);
        for (const int dpi : {600, 300}) {
            RecordingCanvas canvas(dpi);
            draw(canvas, page, dpi / 72.0f);
            ASSERT_EQ(canvas.find(s("AUTO")).size(), 5u);
            testsupport::expectNoInkOverlaps(canvas, std::string("Mailer ID ") + mailerId);
        }
    }
}

// The origin line is found without measuring every beginning of the name, with the same result as measuring them
// one by one from the first character (a character outside the basic plane taken whole): for plain names cut at any
// place, names whose beginnings kern, combining marks (which add no width), characters outside the basic plane, and
// a lone surrogate, at 600 and 300 dpi.
TEST(TagPrintoutTest, OriginLineAsMeasuringEveryBeginning)
{
    const auto oneByOne = [](const QPainter &canvas, const QString &name, const QString &city, float dpp) {
        const double limit = std::nearbyint(117.9 * dpp);
        int fits = 0;
        while (fits < name.size()) {
            const int next = fits + (name.at(fits).isHighSurrogate() && fits + 1 < name.size() ? 2 : 1);
            if (platform::RndTextWidth(canvas, name.left(next) + u' ' + city + u' ') >= limit)
                break;
            fits = next;
        }
        return fits == 0 ? QString() : name.left(fits) + u' ' + city;
    };
    QStringList names = {s("A"),
                         s("ACME"),
                         s("ACME LETTERSHOP AND FULFILLMENT SERVICES"),
                         s("AVAVAVAVAVATATAYAYAWAWA"),
                         s("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"),
                         s("I.I.I.I.I.I.I.I.I.I.I.I.I.I.I.I.I.I.I.I.I.I.I.I"),
                         s("MAIL  HOUSE   OF  THE   WEST"),
                         QStringLiteral(u"CAF\u00C9 E\u0301 \u00D1O\u0303 PRINT SHOP")};
    names << s("A") + QString(300, QChar(0x0341));                              // marks on one letter: all fit
    names << QString(40, QChar(0x0341)) + s("ACME LETTERSHOP AND FULFILLMENT"); // marks before any letter
    QString marked;
    for (int i = 0; i < 40; ++i)
        marked += QStringLiteral(u"M\u0341\u0301");
    names << marked;
    QString outside;
    for (int i = 0; i < 40; ++i)
        outside += QStringLiteral(u"\U0001D400B"); // a letter outside the basic plane, then a plain one
    names << outside << s("ACME") + QChar(0xD835) << QChar(0xDC00) + s("ACME LETTERSHOP") + QChar(0xD835);
    for (int length = 1; length <= 40; ++length)
        names << s("ACME LETTERSHOP AND FULFILLMENT SERVICES").left(length);

    for (const int dpi : {600, 300}) {
        RecordingCanvas canvas(dpi);
        QPainter painter(&canvas);
        const float dpp = dpi / 72.0f;
        mailpieces::setPrintoutFont(painter, 8, false, dpp);
        for (const QString &city : {s("HUB IL"), s("SPRINGFIELD IL")}) {
            for (const QString &name : names)
                EXPECT_EQ(mailpieces::tagOriginLine(painter, name, city, dpp), oneByOne(painter, name, city, dpp))
                    << name.size() << " characters at " << dpi << " dpi: " << name.toStdString();
        }
        // A stored name of thousands of marks on one letter fits whole, yet the line takes its first 512 characters
        // only, which no name that prints comes near: such a line is measured and drawn at once.
        const QString marks = s("A") + QString(4000, QChar(0x0341));
        EXPECT_EQ(mailpieces::tagOriginLine(painter, marks, s("HUB IL"), dpp), marks.left(512) + s(" HUB IL"));
    }
}

// A full page of ten tags printed through the print-job flow to PDF at 600 and 300 dpi and rendered back: every
// tag's barcode, cut from its place on the page, scans to exactly its 24 digits.
TEST(TagPrintoutTest, FullPageOfTenTagsScansFromPdf)
{
    TARNWICK_REQUIRE_PDFTOPPM();
    QTemporaryDir dir;
    const mailpieces::TagSheet page = sheet({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true);
    for (const int dpi : {600, 300}) {
        const QString pdf = dir.filePath(QStringLiteral("tags%1.pdf").arg(dpi));
        PdfPrinter printer(pdf, dpi);
        platform::PrintJob job;
        job.title = s("Tray/Sack Tags");
        job.drawPage = [&](QPainter &canvas) {
            mailpieces::drawTagPage(canvas, page, platform::dotsPerPointX(), platform::dotsPerPointY(),
                                    platform::getoffsets(printer));
        };
        ASSERT_EQ(platform::runPrintJob(nullptr, job, printer), platform::PrintOutcome::Printed);

        for (int n = 1; n <= 10; ++n) {
            const double left = n % 2 == 1 ? 58 : 310;
            const double top = 36 + (n - 1) / 2 * 144;
            const QRect tag(qRound((left - 4) * dpi / 72), qRound(top * dpi / 72), 252 * dpi / 72, 144 * dpi / 72);
            const QImage image = testsupport::renderPdfPage(pdf, 1, dpi, tag);
            ASSERT_FALSE(image.isNull()) << n << " at " << dpi;
            const testsupport::ScanResult scan = testsupport::scanBarcode(image);
            ASSERT_TRUE(scan.found) << "tag " << n << " at " << dpi << " dpi";
            EXPECT_EQ(scan.text, face(n).trayData) << "tag " << n << " at " << dpi << " dpi";
            EXPECT_EQ(scan.text.size(), 24);
        }
        if (dpi == 300 && qEnvironmentVariableIsSet("TARNWICK_KEEP_PAGES"))
            testsupport::renderPdfPage(pdf, 1, 150).save(qEnvironmentVariable("TARNWICK_KEEP_PAGES") + s("/tags.png"));
    }
}

} // namespace
