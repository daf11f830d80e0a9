/*
 * Proposes which list column fills each role, first by the columns' names and then by sample
 * contents. nameMatches normalizes the header names and matches each role against known names; the
 * column name remembered in the settings for a role can override that, and a column remembered for
 * a different role is refused. fillTryRows then loads three sample records into the try rows and
 * blanks every column already chosen. guessFromContents fills the roles still unset with pattern
 * tests that two of the three samples must pass, and each guess blanks its column so later guesses
 * cannot take it. Serialread, Oel, Barcode and Tracking are matched and guessed only while active,
 * and a column of -1 means none.
 */
#include "listbarcoding/ColumnMatcher.h"

#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"

#include <QRegularExpression>

#include <functional>

namespace listbarcoding {

int roleTag(Role role)
{
    // Indexed by the Role value; a role added to the enum needs a tag here and a settings line in
    // rememberedLine's table, both sized roleCount.
    static constexpr int tags[roleCount] = {1, 2, 3, 8, 9, 10, 14, 15, 16};
    return tags[size_t(role)];
}

// Inverse of roleTag, found by linear search; on an unknown tag it returns false and leaves *role
// untouched.
bool roleFromTag(int tag, Role *role)
{
    for (Role r : allRoles) {
        if (roleTag(r) == tag) {
            *role = r;
            return true;
        }
    }
    return false;
}

int rememberedLine(Role role)
{
    using namespace engine;
    // The settings line that keeps the column name last chosen for each role, read by remembered
    // and dropIfRemembered.
    static constexpr int lines[roleCount] = {prefZipColumn, prefZip5Column,    prefZip4Column,
                                             prefDpColumn,  prefAddressColumn, prefSerialreadColumn,
                                             prefOelColumn, prefBarcodeColumn, prefTrackingColumn};
    return lines[size_t(role)];
}

bool isInputRole(Role role)
{
    return role != Role::Barcode && role != Role::Tracking;
}

ColumnMatcher::ColumnMatcher()
{
    // No column is chosen and every role is active at the start; each try row holds sampleColumns
    // empty cells, so a guess before fillTryRows finds nothing.
    m_columns.fill(-1);
    m_active.fill(true);
    for (Sample &row : m_tryRows) {
        for (int c = 0; c < sampleColumns; ++c)
            row.append(QString());
    }
}

void ColumnMatcher::setActive(Role role, bool active)
{
    m_active[size_t(role)] = active;
    // Deactivating a role also drops its column, so an inactive role never reports one.
    if (!active)
        m_columns[size_t(role)] = -1;
}

QString ColumnMatcher::normalizedName(const QString &name)
{
    qsizetype start = 0;
    qsizetype end = name.size();
    // Trims characters at or below 0x20 (spaces and control characters) at both ends, then
    // upper-cases only ASCII letters: " zip4\t" becomes "ZIP4".
    while (start < end && name.at(start).unicode() <= 0x20)
        ++start;
    while (end > start && name.at(end - 1).unicode() <= 0x20)
        --end;
    QString result = name.mid(start, end - start);
    for (QChar &c : result) {
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(char16_t(c.unicode() - 32));
    }
    return result;
}

namespace {

// Names are compared with only the ASCII letters folded, as they were upper-cased: Unicode folding
// would let, say, a long s stand in for "S" of a known name.
bool sameNameIgnoringCase(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    const auto fold = [](char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (fold(a.at(i).unicode()) != fold(b.at(i).unicode()))
            return false;
    }
    return true;
}

} // namespace

int ColumnMatcher::findName(const QString &name) const
{
    // An empty name never matches, so an empty settings line cannot select a blank-named column;
    // when two columns share a name, the first wins.
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < m_columnNames.size(); ++i) {
        if (sameNameIgnoringCase(m_columnNames.at(i), name))
            return i;
    }
    return -1;
}

int ColumnMatcher::lookup(std::initializer_list<const char *> names) const
{
    // Every present name replaces the one before, so the last one listed wins.
    int column = -1;
    for (const char *name : names) {
        const int found = findName(QString::fromLatin1(name));
        if (found >= 0)
            column = found;
    }
    // With names {"ZIP4", "MNSZIP4"} and both present, MNSZIP4's column is returned whatever the
    // order of the columns.
    return column;
}

int ColumnMatcher::dropIfRemembered(int column, Role own, const engine::SettingsStore &prefs) const
{
    // A column that the user last chose for another role is not proposed for this one by its known name.
    if (column < 0)
        return column;
    // An exact string comparison of the normalized column name against the settings line of every
    // other role.
    const QString &entry = m_columnNames.at(column);
    for (Role other : allRoles) {
        if (other != own && prefs.line(rememberedLine(other)) == entry)
            return -1;
    }
    return column;
}

int ColumnMatcher::remembered(int column, Role own, const engine::SettingsStore &prefs) const
{
    // This role's remembered name overrides the name-found column only if a column of that name
    // exists in this list.
    const QString name = prefs.line(rememberedLine(own));
    if (name.isEmpty())
        return column;
    const int found = findName(name);
    return found >= 0 ? found : column;
}

void ColumnMatcher::matchRole(Role role, std::initializer_list<const char *> names, const engine::SettingsStore &prefs)
{
    // The known-name column is first refused if another role remembers it, then this role's own
    // remembered name, if present, replaces it.
    int column = dropIfRemembered(lookup(names), role, prefs);
    setColumn(role, remembered(column, role, prefs));
}

void ColumnMatcher::nameMatches(const QStringList &rawColumnNames, const engine::SettingsStore &prefs)
{
    // Earlier proposals are cleared so each list starts fresh, and names are normalized before any
    // lookup.
    m_columns.fill(-1);
    m_columnNames.clear();
    for (const QString &name : rawColumnNames)
        m_columnNames.append(normalizedName(name));

    // Order matters: addressNameMatch reads the delivery point found before it, and trackingMatch
    // reads the serial-number column.
    zipNameMatch(prefs);
    deliveryPointNameMatch(prefs);
    addressNameMatch(prefs);
    if (isActive(Role::Serialread))
        serialreadMatch(prefs);
    if (isActive(Role::Oel))
        oelNameMatch(prefs);
    if (isActive(Role::Barcode))
        barcodeMatch(prefs);
    if (isActive(Role::Tracking))
        trackingMatch(prefs);
}

void ColumnMatcher::zipNameMatch(const engine::SettingsStore &prefs)
{
    // Zip5 is looked for only once a Zip4 column is found, so a lone "ZIP" header goes to the
    // whole-ZIP role instead of the split pair.
    matchRole(Role::Zip4, {"ZIP4", "MNSZIP4", "PLUS4_CODE"}, prefs);
    if (column(Role::Zip4) >= 0) {
        matchRole(
            Role::Zip5,
            {"POSTAL CODE", "POSTAL_CODE", "POSTALCODE", "ZIP", "ZIPCODE", "ZIP CODE", "ZIP_CODE", "ZIP5", "MNSZIP"},
            prefs);
    }
    if (column(Role::Zip4) < 0 && column(Role::Zip5) < 0) {
        matchRole(Role::Zip,
                  {"POSTAL CODE", "POSTAL_CODE", "POSTALCODE", "ZIP", "ZIPCODE", "ZIP CODE", "ZIP_CODE", "ZIP+4",
                   "OWNERZIP", "TAXPAYERZIP", "FULLZIPCODE", "[FULL_ZIPCODE]"},
                  prefs);
    }
}

void ColumnMatcher::deliveryPointNameMatch(const engine::SettingsStore &prefs)
{
    matchRole(Role::Dp,
              {"DELIVERY POINT", "DELIVERY PT", "DELIVERY PT.", "DELIVERYPT", "DELIVERYPOINT", "DELVPOINT", "DELVPT",
               "DLVPNT", "DEL POINT", "DEL PT", "DEL. POINT", "DEL. PT.", "DPC", "DP", "OWNERDELIVERYPT", "MNSDPBC",
               "DELIVERY_POINT", "[DELIVERY_POINT]"},
              prefs);
}

void ColumnMatcher::addressNameMatch(const engine::SettingsStore &prefs)
{
    // With no delivery point the address comes from its known names, and its remembered name is
    // not applied.
    if (column(Role::Dp) < 0) {
        const int found = lookup({"ADDR1", "ADDRESS", "ADDRESS1", "TAXPAYERADDR1", "STREETNO", "MNSADD1",
                                  "DELIVERY_LINE_1", "[DELIVERY_LINE_1]"});
        setColumn(Role::Address, dropIfRemembered(found, Role::Address, prefs));
    } else {
        // The address the user chose last time wins over a delivery point found by name.
        const QString name = prefs.line(engine::prefAddressColumn);
        const int found = name.isEmpty() ? -1 : findName(name);
        if (found >= 0) {
            setColumn(Role::Address, found);
            setColumn(Role::Dp, -1);
        }
    }
}

void ColumnMatcher::serialreadMatch(const engine::SettingsStore &prefs)
{
    matchRole(Role::Serialread, {"POSTAL ID", "SERIAL"}, prefs);
}

void ColumnMatcher::oelNameMatch(const engine::SettingsStore &prefs)
{
    matchRole(Role::Oel, {"OEL", "ENDORSEMENT", "USER9"}, prefs);
}

void ColumnMatcher::barcodeMatch(const engine::SettingsStore &prefs)
{
    matchRole(Role::Barcode, {"USER5", "BARCODE", "BAR CODE"}, prefs);
}

void ColumnMatcher::trackingMatch(const engine::SettingsStore &prefs)
{
    // In serial mode a "SERIAL" column also counts; it is listed first, so TRACKING or TRACKING_NO
    // still win over it.
    int found = m_serialMode ? lookup({"SERIAL", "TRACKING", "TRACKING_NO"}) : lookup({"TRACKING", "TRACKING_NO"});
    found = dropIfRemembered(found, Role::Tracking, prefs);
    // The remembered serial-number name is not proposed again for the output.
    const QString line39 = prefs.line(engine::prefTrackingColumn);
    // When the remembered output name equals the remembered serial-number name and a serial-number
    // column was found, the remembered override is skipped, so the input column is not proposed as
    // output too.
    const bool ignore = line39 == prefs.line(engine::prefSerialreadColumn) && column(Role::Serialread) >= 0;
    setColumn(Role::Tracking, ignore ? found : remembered(found, Role::Tracking, prefs));
}

void ColumnMatcher::fillTryRows(const std::array<Sample, 3> &records)
{
    for (size_t s = 0; s < 3; ++s) {
        Sample row;
        row.reserve(sampleColumns);
        for (int c = 0; c < sampleColumns; ++c) {
            QString text = c < records[s].size() ? records[s].at(c) : QString();
            // Each sample is cut or padded to sampleColumns cells; a cell of spaces keeps one, so
            // "  " becomes " " and stays non-empty.
            while (text.size() > 1 && text.endsWith(u' '))
                text.chop(1);
            row.append(text);
        }
        m_tryRows[s] = row;
    }
    // Columns already chosen for active roles are blanked so no content guess proposes them again.
    for (Role role : allRoles) {
        if (isActive(role) && column(role) >= 0)
            emptyColumn(column(role));
    }
}

void ColumnMatcher::emptyColumn(int column)
{
    for (Sample &row : m_tryRows) {
        // -1 and columns past the row's end are ignored, so callers may pass unset columns
        // unchecked.
        if (column >= 0 && column < row.size())
            row[column].clear();
    }
}

namespace {

using Test = std::function<bool(const QString &)>;

int passes(const std::array<ColumnMatcher::Sample, 3> &rows, int column, const Test &test)
{
    int n = 0;
    for (const auto &row : rows) {
        if (column < row.size() && test(row.at(column)))
            ++n;
    }
    return n;
}

// The first column where at least two of the three samples pass, or -1.
int firstTwoOfThree(const std::array<ColumnMatcher::Sample, 3> &rows, const QRegularExpression &re)
{
    // Empty cells never pass, so blanked columns count against a column; the lowest-numbered
    // column that qualifies wins.
    const Test test = [&re](const QString &text) { return !text.isEmpty() && re.match(text).hasMatch(); };
    for (int c = 0; c < ColumnMatcher::sampleColumns; ++c) {
        if (passes(rows, c, test) >= 2)
            return c;
    }
    return -1;
}

} // namespace

void ColumnMatcher::zipGuess()
{
    static const QRegularExpression zipPlus4(QStringLiteral("^\\d\\d\\d\\d\\d-\\d\\d\\d\\d$"));
    static const QRegularExpression five(QStringLiteral("^\\d\\d\\d\\d\\d$"));
    static const QRegularExpression four(QStringLiteral("^\\d\\d\\d\\d$"));
    static const QRegularExpression nine(QStringLiteral("^\\d\\d\\d\\d\\d\\d\\d\\d\\d$"));

    // 1. A whole ZIP: at least one ZIP+4 with hyphen, and two samples of either form.
    for (int c = 0; c < sampleColumns; ++c) {
        int plus4 = 0;
        int fiveOnly = 0;
        for (const auto &row : m_tryRows) {
            const QString text = row.value(c);
            if (zipPlus4.match(text).hasMatch())
                ++plus4;
            else if (five.match(text).hasMatch())
                ++fiveOnly;
        }
        // Cells "12345-6789", "12345" and "" give plus4 1 and fiveOnly 1, so the column becomes
        // the whole ZIP; three plain "12345" cells do not pass this step.
        if (plus4 >= 2 || (plus4 == 1 && fiveOnly >= 1)) {
            setColumn(Role::Zip, c);
            break;
        }
    }
    if (column(Role::Zip) < 0) {
        const int c5 = firstTwoOfThree(m_tryRows, five);
        if (c5 >= 0)
            setColumn(Role::Zip5, c5);
    }
    // The four-digit part is searched for only beside a five-digit column found by contents.
    if (column(Role::Zip) < 0 && column(Role::Zip5) >= 0) {
        const int c4 = firstTwoOfThree(m_tryRows, four);
        if (c4 >= 0)
            setColumn(Role::Zip4, c4);
    }
    // A five-digit column with no four-digit partner is taken as the whole ZIP instead.
    if (column(Role::Zip5) >= 0 && column(Role::Zip4) < 0) {
        setColumn(Role::Zip, column(Role::Zip5));
        setColumn(Role::Zip5, -1);
    }
    // Last try: nine digits without a hyphen, as a whole ZIP.
    if (column(Role::Zip) < 0 && column(Role::Zip5) < 0) {
        const int c9 = firstTwoOfThree(m_tryRows, nine);
        if (c9 >= 0)
            setColumn(Role::Zip, c9);
    }
    // Blanks whatever was chosen so later guesses cannot take it; unset columns are -1 and
    // ignored.
    emptyColumn(column(Role::Zip));
    emptyColumn(column(Role::Zip5));
    emptyColumn(column(Role::Zip4));
}

void ColumnMatcher::dpGuess()
{
    static const QRegularExpression two(QStringLiteral("^[0-9][0-9]$"));
    static const QRegularExpression three(QStringLiteral("^[0-9][0-9][0-9]$"));
    // Every column is tried for two digits before any for three, so a two-digit column wins even
    // after an earlier three-digit one.
    int c = firstTwoOfThree(m_tryRows, two);
    if (c < 0)
        c = firstTwoOfThree(m_tryRows, three);
    if (c >= 0) {
        setColumn(Role::Dp, c);
        emptyColumn(c);
    }
}

void ColumnMatcher::addressGuess()
{
    // Digits, one space, then only letters and spaces: "12 Oak Street" passes, "12B Oak St." does
    // not.
    static const QRegularExpression street(QStringLiteral("^[0-9]+ [A-Za-z ]+$"));
    const int c = firstTwoOfThree(m_tryRows, street);
    if (c >= 0) {
        setColumn(Role::Address, c);
        emptyColumn(c);
    }
}

void ColumnMatcher::oelGuess()
{
    // Unanchored, so a cell passes when one of these asterisk-led endorsements with its trailing
    // space appears anywhere in it.
    static const QRegularExpression endorsement(
        QStringLiteral("\\*+5-DIGIT |\\*+SCH 5-DIGIT |\\*+3-DIGIT |\\*+SCH 3-DIGIT |\\*+ALL FOR ADC |"
                       "\\*+ORIGIN MIXED ADC |\\*+MIXED ADC "));
    const int c = firstTwoOfThree(m_tryRows, endorsement);
    if (c >= 0) {
        setColumn(Role::Oel, c);
        emptyColumn(c);
    }
}

void ColumnMatcher::barcodeGuess()
{
    // Only cells of exactly 65 characters from the class pass.
    static const QRegularExpression bars(QStringLiteral("^[A|D|T|F]{65}$"));
    const int c = firstTwoOfThree(m_tryRows, bars);
    if (c >= 0) {
        setColumn(Role::Barcode, c);
        emptyColumn(c);
    }
}

void ColumnMatcher::trackingGuess()
{
    static const QRegularExpression tracking(QStringLiteral("^[0-9]{20}$"));
    static const QRegularExpression serial(QStringLiteral("^[0-9]{6}$"));
    // Twenty digits for tracking numbers, or six digits in serial mode.
    const int c = firstTwoOfThree(m_tryRows, m_serialMode ? serial : tracking);
    if (c >= 0) {
        setColumn(Role::Tracking, c);
        emptyColumn(c);
    }
}

void ColumnMatcher::guessFromContents()
{
    // Runs only when there is no whole ZIP and the split pair is incomplete.
    if (column(Role::Zip) < 0 && (column(Role::Zip5) < 0 || column(Role::Zip4) < 0))
        zipGuess();
    // The address is guessed only together with the delivery point, so that an address found by name stays.
    if (column(Role::Dp) < 0 && column(Role::Address) < 0) {
        dpGuess();
        if (column(Role::Dp) < 0)
            addressGuess();
    }
    // Optional roles are guessed only while active and still unset, and fillTryRows must have run
    // first so chosen columns are blank; serial numbers are never guessed from contents.
    if (isActive(Role::Oel) && column(Role::Oel) < 0)
        oelGuess();
    if (isActive(Role::Barcode) && column(Role::Barcode) < 0)
        barcodeGuess();
    if (isActive(Role::Tracking) && column(Role::Tracking) < 0)
        trackingGuess();
}

} // namespace listbarcoding
