// The checks before printing against the printed page: the longest destination name, second-line code, company
// line and mailer-area lines that the checks let through, drawn at 300 and 600 dpi, keep their ink clear of the
// neighbouring text, the tag's cutting edge, the right margin and the bottom of the page; one character more is
// refused.
#include "mailpieces/PrintoutFit.h"

#include "mailpieces/PlacardFace.h"
#include "mailpieces/PlacardPrintout.h"
#include "mailpieces/TagContent.h"
#include "mailpieces/TagPrintout.h"
#include "mailpieces/TagSortLevels.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

using mailpieces::PlacardFace;
using mailpieces::TagSheet;
using mailpieces::TrayTag;
using mailpieces::printoutFit::PlacardOverflow;
using mailpieces::printoutFit::TagOverflow;
using testsupport::s;

namespace {

constexpr int resolutions[] = {300, 600};

// The longest beginning of `pattern` (repeated as needed) that `fits` accepts; the test fails unless one character
// more is refused.
QString longestThatFits(const QString &pattern, const std::function<bool(const QString &)> &fits)
{
    QString text;
    for (int i = 0; i < 200; ++i) {
        const QString longer = text + pattern.at(i % pattern.size());
        if (!fits(longer))
            return text;
        text = longer;
    }
    ADD_FAILURE() << "no limit found for " << pattern.toStdString();
    return text;
}

QImage page(int dpi, double widthPoints, double heightPoints)
{
    QImage image(int(std::ceil(widthPoints * dpi / 72)), int(std::ceil(heightPoints * dpi / 72)), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    return image;
}

// The box of every pixel that is not white, within rows [top, bottom); an empty rectangle when there is none.
QRect inked(const QImage &image, int top = 0, int bottom = -1)
{
    if (bottom < 0 || bottom > image.height())
        bottom = image.height();
    QRect box;
    for (int y = std::max(0, top); y < bottom; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) != 0xFFFFFF)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

int dots(double points, int dpi)
{
    return int(std::lround(points * dpi / 72));
}

// Tag 1 alone (its corner 58 pt from the paper's left edge and 36 pt from its top) with only the given texts.
QImage tagImage(int dpi, const QString &name, const QString &zip, const QString &content, const QString &side,
                const QString &mailerId)
{
    TrayTag face;
    face.prints = true;
    face.destinationName = name;
    face.zip = zip;
    face.contentLine = content;
    face.sideText = side;
    TagSheet sheet;
    sheet.faces[0] = face;
    sheet.mailerId = mailerId;
    QImage image = page(dpi, 612, 36 + 144);
    QPainter canvas(&image);
    const float dpp = float(dpi) / 72.0f;
    mailpieces::drawTagPage(canvas, sheet, dpp, dpp, {});
    return image;
}

// The part of tag 1 above its barcode, where the name, content line, ZIP code, second-line code and Mailer ID print.
QRect tagTextInk(int dpi, const QString &name, const QString &zip, const QString &content, const QString &side,
                 const QString &mailerId = {})
{
    return inked(tagImage(dpi, name, zip, content, side, mailerId), dots(36, dpi), dots(36 + 48, dpi));
}

TEST(PrintoutFitTest, LongestTagNameStaysClearOfItsZipCode)
{
    const QString zip = s("94080");
    const auto fits = [&](const QString &name) {
        TrayTag tag;
        tag.destinationName = name;
        tag.zip = zip;
        return mailpieces::printoutFit::tagOverflow(tag, s("123456")) == TagOverflow::None;
    };
    for (const QString &pattern : {s("SOUTH SAN FRANCISCO REGIONAL DISTRIBUTION CENTER CA"), s("W"), s("I")}) {
        const QString name = longestThatFits(pattern, fits);
        ASSERT_FALSE(name.isEmpty()) << pattern.toStdString();
        for (const int dpi : resolutions) {
            const QRect nameInk = tagTextInk(dpi, name, QString(), QString(), QString());
            const QRect zipInk = tagTextInk(dpi, QString(), zip, QString(), QString());
            ASSERT_FALSE(nameInk.isEmpty());
            ASSERT_FALSE(zipInk.isEmpty());
            EXPECT_LT(nameInk.right(), zipInk.left()) << name.toStdString() << " at " << dpi;
        }
    }
    // The example runs far past it.
    EXPECT_FALSE(fits(s("SOUTH SAN FRANCISCO REGIONAL DISTRIBUTION CENTER CA")));
}

// The code at the right shares its height with the content line and the Mailer ID: the longest code that passes
// stays clear of both, with a 6- and a 9-digit Mailer ID, and inside the tag's cutting edge.
TEST(PrintoutFitTest, LongestSecondLineCodeStaysOnTheTag)
{
    const QString content = s("STD LTR BC LOT");
    for (const QString &mailerId : {s("123456"), s("912345678")}) {
        const auto fits = [&](const QString &code) {
            TrayTag tag;
            tag.destinationName = s("HUB");
            tag.zip = s("62704");
            tag.contentLine = content;
            tag.sideText = code;
            return mailpieces::printoutFit::tagOverflow(tag, mailerId) == TagOverflow::None;
        };
        for (const QString &pattern : {s("C001 "), s("W"), s("1")}) {
            const QString code = longestThatFits(pattern, fits);
            ASSERT_GE(code.size(), 2) << pattern.toStdString();
            for (const int dpi : resolutions) {
                const QRect codeInk = tagTextInk(dpi, QString(), QString(), QString(), code);
                const QRect leftInk = tagTextInk(dpi, QString(), QString(), content, QString(), mailerId);
                ASSERT_FALSE(codeInk.isEmpty());
                EXPECT_LT(leftInk.right(), codeInk.left()) << code.toStdString() << " at " << dpi;
                // The cutting box's right edge, 4 pt left of the tag's nominal right edge.
                EXPECT_LT(codeInk.right(), dots(58 + 252 - 4, dpi)) << code.toStdString() << " at " << dpi;
            }
        }
        // A carrier-route code as the post office writes it fits.
        EXPECT_TRUE(fits(s("C001"))) << mailerId.toStdString();
    }
}

// The content line is not checked before printing: the tables' texts, with the widest one-character code where a
// level takes one, all end clear of a 5-digit ZIP code and, in the "AUTO" categories, of "AUTO".
TEST(PrintoutFitTest, EveryTagContentLineClearsTheZipCodeAndAuto)
{
    using namespace mailpieces;
    using printoutFit::textWidth;
    const double zipLeft = tagLayout::rightCentre - textWidth(s("00000"), tagLayout::zipSize) / 2;
    const double autoLeft = tagLayout::rightCentre - textWidth(s("AUTO"), tagLayout::secondSize) / 2;
    int checked = 0;
    for (int code = 1; code <= 505; ++code) {
        for (const QString &level : TagSortLevels::levels(code)) {
            const bool takesCode = TagSortLevels::takesSecondLine(level);
            const QString line = TagContent::contentFor(code, level).line + (takesCode ? s(" W") : QString());
            const double right = tagLayout::textLeft + textWidth(line, tagLayout::nameSize) + printoutFit::textGap;
            EXPECT_LE(right, zipLeft) << code << " " << line.toStdString();
            if (TagContent::isAutoCategory(code)) {
                EXPECT_LE(right, autoLeft) << code << " " << line.toStdString();
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 150);
}

// A placard with the longest name, company line and mailer-area lines that pass, a full mailer area of lines with
// descenders at the bottom. Letter paper, no printable-area offset.
TEST(PlacardFitTest, LongestPlacardTextsStayWithinTheMarginsAndAboveTheBottom)
{
    const auto overflow = [](const PlacardFace &face) { return mailpieces::printoutFit::placardOverflow(face).what; };
    using What = PlacardOverflow::What;
    PlacardFace face;
    face.zip = s("94080");
    face.contentLine = s("STD LTRS 5D");
    face.mailerId = s("123456");
    face.containerId = s("1");
    face.cityState = s("HUB IL");

    face.name = longestThatFits(s("SOUTH SAN FRANCISCO CA"), [&](const QString &name) {
        PlacardFace f = face;
        f.name = name;
        return overflow(f) == What::None;
    });
    EXPECT_TRUE(face.name.startsWith(s("SOUTH SAN FRANCISCO"))) << face.name.toStdString();
    face.companyName = longestThatFits(s("WM"), [&](const QString &company) {
        PlacardFace f = face;
        f.companyName = company;
        return overflow(f) == What::None;
    });
    const QString memoLine = longestThatFits(s("WQgjpy"), [&](const QString &line) {
        PlacardFace f = face;
        f.memoLines = {line};
        return overflow(f) == What::None;
    });
    for (int i = 0; i < mailpieces::printoutFit::placardMemoLinesThatFit(); ++i)
        face.memoLines << memoLine;
    ASSERT_EQ(overflow(face), What::None);
    EXPECT_EQ(face.memoLines.size(), 12);
    face.memoLines << s("A");
    EXPECT_EQ(overflow(face), What::MemoLineCount);
    face.memoLines.removeLast();

    for (const int dpi : resolutions) {
        QImage image = page(dpi, 612, 792);
        {
            QPainter canvas(&image);
            const float dpp = float(dpi) / 72.0f;
            mailpieces::drawPlacardPage(canvas, face, dpp, dpp, {});
        }
        // Above the scan band: the name, the ZIP code on its own line, the content line and the company lines. From
        // 396 pt down: the mailer area. The band's bars and the rule end at the margin themselves.
        const QRect upper = inked(image, dots(36, dpi), dots(150, dpi));
        const QRect memo = inked(image, dots(396, dpi));
        EXPECT_LT(upper.right(), dots(540, dpi)) << dpi;
        EXPECT_LT(memo.right(), dots(540, dpi)) << dpi;
        EXPECT_LT(memo.bottom(), dots(792 - 36, dpi)) << dpi;
        // The last mailer-area line is there whole: ink down to its descenders, below its baseline.
        EXPECT_GT(memo.bottom(), dots(396 + 11 * 28 + 32 * 0.905, dpi)) << dpi;
    }
}

} // namespace
