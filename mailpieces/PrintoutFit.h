#pragma once

#include <QString>

// Whether what the user typed fits where the printouts put it: texts measured in points as the printouts measure
// them, in the printout's font and in whole printer dots, at each of the resolutions tags and placards are printed
// at, keeping the largest. Hinted glyph widths differ a little from one resolution to the next; a text judged by the
// largest of them fits on every one.
namespace mailpieces {

struct PlacardFace;
struct TrayTag;

namespace printoutFit {

// The advance width of the text in one line.
double textWidth(const QString &text, double points, bool bold = false);
// The height of a line of text, from the top of its box to the bottom of its lowest descender.
double lineHeight(double points, bool bold = false);

// Space kept between two texts on one line, and between a text and an edge it must not cross, in points: more than
// the rounding of every position to whole dots can take away.
constexpr double textGap = 1;

// What of a tag would run into another text or past the tag's cutting edge.
enum class TagOverflow {
    None,
    DestinationName, // into the ZIP code at its right
    SecondLine,      // the text at the right, over the content line or Mailer ID or past the tag's right edge
};
// mailerId: settings line 9, printed beside the origin line.
TagOverflow tagOverflow(const TrayTag &tag, const QString &mailerId);

// What of a placard would run past the right margin (540 pt) or the bottom of the page. The content line comes from the
// tables, not from the user, and is not judged here.
struct PlacardOverflow
{
    enum class What { None, Name, CompanyName, CityState, MemoLineWidth, MemoLineCount };
    What what = What::None;
    int memoLine = 0; // the memo line, counted from 1, for MemoLineWidth
};
PlacardOverflow placardOverflow(const PlacardFace &face);
// How many mailer-area lines fit between their first line and the bottom margin.
int placardMemoLinesThatFit();

} // namespace printoutFit
} // namespace mailpieces
