#include "mailpieces/PrintoutFit.h"

#include "mailpieces/PlacardFace.h"
#include "mailpieces/PlacardPrintout.h"
#include "mailpieces/PrintoutFont.h"
#include "mailpieces/TrayTag.h"
#include "platform/PrintingHelpers.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mailpieces::printoutFit {
namespace {

// The lowest resolution a print job accepts, the one it asks for otherwise, and a fine one.
constexpr int resolutions[] = {300, 600, 1200};
constexpr double metresPerInch = 0.0254;

// The lowest a placard's text may reach: half an inch above the bottom of the page, as far from it as the tag grid
// ends on a letter page and the placard begins from the top. Printers cannot print the last few points of a sheet.
constexpr double bottomMargin = 36;
// Page sizes and margins come to points from inches and millimetres; a twentieth of a point is no real difference.
constexpr double slack = 0.05;

template <class Measure> double largestInPoints(double points, bool bold, Measure measure)
{
    double largest = 0;
    for (const int dpi : resolutions) {
        QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
        device.setDotsPerMeterX(int(std::lround(dpi / metresPerInch)));
        device.setDotsPerMeterY(int(std::lround(dpi / metresPerInch)));
        QPainter canvas(&device);
        const float dotsPerPoint = float(dpi) / 72.0f;
        setPrintoutFont(canvas, points, bold, dotsPerPoint);
        largest = std::max(largest, measure(canvas) / double(dotsPerPoint));
    }
    return largest;
}

bool isBlank(const QString &line)
{
    return line.trimmed().isEmpty();
}

} // namespace

double textWidth(const QString &text, double points, bool bold)
{
    if (text.isEmpty())
        return 0;
    return largestInPoints(points, bold, [&](const QPainter &canvas) { return platform::RndTextWidth(canvas, text); });
}

double lineHeight(double points, bool bold)
{
    return largestInPoints(points, bold, [](const QPainter &canvas) { return platform::RndTextHeight(canvas, {}); });
}

TagOverflow tagOverflow(const TrayTag &tag, const QString &mailerId)
{
    using namespace tagLayout;
    // The ZIP code and the code at the right are centred on one line down the tag; the name and the content line
    // start at the left and share their heights.
    const double zipLeft = rightCentre - textWidth(tag.zip, zipSize) / 2;
    if (textLeft + textWidth(tag.destinationName, nameSize) + textGap > zipLeft)
        return TagOverflow::DestinationName;

    // The content line is the tables' own text (with at most one character of the user's) and always clears the ZIP
    // code. The text at the right shares its height with the content line and with the Mailer ID below it.
    if (!tag.sideText.isEmpty()) {
        const double leftNeighbour =
            std::max(textLeft + textWidth(tag.contentLine, nameSize), mailerIdLeft + textWidth(mailerId, originSize));
        const double sideHalf = textWidth(tag.sideText, secondSize) / 2;
        const double cuttingEdge = tagWidth - cuttingBoxShift;
        if (rightCentre + sideHalf + textGap > cuttingEdge || leftNeighbour + textGap > rightCentre - sideHalf)
            return TagOverflow::SecondLine;
    }
    return TagOverflow::None;
}

platform::PrintPage letterPage()
{
    return platform::PrintPage::ofPaper(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
}

QString inches(double points)
{
    QString text = QString::number(points / 72, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

bool belowLetterSize(const platform::PrintPage &page)
{
    return page.paper.width() < 8.25 * 72 - slack || page.paper.height() < 11 * 72 - slack;
}

QRectF tagGridArea(const platform::PrintPage &page)
{
    using namespace tagLayout;
    const double top = std::max(gridTop, page.printable.top());
    const double left = leftColumn - cuttingBoxShift;
    const double right = rightColumn + tagWidth - cuttingBoxShift;
    return QRectF(left, top, right - left, gridRows * tagHeight);
}

bool tagGridFits(const platform::PrintPage &page)
{
    const QRectF grid = tagGridArea(page);
    const QRectF room = page.printable.adjusted(-slack, -slack, slack, slack);
    return room.left() <= grid.left() && room.top() <= grid.top() && grid.right() <= room.right() &&
           grid.bottom() <= room.bottom();
}

int placardMemoLinesThatFit(const platform::PrintPage &page)
{
    using namespace placardLayout;
    const double lowestText = std::min(page.paper.height() - bottomMargin, page.printable.bottom()) + slack;
    const double room = lowestText - memoTop - lineHeight(memoSize);
    return room < 0 ? 0 : int(std::floor(room / memoPitch)) + 1;
}

double placardNameSize(const QString &name)
{
    using namespace placardLayout;
    return fittingSize(
        bigSize, [&](double size) { return textWidth(name, size) <= lineWidth - textGap; }, smallestNameSize);
}

double placardCompanyLineSize(const QString &line)
{
    using namespace placardLayout;
    return fittingSize(
        companySize, [&](double size) { return textWidth(line, size) <= lineWidth - textGap; }, smallestCompanySize);
}

PlacardOverflow placardOverflow(const PlacardFace &face, const platform::PrintPage &page)
{
    using namespace placardLayout;
    using What = PlacardOverflow::What;
    // Each line starts at the left margin and must end by the right one; the ZIP code moves to a line of its own
    // when it does not fit beside the name, so the name alone must, set smaller if need be.
    const double room = lineWidth - textGap;
    if (textWidth(face.name, placardNameSize(face.name)) > room)
        return {What::Name};
    const bool companyOnTwoLines = textWidth(face.companyName + QLatin1Char(' ') + face.cityState, companySize) > room;
    if (companyOnTwoLines) {
        // Printed on two lines then, each of which must fit by itself, set smaller if need be.
        if (textWidth(face.companyName, placardCompanyLineSize(face.companyName)) > room)
            return {What::CompanyName};
        if (textWidth(face.cityState, placardCompanyLineSize(face.cityState)) > room)
            return {What::CityState};
    }

    // From the top line at the margin down to the rule, between the left and right margins, the printer must print.
    // Judged as if the ZIP code went on its own line whenever it comes close to the line's end.
    const bool zipOnItsOwnLine = textWidth(face.name + QLatin1Char(' ') + face.zip, bigSize) > room;
    const QRectF placard(2 * margin, margin, lineWidth,
                         placardUpperPartBottom(zipOnItsOwnLine, companyOnTwoLines) - margin);
    if (!page.printable.adjusted(-slack, -slack, slack, slack).contains(placard))
        return {What::Page};

    // Counted before any is measured: a pasted list may hold many thousands of lines.
    qsizetype printed = face.memoLines.size();
    while (printed > 0 && isBlank(face.memoLines.at(printed - 1)))
        --printed; // blank lines at the end put no ink below the others
    if (printed > placardMemoLinesThatFit(page))
        return {What::MemoLineCount};
    for (qsizetype i = 0; i < printed; ++i)
        if (textWidth(face.memoLines.at(i), memoSize) > room)
            return {What::MemoLineWidth, int(i + 1)};
    return {};
}

} // namespace mailpieces::printoutFit
