/*
 * Keeps the placards form's state apart from its widgets and decides whether a placard may print.
 * show sets the container ID limit from the Mailer ID's length and the category's sort levels and
 * pink-paper flag, then reloads the remembered placard through the same setters the form uses
 * while typing. The setters normalise input: upper case, truncation to the limit, TABs turned to
 * blanks. CheckTags runs the content checks in a fixed order and ends with fitCheck, which
 * measures the same PlacardFace that placard builds for the printout; pageProblem runs only that
 * fit check, against the printer's own page. rememberPlacard writes the fields back to the
 * settings for the next showing.
 */
#include "mailpieces/PlacardRules.h"

#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "mailpieces/DestinationLine.h"
#include "mailpieces/PlacardSortLevels.h"
#include "mailpieces/PrintoutFit.h"

namespace mailpieces {
namespace {

// show picks shortContainerID only when the stored Mailer ID is exactly 9 characters; a
// 6-character or empty Mailer ID gives 12.
constexpr int longContainerID = 12;
constexpr int shortContainerID = 9;

// Gives "1 line" or, for example, "3 lines"; fitCheck calls it only with a room above zero.
QString lines(int count)
{
    return count == 1 ? QStringLiteral("1 line") : QString::number(count) + QStringLiteral(" lines");
}

// Accepts codes 32 to 127 inclusive, so a TAB (9) or an accented letter such as é (233) fails.
bool isBarcodeCharacter(QChar c)
{
    return c.unicode() >= 32 && c.unicode() <= 127;
}

} // namespace

// Order matters: the limit must be set before setContainerID, which truncates to it, and the level
// list before selectSortLevel, which looks the stored text up in it.
void PlacardRules::show(const engine::SettingsStore &prefs, int categoryCode)
{
    m_containerIDMaxLength =
        prefs.line(engine::prefMailerID).size() == shortContainerID ? shortContainerID : longContainerID;
    m_levels = PlacardSortLevels::levels(categoryCode);
    m_pinkPaper = PlacardSortLevels::pinkPaper(categoryCode);

    m_level = -1;
    setDestination(prefs.line(engine::prefPlacardDest));
    selectSortLevel(prefs.line(engine::prefPlacardLevel));
    setContainerID(prefs.line(engine::prefContainerID));
    // An empty stored memo leaves m_memo as it was before this showing; a non-empty one is split
    // on TAB, undoing the join in rememberPlacard.
    const QString memo = prefs.line(engine::prefPlacardMemo);
    if (!memo.isEmpty())
        m_memo = memo.split(u'\t');
}

// Without the replacement a line "A<TAB>B" would be stored joined by TABs and come back from show
// as two lines.
void PlacardRules::setMemoLines(const QStringList &lines)
{
    m_memo = lines;
    for (QString &line : m_memo)
        line.replace(u'\t', u' ');
}

void PlacardRules::selectSortLevel(const QString &level)
{
    // indexOf gives -1 for a text missing from the list, so a remembered level that the new
    // category does not offer leaves nothing chosen, which keeps printing disabled.
    m_level = level.isEmpty() ? -1 : int(m_levels.indexOf(level));
}

QString PlacardRules::containerIDHint() const
{
    if (m_containerIDMaxLength == shortContainerID)
        return QStringLiteral("Your container ID number may contain up to 9 numbers or letters.  You must not repeat "
                              "the same ID number on different containers during any 45-day period.  ");
    return QStringLiteral("Your container ID number may contain up to 12 numbers or letters.  You must not repeat "
                          "the same ID number on different containers during any 45-day period.");
}

QString PlacardRules::pinkPaperText()
{
    return QStringLiteral("Placards for Periodical Class mailings must be printed on pink paper.");
}

// Stops at the first character outside the barcode range; the message covers the whole text, not
// the position.
QString PlacardRules::containerIDProblem(const QString &text)
{
    for (QChar c : text)
        if (!isBarcodeCharacter(c))
            return QStringLiteral("Sorry, the container ID number may only contain unaccented letters, digits, "
                                  "blanks and ordinary punctuation marks.");
    return QString();
}

bool PlacardRules::printEnabled() const
{
    // The memo is optional; only these three fields gate printing.
    return !m_destination.isEmpty() && m_level >= 0 && !m_containerID.isEmpty();
}

void PlacardRules::clear()
{
    m_destination.clear();
    m_level = -1;
    m_containerID.clear();
    m_memo.clear();
}

// Checks run in this order and the first failure wins: required fields, destination and ZIP
// present, barcode characters, ZIP validity, then the fit on the page.
PlacardRules::PlacardCheck PlacardRules::CheckTags(const engine::SettingsStore *prefs,
                                                   const platform::PrintPage &paper) const
{
    if (!printEnabled()) {
        // The field reported is the first empty one in form order, so with both destination and
        // container ID empty the destination is flashed.
        const Field empty = m_destination.isEmpty() ? Field::Destination
                            : m_level < 0           ? Field::SortLevel
                                                    : Field::ContainerID;
        return {false,
                QStringLiteral("The placard information is incomplete. Please fill in the necessary fields before "
                               "printing."),
                empty};
    }
    // Judged on the line as the printout splits it, so that blanks only at the ends do not pass for a ZIP code.
    if (!DestinationLine::split(m_destination).isComplete())
        return {false,
                QStringLiteral("The placard information is incomplete. It must have both a destination name and a zip "
                               "code."),
                Field::Destination};
    // A remembered ID may hold what the box refuses; the barcode must never carry a character it cannot encode.
    const QString problem = containerIDProblem(m_containerID);
    if (!problem.isEmpty())
        return {false, problem, Field::ContainerID};
    // A ZIP code the barcode would carry wrongly (a letter printed as "0", a short one padded into another area's).
    const DestinationLine line = DestinationLine::split(m_destination);
    const QString zipProblem = line.zipProblem();
    if (!zipProblem.isEmpty())
        return {false,
                QStringLiteral("The zip code of the placard, \"") + line.lastWord + QStringLiteral("\", ") +
                    zipProblem + QStringLiteral(". Please correct the top line before printing."),
                Field::Destination};
    // Reached only when all content checks pass; printing is false, so a Letter page is not named
    // in the memo message.
    return fitCheck(prefs, paper, false);
}

QString PlacardRules::pageProblem(const engine::SettingsStore &prefs, const platform::PrintPage &page) const
{
    // printing is true here, so a memo overflow message always names the page in use.
    return fitCheck(&prefs, page, true).message;
}

PlacardRules::PlacardCheck PlacardRules::fitCheck(const engine::SettingsStore *prefs, const platform::PrintPage &page,
                                                  bool printing) const
{
    // Nothing may print past the margin, off the printable area or below the page unseen.
    PlacardFace face =
        prefs ? placard(*prefs) : PlacardFace::compose(m_destination, sortLevel(), QString(), QString(), m_containerID);
    // Set on both paths, so the mailer area is always measured with the current lines.
    face.memoLines = m_memo;
    using What = printoutFit::PlacardOverflow::What;
    const printoutFit::PlacardOverflow overflow = printoutFit::placardOverflow(face, page);
    using printoutFit::inches;
    const QString pageInUse = QStringLiteral("the page in use, which is ") + inches(page.paper.width()) +
                              QStringLiteral(" by ") + inches(page.paper.height()) + QStringLiteral(" inches");
    // Each overflow maps to one message; company name and city give Field::None because they are
    // edited in the previous step, not on this form.
    switch (overflow.what) {
    case What::None:
        break;
    case What::Name:
        return {false,
                QStringLiteral("The destination name is too long to fit on the placard. Please shorten the top "
                               "line."),
                Field::Destination};
    case What::CompanyName:
        return {false,
                QStringLiteral("The company name is too long to fit on the placard. Please shorten it in the "
                               "previous step."),
                Field::None};
    case What::CityState:
        return {false,
                QStringLiteral("The city and state are too long to fit on the placard. Please shorten them in the "
                               "previous step."),
                Field::None};
    case What::Page:
        // Separates paper that is too small from a printer whose printable area cannot hold the
        // placard on adequate paper.
        if (printoutFit::belowLetterSize(page))
            return {false,
                    QStringLiteral("The placard does not fit on ") + pageInUse +
                        QStringLiteral(". A placard prints whole on a portrait page of at least 8.25 by 11 inches, "
                                       "such as Letter or A4. Please choose one in Page Setup or in the print "
                                       "dialog."),
                    Field::None};
        return {false,
                QStringLiteral("The printer cannot print the placard whole on this page: it prints from ") +
                    inches(page.printable.left()) + QStringLiteral(" to ") + inches(page.printable.right()) +
                    QStringLiteral(" inches across and from ") + inches(page.printable.top()) +
                    QStringLiteral(" inches down, and the placard needs from 1 to 7.5 inches across and from half an "
                                   "inch down. Please choose another printer."),
                Field::None};
    // Example: room 3 on Letter while not printing gives "The mailer area of the placard has room
    // for 3 lines. Please shorten it to at most 3 lines."; with room 0 the text asks to empty it.
    // On any other page, or while printing, the sentence starts "On the page in use, which is …"
    // and suggests a larger page.
    case What::MemoLineCount: {
        // Letter in portrait is what placards are made for; any other page is named, and may be changed.
        const bool namePage = printing || page.paper != printoutFit::letterPage().paper;
        const int room = printoutFit::placardMemoLinesThatFit(page);
        const QString ending = namePage ? QStringLiteral(", or choose a larger page in Page Setup or in the print "
                                                         "dialog.")
                                        : QStringLiteral(".");
        QString message = QStringLiteral("the placard has no room for a mailer area. Please empty it");
        if (room > 0)
            message = QStringLiteral("the mailer area of the placard has room for ") + lines(room) +
                      QStringLiteral(". Please shorten it to at most ") + lines(room);
        if (namePage)
            message = QStringLiteral("On ") + pageInUse + QStringLiteral(", ") + message + ending;
        else
            message = message.left(1).toUpper() + message.mid(1) + ending;
        return {false, message, Field::Memo};
    }
    case What::MemoLineWidth:
        return {false,
                QStringLiteral("Line ") + QString::number(overflow.memoLine) +
                    QStringLiteral(" of the mailer area is too long to fit on the placard. Please shorten it."),
                Field::Memo};
    }
    // Reached only after What::None, giving the default PlacardCheck with ok true.
    return {};
}

// Skips writing when the destination or sort level is empty; the print path empties the four
// settings first, so they are never left holding an older placard. An empty memo is stored as "",
// which show then ignores.
void PlacardRules::rememberPlacard(engine::SettingsStore &prefs) const
{
    if (m_destination.isEmpty() || m_level < 0)
        return;
    prefs.setLine(engine::prefPlacardDest, m_destination);
    prefs.setLine(engine::prefPlacardLevel, sortLevel());
    prefs.setLine(engine::prefContainerID, m_containerID);
    prefs.setLine(engine::prefPlacardMemo, m_memo.join(u'\t'));
}

PlacardFace PlacardRules::placard(const engine::SettingsStore &prefs) const
{
    // Unlike the check without settings, this uses the stored category and Mailer ID, plus the
    // company and city lines, so the fit is measured on what is printed.
    PlacardFace face = PlacardFace::compose(m_destination, sortLevel(), prefs.line(engine::prefMailCategory),
                                            prefs.line(engine::prefMailerID), m_containerID);
    face.companyName = prefs.line(engine::prefOriginName);
    face.cityState = prefs.line(engine::prefOriginCitystate);
    face.memoLines = m_memo;
    return face;
}

} // namespace mailpieces
