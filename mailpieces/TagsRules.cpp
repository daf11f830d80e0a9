/*
 * Keeps the ten tag rows as the dialog edits them and judges them for printing. Destination and
 * second line are stored uppercase with tabs turned into blanks, the tray number as digits only,
 * and the sort level as an index into the category's list, with -1 meaning none. second(n) decides
 * from that level whether the row takes a second line, and empties the second line when it does
 * not. show() loads the category and the remembered settings lines through the same setters.
 * CheckTags reports the first problem that stops a print, and printedTags and rememberPrintedRows
 * turn the rows into tags and settings lines.
 */
#include "mailpieces/TagsRules.h"

#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "engine/SettingsValues.h"
#include "mailpieces/DestinationLine.h"
#include "mailpieces/PrintoutFit.h"

#include <QSet>

namespace mailpieces {
namespace {

QString digitsOnly(const QString &text)
{
    QString out;
    // Only ASCII digits are kept, so "12-a3" becomes "123", and digits of other scripts are
    // dropped.
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

// A TAB would split the remembered row into the wrong fields.
QString boxText(const QString &text)
{
    QString out = text.toUpper();
    out.replace(u'\t', u' ');
    return out;
}

} // namespace

void TagsRules::show(const engine::SettingsStore &prefs, int categoryCode)
{
    // The Mailer ID fixes how many tray digits the barcode has room for; CheckTags measures tray
    // numbers against this.
    m_trayMaxLength = TrayTag::trayWidth(prefs.line(engine::prefMailerID));
    m_drawbox = prefs.line(engine::prefDrawbox) == QLatin1String("t");
    m_categoryCode = categoryCode;
    m_mailerID = prefs.line(engine::prefMailerID);
    m_levels = TagSortLevels::levels(categoryCode);
    m_header = TagSortLevels::header(categoryCode);
    // The category's list has just been replaced, so every stored index is dropped, and second(n)
    // empties every second line before the remembered rows are loaded.
    for (int n = 1; n <= rowCount; ++n) {
        m_rows[n - 1].level = -1;
        second(n);
    }
    for (int line = engine::prefLastTags; line < engine::prefLastTags + rowCount; ++line)
        if (!prefs.line(line).isEmpty())
            loadLastTags(line, prefs.line(line));
}

void TagsRules::loadLastTags(int line, const QString &text)
{
    // Line prefLastTags holds tag 1; a line outside the ten is ignored.
    const int n = line - engine::prefLastTags + 1;
    if (n < 1 || n > rowCount)
        return;
    const TagRow stored = TagRow::fromSettingsLine(text);
    // The row goes through the setters, so stored text is cleaned the same way as typed text. The
    // level is set before the second line because setSecondLine ignores text while the row's
    // second line is disabled. A stored level that is not in this category's list leaves the row
    // with no level and drops the stored code.
    setDestination(n, stored.destination);
    selectSortLevel(n, stored.sortLevel);
    setSecondLine(n, stored.secondLine);
    setTrayNumber(n, stored.trayNumber);
}

TagRow TagsRules::row(int n) const
{
    const Row &row = m_rows.at(n - 1);
    // The index is turned back into the level's text; -1 gives an empty level.
    return {row.destination, row.level >= 0 ? m_levels.at(row.level) : QString(), row.second, row.tray};
}

void TagsRules::setDestination(int n, const QString &text)
{
    m_rows.at(n - 1).destination = boxText(text);
}

void TagsRules::selectSortLevel(int n, const QString &level)
{
    m_rows.at(n - 1).level = level.isEmpty() ? -1 : int(m_levels.indexOf(level));
    second(n);
}

void TagsRules::setSecondLine(int n, const QString &text)
{
    Row &row = m_rows.at(n - 1);
    // Text given while the row's level takes no second line is dropped, which keeps second empty.
    if (row.secondEnabled)
        row.second = boxText(text);
}

void TagsRules::setTrayNumber(int n, const QString &text)
{
    // No cut to the box's length here: a number longer than the limit is refused by CheckTags with a message,
    // never shortened unseen.
    m_rows.at(n - 1).tray = digitsOnly(text);
}

void TagsRules::second(int n)
{
    Row &row = m_rows.at(n - 1);
    // A row moved from "Carrier Rte - Basic" to "5-Digit" loses its code here, so a disabled box
    // never holds text that would be remembered.
    row.secondEnabled = row.level >= 0 && TagSortLevels::takesSecondLine(m_levels.at(row.level));
    if (!row.secondEnabled)
        row.second.clear();
}

bool TagsRules::isComplete(int n) const
{
    const Row &row = m_rows.at(n - 1);
    return !row.destination.isEmpty() && row.level >= 0 && !row.tray.isEmpty() &&
           (!row.secondEnabled || !row.second.isEmpty());
}

bool TagsRules::isTouched(int n) const
{
    const Row &row = m_rows.at(n - 1);
    return !row.destination.isEmpty() || row.level >= 0 || !row.tray.isEmpty() ||
           (row.secondEnabled && !row.second.isEmpty());
}

bool TagsRules::printEnabled() const
{
    // One complete row is enough to enable the Print button.
    for (int n = 1; n <= rowCount; ++n)
        if (isComplete(n))
            return true;
    return false;
}

void TagsRules::storeDrawbox(engine::SettingsStore &prefs) const
{
    prefs.setLine(engine::prefDrawbox, engine::switchText(m_drawbox));
}

void TagsRules::clear()
{
    // Each row goes back to a default Row; the cutting-box choice and the category's list stay as
    // they are.
    for (int n = 1; n <= rowCount; ++n)
        m_rows[n - 1] = Row();
}

TagsRules::TagCheck TagsRules::CheckTags() const
{
    // The checks run in this order and the first failure is returned with its row number, or with
    // 0 for duplicate tray numbers, which belong to no single row.
    for (int n = 1; n <= rowCount; ++n)
        if (isIncomplete(n))
            return {false,
                    QStringLiteral("Tag ") + QString::number(n) +
                        QStringLiteral(" is incomplete. Please fill in the necessary fields before printing."),
                    n};
    // Judged on the line as the printout splits it, so that blanks only at the ends do not pass for a ZIP code.
    for (int n = 1; n <= rowCount; ++n) {
        const QString &destination = m_rows[n - 1].destination;
        if (!destination.isEmpty() && !DestinationLine::split(destination).isComplete())
            return {false,
                    QStringLiteral("Tag ") + QString::number(n) +
                        QStringLiteral(" is incomplete. It must have both a destination name and a zip code."),
                    n};
    }
    // Tray numbers are compared as digit strings, so "7" and "07" count as different.
    QSet<QString> trays;
    for (const Row &row : m_rows) {
        if (row.tray.isEmpty())
            continue;
        if (trays.contains(row.tray))
            return {false,
                    QStringLiteral("Each tray/sack number must be unique. You have duplicate tray/sack numbers."), 0};
        trays.insert(row.tray);
    }
    // The tray barcode has room for exactly this many digits of the tray number.
    for (int n = 1; n <= rowCount; ++n)
        if (m_rows[n - 1].tray.size() > m_trayMaxLength)
            return {false,
                    QStringLiteral("The tray/sack number of tag ") + QString::number(n) +
                        QStringLiteral(" is too long. With your Mailer ID it may have at most ") +
                        QString::number(m_trayMaxLength) + QStringLiteral(" digits."),
                    n};
    // A ZIP code the barcode would carry wrongly (a letter printed as "0", a short one padded into another area's):
    // a wrong ZIP code that scans, and a tray routed by it.
    for (int n = 1; n <= rowCount; ++n) {
        const DestinationLine line = DestinationLine::split(m_rows[n - 1].destination);
        const QString problem = line.hasBlank ? line.zipProblem() : QString();
        if (!problem.isEmpty())
            return {false,
                    QStringLiteral("The zip code of tag ") + QString::number(n) + QStringLiteral(", \"") +
                        line.lastWord + QStringLiteral("\", ") + problem +
                        QStringLiteral(". Please correct the top line before printing."),
                    n};
    }
    // Nothing may print over the tag's other texts or past its cutting edge unseen.
    for (int n = 1; n <= rowCount; ++n) {
        const TrayTag tag = TrayTag::compose(row(n), m_categoryCode, m_mailerID);
        if (!tag.prints)
            continue;
        const QString tagName = QStringLiteral("tag ") + QString::number(n);
        switch (printoutFit::tagOverflow(tag, m_mailerID)) {
        case printoutFit::TagOverflow::None:
            break;
        case printoutFit::TagOverflow::DestinationName:
            return {false,
                    QStringLiteral("The top line of ") + tagName +
                        QStringLiteral(" is too long to fit on the tag. Please shorten the destination name."),
                    n};
        case printoutFit::TagOverflow::SecondLine:
            if (m_rows[n - 1].second.size() < 2)
                break; // "AUTO" is the tag's own, not the user's to shorten
            return {false,
                    QStringLiteral("The carrier route code or scheme letter of ") + tagName +
                        QStringLiteral(" is too long to fit on the tag. Please shorten it."),
                    n};
        }
    }
    return {};
}

QString TagsRules::pageProblem(const platform::PrintPage &page)
{
    using printoutFit::inches;
    // A page that takes the grid needs no message. Otherwise, a page below letter size is reported
    // before the printer's margins are.
    if (printoutFit::tagGridFits(page))
        return QString();
    if (printoutFit::belowLetterSize(page))
        return QStringLiteral("The tags do not fit on the page in use, which is ") + inches(page.paper.width()) +
               QStringLiteral(" by ") + inches(page.paper.height()) +
               QStringLiteral(" inches. Tags need a portrait page of at least 8.25 by 11 inches, such as Letter or "
                              "A4. Please choose one in Page Setup or in the print dialog.");
    return QStringLiteral("The printer cannot print the tags whole on this page: it prints from ") +
           inches(page.printable.left()) + QStringLiteral(" to ") + inches(page.printable.right()) +
           QStringLiteral(" inches across and from ") + inches(page.printable.top()) + QStringLiteral(" to ") +
           inches(page.printable.bottom()) +
           QStringLiteral(" inches down, and the tags need from 0.75 to 7.75 inches across and 10 inches down, from "
                          "half an inch below the top edge or from where the printer begins, if lower. Please choose "
                          "another printer.");
}

void TagsRules::rememberPrintedRows(engine::SettingsStore &prefs) const
{
    // A row counts as handled once it has both a destination and a sort level. Every other row's
    // line is emptied, so a row that holds only a tray number is not remembered.
    for (int n = 1; n <= rowCount; ++n) {
        const TagRow tagRow = row(n);
        const bool handled = !tagRow.destination.isEmpty() && !tagRow.sortLevel.isEmpty();
        prefs.setLine(engine::prefLastTags + n - 1, handled ? tagRow.settingsLine() : QString());
    }
}

std::vector<std::pair<int, TrayTag>> TagsRules::printedTags(int categoryCode, const QString &mailerID) const
{
    std::vector<std::pair<int, TrayTag>> out;
    // Each pair keeps the 1-based row number, so printtags can put each tag at its place in the
    // grid even when the rows between are empty.
    for (int n = 1; n <= rowCount; ++n) {
        TrayTag tag = TrayTag::compose(row(n), categoryCode, mailerID);
        if (tag.prints)
            out.emplace_back(n, std::move(tag));
    }
    return out;
}

} // namespace mailpieces
