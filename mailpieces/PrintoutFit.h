#pragma once

#include "platform/Printer.h"

#include <QRectF>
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

// Letter paper in portrait, all of it printable: the page the printouts are laid out for.
platform::PrintPage letterPage();

// A length in points written in inches, as paper is measured: at most two decimals, no trailing zeros.
QString inches(double points);
// Whether the paper is smaller than 8.25 by 11 inches in portrait: the smallest paper the messages ask for, which
// holds a page of tags and a placard on any usual printer.
bool belowLetterSize(const platform::PrintPage &page);

// Where the page of tags lies on the paper, in points, with its cutting boxes: from the odd tags' boxes to the even
// tags', and five rows down from the grid's top, which moves down to the printable area's top when that begins lower.
QRectF tagGridArea(const platform::PrintPage &page);
// Whether the printer can print the whole page of tags there.
bool tagGridFits(const platform::PrintPage &page);

// What of a placard would run past the right margin (540 pt), off the printable area or below the lowest line of
// text on the page. The content line comes from the tables, not from the user, and is not judged here.
struct PlacardOverflow
{
    enum class What { None, Name, CompanyName, CityState, Page, MemoLineCount, MemoLineWidth };
    What what = What::None;
    int memoLine = 0; // the memo line, counted from 1, for MemoLineWidth
};
// Page: the placard's lines down to its rule do not fit in the printable area.
PlacardOverflow placardOverflow(const PlacardFace &face, const platform::PrintPage &page = letterPage());
// How many mailer-area lines fit between their first line and the lowest a text may reach on the page: half an inch
// above the paper's bottom edge, or the printable area's bottom when that is higher.
int placardMemoLinesThatFit(const platform::PrintPage &page = letterPage());
// The size the destination name is printed at: the top line's size or, for a name wider than its line, smaller.
double placardNameSize(const QString &name);
// The size a company line (the company name, or the city and state, on a line of its own) is printed at: 12 pt or,
// for a line wider than that, smaller.
double placardCompanyLineSize(const QString &line);

} // namespace printoutFit
} // namespace mailpieces
