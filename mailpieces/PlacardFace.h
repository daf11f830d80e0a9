#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace mailpieces {

// The places and sizes on the placard page that both the printout and the checks before printing go by, in points
// from the paper's corner.
namespace placardLayout {
constexpr double margin = 36;
constexpr double rightEdge = 540;
constexpr double lineWidth = 468; // from 72 to 540 pt
constexpr double memoTop = 396;
constexpr double memoPitch = 28;
constexpr double bigSize = 37; // top line and content line
constexpr double companySize = 12;
constexpr double memoSize = 32;
// A destination name too wide for its line at the top line's size is set smaller, but never below this: the name must
// still read from across a room.
constexpr double smallestNameSize = 28;
// Likewise a company name or a city and state too wide for its line at 12 pt: read from close by, still easily.
constexpr double smallestCompanySize = 9;

// The size a line is set at: `size` when the line fits at it, otherwise the largest size that fits, half a point
// smaller at a time, but not below `smallest` (a line that does not fit even then gets `smallest`). The printout and
// the checks before printing each say what fits: the printout in its printer's dots, the checks in points.
double fittingSize(double size, const std::function<bool(double size)> &fitsAt, double smallest);
} // namespace placardLayout

// One container placard as it is printed: what the dialog's fields and the settings compose, and what the printout
// draws. The barcode data and the human-readable line are derived from the Mailer ID and the container ID, so the
// two can never disagree.
struct PlacardFace
{
    QString name;          // destination name; the page stays blank without one
    QString zip;           // at most 5 characters, not padded
    QString contentLine;   // class prefix and sort-level text; empty when the top line is a single word
    QString companyName;   // settings line 7
    QString cityState;     // settings line 8
    QString mailerId;      // settings line 9
    QString containerId;   // as typed, not padded
    QStringList memoLines; // the mailer area, every line drawn

    // Mailer ID and the padded container ID (18 characters for valid input).
    QString barcodeData() const;
    // "99  M  " + Mailer ID + "  " + padded container ID.
    QString humanReadable() const;

    // The name, ZIP, content line, Mailer ID and container ID for a top line, sort level, line 6's stored code
    // (3xx for Newspaper) and Mailer ID; company, city and memo are left for the caller.
    static PlacardFace compose(const QString &destination, const QString &sortLevel, const QString &storedCode,
                               const QString &mailerId, const QString &containerId);
};

} // namespace mailpieces
