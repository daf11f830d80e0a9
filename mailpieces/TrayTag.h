#pragma once

#include <QString>
#include <QStringList>

namespace mailpieces {

// The places and sizes on a printed tag that both the printout and the checks before printing go by, in points from
// the tag's top-left corner.
namespace tagLayout {
// The grid of ten tags, in points from the paper's corner: odd tags' left edges, even tags', the top row's top (moved
// down to the printable area's top when that begins lower), and the height of a tag and of a grid row.
constexpr double leftColumn = 58;
constexpr double rightColumn = 310;
constexpr double gridTop = 36;
constexpr double tagHeight = 144;
constexpr int gridRows = 5;

constexpr double tagWidth = 252;
constexpr double cuttingBoxShift = 4;    // the box sits this far left of the tag's nominal area
constexpr double textLeft = 15.7536;     // 0.2188 in: name, content line, origin line
constexpr double mailerIdLeft = 137.2536; // 1.9063 in
constexpr double rightCentre = 204.7536; // 2.8438 in: ZIP and second line
constexpr double nameSize = 11;          // name and content line
constexpr double originSize = 8;         // origin line, Mailer ID and the digits under the barcode
constexpr double zipSize = 27;
constexpr double secondSize = 19;
} // namespace tagLayout

// One row of the tags dialog as the user entered it.
struct TagRow
{
    QString destination; // "NAME ZIP", exactly as typed
    QString sortLevel;   // the chosen item's text, "" when none is chosen
    QString secondLine;  // carrier-route code or scheme letter
    QString trayNumber;  // digits

    // The row's remembered settings line (lines 41-50): the four fields joined by TAB.
    QString settingsLine() const;
    // A remembered line split at its TABs; the tray number is everything after the third TAB.
    static TagRow fromSettingsLine(const QString &line);
};

// Everything a printed tray or sack tag shows, apart from its place on the page and the origin line, which
// depends on the printer font's widths.
struct TrayTag
{
    bool prints = false; // false for a row without destination or sort level, or whose destination is one word
    QString destinationName;
    QString zip;           // as printed: at most 5 characters, not padded
    QString contentLine;   // prefix and sort-level text, plus a blank and a one-character second-line code
    QString sideText;      // the 19-pt text at the right: a code of two or more characters, or "AUTO", or ""
    QString trayData;      // the 24 digits of the tray barcode
    QString humanReadable; // the 24 digits in their three groups

    // A tag row of a category (stored code, 3xx for Newspaper) with the Mailer ID of settings line 9.
    static TrayTag compose(const TagRow &row, int categoryCode, const QString &mailerID);

    // The tray number's padding width: 5 digits with a 9-character Mailer ID, otherwise 8.
    static int trayWidth(const QString &mailerID) { return mailerID.size() == 9 ? 5 : 8; }
    // ZIP (padded to 5), CIN, processing digit, Mailer ID, tray number padded to its width, "1" or "8".
    static QString composeTrayData(const QString &zip, const QString &cin, const QString &processingDigit,
                                   const QString &mailerID, const QString &trayNumber);
    // 9, 6 and 9 digits with a 6-digit Mailer ID; 9, 9 and 6 with a 9-digit one; single blanks between.
    static QString digitGroups(const QString &trayData, const QString &mailerID);
};

} // namespace mailpieces
