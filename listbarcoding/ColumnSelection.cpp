/*
 * Runs the column identification dialog's rules without its widgets. formShow reads the list
 * description from the memo, shows the optional rows that the settings lines ask for, and has the
 * matcher propose columns, first by name and then, for lists of at most 200 fields, from three
 * sample records. The record browser moves over the source's records, with position 0 as the
 * column-names row when the list type has one. Picks and key steps both go through applyPick,
 * which enforces one role per column, and a stepped list's warning waits in the m_stepWarning pair
 * until endSteps. okExit checks the choices in a fixed order and, only when they pass, writes them
 * to the memo and the settings.
 */
#include "listbarcoding/ColumnSelection.h"

#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "listbarcoding/ListSource.h"
#include "listbarcoding/TextListFormat.h"
#include "platform/Messages.h"
#include "platform/SettingsSave.h"

#include <QFileInfo>

namespace listbarcoding {
namespace {

// The dialog's messages separate their paragraphs with two carriage returns.
const QString twoBreaks = QStringLiteral("\r\r");

// Without a loaded settings store this gives an empty string, so every test below against "t",
// "2", "0" or "f" fails.
QString pref(int line)
{
    return engine::prefs ? engine::prefs->line(line) : QString();
}

// Names an input role for the warnings. Tags 1-3 all read as the zip code, and any other tag,
// including the output tags 15 and 16, gives an empty string, which fieldWarning takes as "no
// warning".
QString inputName(int tag)
{
    switch (tag) {
    case 1:
    case 2:
    case 3:
        return QStringLiteral("zip code");
    case 8:
        return QStringLiteral("delivery point code");
    case 9:
        return QStringLiteral("address");
    case 10:
        return QStringLiteral("serial number");
    case 14:
        return QStringLiteral("oel");
    }
    return QString();
}

} // namespace

QStringList ColumnSelection::initialMemo(const QString &listType, const QString &path, int records, int fields)
{
    QStringList memo{listType, path, QString::number(records), QString::number(fields), QString()};
    for (int i = 5; i < memoLines; ++i)
        memo.append(QStringLiteral("-1"));
    return memo;
}

bool ColumnSelection::startsAtColumnNames() const
{
    return listTypeBrowsesColumnNames(m_listType);
}

// Any other list type leaves the phrase empty.
QString ColumnSelection::fileTypeText(const QString &path, const QString &listType, const QString &recordsText)
{
    using namespace listtypes;
    QString phrase;
    if (listType == tabDelimited || listType == tabMerge)
        phrase = QStringLiteral("a tab-separated file");
    else if (listType == barDelimited)
        phrase = QStringLiteral("a bar-separated file");
    else if (listType == commaDelimited || listType == merge)
        phrase = QStringLiteral("a comma-separated file");
    else if (listType == dBase)
        phrase = QStringLiteral("a dBase file");
    else if (listType == excel)
        phrase = QStringLiteral("an Excel file");
    QString text = QStringLiteral("You opened: ") + QFileInfo(path).fileName();
    // The cut counts the 12-character prefix too, so a 50-character file name (62 in all) keeps
    // its first 43 characters and gains "... ".
    if (text.size() > 55)
        text = text.left(55) + QStringLiteral("... ");
    return text + QStringLiteral(". It's ") + phrase + QStringLiteral(", with ") + recordsText +
           QStringLiteral(" records.");
}

// The matcher's active flag decides whether the role can hold a column and is compared in
// duplicate clearing; the row flags only drive what the dialog shows and what okExit requires. The
// barcode row shows and hides its red mark with it, and the zip, delivery point and address roles
// have no row flag.
void ColumnSelection::showRow(Role role, bool show)
{
    m_matcher.setActive(role, show);
    switch (role) {
    case Role::Oel:
        m_rows.oel = show;
        break;
    case Role::Serialread:
        m_rows.serialread = show;
        break;
    case Role::Barcode:
        m_rows.barcode = show;
        m_rows.barcodeMark = show;
        break;
    case Role::Tracking:
        m_rows.tracking = show;
        break;
    default:
        break;
    }
}

void ColumnSelection::formShow(QStringList &memo, int &tag, ListSource *source)
{
    while (memo.size() < memoLines)
        memo.append(QStringLiteral("-1"));
    m_source = source;
    // The pending warning is dropped before endSteps, so stepping left over from an earlier
    // showing ends silently.
    dropStepWarning();
    endSteps();
    m_listType = memo.at(0);
    m_path = memo.at(1);
    m_records = memo.at(2).toInt();
    m_fields = memo.at(3).toInt();
    m_addColumns = pref(engine::prefAddColumns) == QLatin1String("t");

    const bool atNames = startsAtColumnNames();
    m_prevEnabled = false;
    // With a column-names row the browser starts at 0, so one record already gives a Next;
    // otherwise it starts at record 1 and needs a second.
    m_nextEnabled = atNames ? m_records >= 1 : m_records >= 2;
    // Tag 2 (unattended) is kept for the checks below; tag 1 becomes 0.
    if (tag == 1)
        tag = 0;
    m_position = atNames ? 0 : 1;
    loadPosition();
    m_fileTypeLabel = fileTypeText(m_path, m_listType, memo.at(2));

    // Every optional row is hidden first, leaving its role inactive with no column, and then only
    // the rows the settings ask for are turned back on.
    m_rows = Rows();
    serialReadShow(false);
    oelShow(false);
    barcodeShow(false);
    trackingShow(false);
    m_trackingLabel = QStringLiteral("USPS Tracking #s:");
    if (pref(engine::prefOels) == QLatin1String("t"))
        oelShow(true);
    if (pref(engine::prefSerials) == QLatin1String("2"))
        serialReadShow(true);
    // Save mode "0" shows the output panel and the barcode row. The tracking row is hidden only
    // when serials are "2" and IV tracking is not "t"; the row is relabelled for serial numbers
    // only when IV tracking is exactly "f".
    if (pref(engine::prefSaveMode) == QLatin1String("0")) {
        m_rows.panel3 = true;
        barcodeShow(true);
        if (pref(engine::prefSerials) != QLatin1String("2") || pref(engine::prefIVTracking) == QLatin1String("t")) {
            trackingShow(true);
            if (pref(engine::prefIVTracking) == QLatin1String("f"))
                m_trackingLabel = QStringLiteral("Barcode Serial #s:");
        }
        // Ascii lists offer the add-columns box, and while columns are being added the barcode
        // column is no longer required (no red mark).
        if (m_listType.startsWith(QLatin1String("Ascii"))) {
            m_rows.addColumns = true;
            m_rows.barcodeMark = !m_addColumns;
        }
    }
    // Serial mode follows the label: any label without "Tracking" puts the tracking role in serial
    // mode.
    m_matcher.setSerialMode(!m_trackingLabel.contains(QLatin1String("Tracking")));

    const engine::SettingsStore empty;
    // Without a loaded store, name matching reads a default-constructed empty store instead.
    const engine::SettingsStore &prefs = engine::prefs ? *engine::prefs : empty;
    m_matcher.nameMatches(source ? source->columnNames() : QStringList(), prefs);

    // Unattended showing (tag 2) keeps the name matches alone; it does no sampling and no content
    // guessing.
    if (tag != 2) {
        // Lists over 200 fields get only the warning, with no content guessing, matching the
        // matcher's 201 sampled columns.
        if (m_fields > 200) {
            platform::showWarning(
                QStringLiteral("Tarnwick has detected that your mailing list file has more than 200 columns.") +
                twoBreaks +
                QStringLiteral("Tarnwick can process this file, but this may indicate that there are columns with "
                               "unintended data that are making your file appear much larger than it should be.") +
                twoBreaks +
                QStringLiteral("Unless you know that you have more than 200 items of information for each record in "
                               "your mailing list, you may want to look at your list to see if there are any columns "
                               "with data that should be empty."));
        } else {
            std::array<ColumnMatcher::Sample, 3> samples;
            for (int i = 0; i < 3; ++i)
                samples[size_t(i)] = (source && i + 1 <= m_records) ? source->browseRecord(i + 1) : QStringList();
            m_matcher.fillTryRows(samples);
            m_matcher.guessFromContents();
        }
    }
    // Unattended, the proposal is checked without messages, and a failure is handed back as tag
    // -2.
    if (tag == 2 && !okExit(false, memo).ok)
        tag = -2;
}

void ColumnSelection::formClose()
{
    // The pending warning is dropped before endSteps, so cancelling never shows a step warning.
    dropStepWarning(); // cancelled: the choices are not used
    endSteps();
    if (m_source)
        m_source->endBrowsing();
    m_source = nullptr;
    m_recordFields.clear();
}

void ColumnSelection::loadPosition()
{
    // Position 0 is read only when the source browses column names; otherwise there is nothing to
    // show.
    if (m_source && (m_position > 0 || m_source->browsesColumnNames()))
        m_recordFields = m_source->browseRecord(m_position);
    else
        m_recordFields.clear();
    // Short records are padded with empty fields, so a 3-field record in a 5-field list still
    // shows five entries; longer records are left as they are.
    while (m_recordFields.size() < m_fields)
        m_recordFields.append(QString());
}

QString ColumnSelection::currentRecordLabel() const
{
    return m_position == 0 ? QStringLiteral("Column Names") : QStringLiteral("Record ") + QString::number(m_position);
}

void ColumnSelection::nextRecord()
{
    // At the last record Next does nothing, so the position never passes m_records.
    if (m_position >= m_records)
        return;
    ++m_position;
    loadPosition();
    m_nextEnabled = m_position < m_records;
    m_prevEnabled = true;
}

void ColumnSelection::prevRecord()
{
    // Prev stops at the column-names row when there is one, otherwise at record 1.
    const int lowest = startsAtColumnNames() ? 0 : 1;
    if (m_position <= lowest)
        return;
    --m_position;
    loadPosition();
    m_nextEnabled = true;
    m_prevEnabled = m_position > lowest;
}

void ColumnSelection::pick(Role role, int column)
{
    // Any other pending step warning is given by endSteps before the pick applies.
    if (int(role) == m_stepRole) // picked in the same list: the column the steps stopped on is left
        dropStepWarning();
    endSteps();
    applyPick(role, column);
}

bool ColumnSelection::endSteps()
{
    m_stepRole = -1;
    // The pending warning is read and cleared before it is shown, so it can be given only once;
    // with none pending this returns false.
    const int tag = m_stepWarningTag;
    const int cleared = m_stepWarningCleared;
    dropStepWarning();
    if (tag < 0)
        return false;
    return fieldWarning(tag, cleared);
}

// The first step in a list ends any other list's steps, giving its warning, and snapshots all nine
// columns. Each later step first restores the active roles from that snapshot. Example: Zip on
// column 2, the user arrows Address from 1 to 2 to 3; the step to 2 clears Zip, and the step to 3
// gives Zip its column 2 back before Address takes 3.
void ColumnSelection::step(Role role, int column)
{
    if (m_stepRole != int(role)) {
        endSteps();
        m_stepRole = int(role);
        for (Role r : allRoles)
            m_beforeSteps[size_t(r)] = m_matcher.column(r);
    } else {
        for (Role r : allRoles)
            if (m_matcher.isActive(r))
                m_matcher.setColumn(r, m_beforeSteps[size_t(r)]);
    }
    // Only the warning from the step being applied can remain pending.
    dropStepWarning();
    applyPick(role, column);
}

// The whole zip excludes the two zip halves and each half excludes the whole zip; delivery point
// and address exclude each other.
void ColumnSelection::applyPick(Role role, int column)
{
    m_matcher.setColumn(role, column);
    switch (role) {
    case Role::Zip:
        clear(Role::Zip5);
        clear(Role::Zip4);
        break;
    case Role::Zip5:
    case Role::Zip4:
        clear(Role::Zip);
        break;
    case Role::Dp:
        clear(Role::Address);
        break;
    case Role::Address:
        clear(Role::Dp);
        break;
    default:
        break;
    }
    // Picking "none" (-1) takes no column from any other role.
    if (column >= 0)
        ClearDupSelection(roleTag(role), column);
}

// Every other active role that holds the column loses it. Output roles are cleared silently. An
// input role's loss is warned of at once, or while stepping is stored as the pending warning,
// overwriting any earlier one.
void ColumnSelection::ClearDupSelection(int tag, int column)
{
    for (Role other : allRoles) {
        if (roleTag(other) == tag || !m_matcher.isActive(other))
            continue;
        if (m_matcher.column(other) == column) {
            clear(other);
            if (!isInputRole(other))
                continue;
            if (m_stepRole >= 0) { // told when the steps end, if they end here
                m_stepWarningTag = tag;
                m_stepWarningCleared = roleTag(other);
            } else {
                // fieldWarning shows nothing unless the picking role is barcode or tracking, so
                // one input role taking another input role's column clears it without a message.
                fieldWarning(tag, roleTag(other));
            }
        }
    }
}

// Returns false, showing nothing, unless the tag is 15 (barcode) or 16 (tracking) and the cleared
// tag names an input role.
bool ColumnSelection::fieldWarning(int tag, int clearedTag)
{
    QString output;
    if (tag == 15)
        output = QStringLiteral("barcode");
    else if (tag == 16)
        output = m_trackingLabel.contains(QLatin1String("Tracking")) ? QStringLiteral("tracking number")
                                                                     : QStringLiteral("serial number");
    const QString input = inputName(clearedTag);
    if (output.isEmpty() || input.isEmpty())
        return false;
    QString phrase;
    if (m_listType.contains(QLatin1String("Ascii")))
        phrase = QStringLiteral(" with comma-separated or tab-separated files");
    else if (m_listType == listtypes::dBase)
        phrase = QStringLiteral(" with dBase files or with Act! files (depending on which you are using)");
    else if (m_listType == listtypes::excel)
        phrase = QStringLiteral(" with Excel files");
    // The hook runs after the columns have changed, so the form can redraw its lists before the
    // message appears.
    if (m_beforeWarning)
        m_beforeWarning();
    platform::showWarning(QStringLiteral("Be careful. You may have just told Tarnwick to put ") + output +
                          QStringLiteral(" information into your ") + input + QStringLiteral(" column.") + twoBreaks +
                          QStringLiteral("The ") + output +
                          QStringLiteral(" column is a special column you add to your data file, not the ") + input +
                          QStringLiteral(" column.") + twoBreaks +
                          QStringLiteral("If you are not sure what columns to use, please see the step-by-step topic "
                                         "on Using Tarnwick") +
                          phrase + QStringLiteral(" in the Instructions/Help menu."));
    return true;
}

void ColumnSelection::clearRole(Role role)
{
    // Clearing the list being stepped removes the column the warning was about, so the warning is
    // dropped; any other pending warning is given by endSteps.
    if (int(role) == m_stepRole) // the column the steps stopped on is cleared: nothing left to warn of
        dropStepWarning();
    endSteps();
    // An inactive role is left untouched; it holds no column anyway.
    if (m_matcher.isActive(role))
        clear(role);
}

void ColumnSelection::clearAll()
{
    // Dropping the pending warning first means Clear All never shows one; each clearRole's
    // endSteps then finds nothing to give.
    dropStepWarning();
    for (Role role : allRoles)
        clearRole(role);
}

void ColumnSelection::setAddColumns(bool checked, int tag)
{
    m_addColumns = checked;
    // Only tag 0 with the barcode row shown updates the red mark; checking the box makes the
    // barcode column optional.
    if (tag == 0 && m_rows.barcode)
        m_rows.barcodeMark = !checked;
}

// The checks stop at the first failure, so their order decides which message is given and which
// list flashes.
ColumnSelection::Check ColumnSelection::okExit(bool showMessages, QStringList &memo)
{
    Check check;
    const auto fail = [&](Role role, const QString &message) {
        check.ok = false;
        check.flash = role;
        check.message = message;
    };
    const auto has = [this](Role role) { return m_matcher.column(role) >= 0; };
    // The widths come from fieldLengths(), and a column outside that table counts as 0 wide, so it
    // fails the dBase width checks below.
    const auto width = [](int column) {
        const std::vector<int> &lengths = fieldLengths();
        return (column >= 0 && size_t(column) < lengths.size()) ? lengths[size_t(column)] : 0;
    };

    // Either the whole zip or both halves are needed; one half alone fails.
    if (!has(Role::Zip) && !(has(Role::Zip5) && has(Role::Zip4))) {
        fail(Role::Zip,
             QStringLiteral("Tarnwick cannot proceed until you tell it which column or columns in your mailing list "
                            "file contain zip codes.") +
                 twoBreaks +
                 QStringLiteral("If your file has the zip codes in a single column, select that column from the "
                                "drop-down list next to \"Entire Zip Code:\".") +
                 twoBreaks +
                 QStringLiteral("If your file has the first five digits in one column and the last four digits in "
                                "another, select those columns from the drop-down lists next to \"First Five "
                                "Digits:\" and \"Last Four Digits:\"."));
    } else if (!has(Role::Dp) && !has(Role::Address)) {
        fail(Role::Dp,
             QStringLiteral("Tarnwick cannot proceed until you tell it which column in your mailing list file "
                            "contains either the delivery point code information or the address information.") +
                 twoBreaks +
                 QStringLiteral("Select the delivery point column from the drop-down list next to \"Delivery Point "
                                "Code:\", or select the address column from the drop-down list next to "
                                "\"Address:\"."));
    } else if (m_rows.oel && !has(Role::Oel)) {
        fail(Role::Oel,
             QStringLiteral("Tarnwick cannot proceed until you tell it which column in your mailing list file to use "
                            "to save the Optional Endorsement Lines.") +
                 twoBreaks +
                 QStringLiteral("Select that column from the drop-down list next to \"Optional Endorsement Line:\", "
                                "or check the box to indicate that you will use bundle stickers instead of OELs."));
    } else if (m_rows.serialread && !has(Role::Serialread)) {
        fail(Role::Serialread,
             QStringLiteral("Tarnwick cannot proceed until you tell it which column in your mailing list file "
                            "contains the serial number information.") +
                 twoBreaks + QStringLiteral("Select that column from the drop-down list next to \"Serial Number:\"."));
    } else if (m_rows.panel3 && m_rows.barcodeMark && !has(Role::Barcode)) {
        fail(Role::Barcode,
             QStringLiteral("Tarnwick cannot proceed until you tell it which column in your mailing list file to use "
                            "to save the barcodes.") +
                 twoBreaks + QStringLiteral("Select that column from the drop-down list next to \"Barcode:\"."));
    } else if (m_listType == listtypes::dBase && has(Role::Barcode) && width(column(Role::Barcode)) < 65) {
        fail(Role::Barcode, QStringLiteral("The column you chose for the barcode is too short.") +
                                QStringLiteral(" It must be able to hold at least 65 characters."));
    } else if (m_listType == listtypes::dBase && has(Role::Tracking)) {
        const int w = width(column(Role::Tracking));
        if (m_trackingLabel.contains(QLatin1String("Tracking"))) {
            if (w < 20)
                fail(Role::Tracking, QStringLiteral("The column you chose for the tracking number is too short.") +
                                         QStringLiteral(" It must be able to hold at least 20 characters."));
        } else if (w < 6) {
            fail(Role::Tracking, QStringLiteral("The column you chose for the serial number is too short.") +
                                     QStringLiteral(" It must be able to hold at least 6 characters."));
        }
    }
    // A column that one role reads must never receive another role's output: remembered names can propose one
    // column twice (a header naming two columns "Zip"), and the run would overwrite every ZIP code with bars.
    if (check.ok) {
        // Each output role is compared with every other chosen role; the first shared column fails
        // the check and names both roles in the message.
        for (Role output : {Role::Barcode, Role::Tracking}) {
            if (!check.ok || !has(output))
                break;
            for (Role other : allRoles) {
                if (other == output || !has(other) || column(other) != column(output))
                    continue;
                const QString outputText = output == Role::Barcode ? QStringLiteral("barcode")
                                           : m_trackingLabel.contains(QLatin1String("Tracking"))
                                               ? QStringLiteral("tracking number")
                                               : QStringLiteral("serial number");
                const QString otherText = other == Role::Tracking  ? QStringLiteral("tracking number or serial number")
                                          : other == Role::Barcode ? QStringLiteral("barcode")
                                                                   : inputName(roleTag(other));
                fail(output, QStringLiteral("Tarnwick cannot proceed because the same column in your mailing list "
                                            "file is chosen for the ") +
                                 outputText + QStringLiteral(" and for the ") + otherText +
                                 QStringLiteral(". Tarnwick would erase the ") + otherText +
                                 QStringLiteral(" information in that column.") + twoBreaks +
                                 QStringLiteral("Choose a different column for each of them."));
                break;
            }
        }
    }
    // On failure neither the memo nor the settings are touched; the message is shown only when
    // asked for.
    if (!check.ok) {
        if (showMessages)
            platform::showWarning(check.message);
        return check;
    }

    while (memo.size() < memoLines)
        memo.append(QStringLiteral("-1"));
    for (Role role : allRoles)
        memo[memoLine(role)] = QString::number(m_matcher.column(role));

    if (engine::prefs) {
        using namespace listtypes;
        const QStringList &names = m_matcher.columnNames();
        const auto nameOf = [&](Role role) {
            const int c = m_matcher.column(role);
            return (c >= 0 && c < names.size()) ? names.at(c) : QString();
        };
        // Column names are remembered for every list type but the plain tab-, comma- and
        // bar-delimited ones. The serial-number name is written only when that role has a column,
        // so a run without one keeps the name remembered earlier.
        if (m_listType != tabDelimited && m_listType != commaDelimited && m_listType != barDelimited) {
            for (Role role : allRoles) {
                if (role != Role::Serialread || has(Role::Serialread))
                    engine::prefs->setLine(rememberedLine(role), nameOf(role));
            }
        }
        // The add-columns choice is stored as "t" or "f", the form in which formShow reads it
        // back.
        engine::prefs->setLine(engine::prefAddColumns, m_addColumns ? QStringLiteral("t") : QStringLiteral("f"));
        platform::saveSettingsOrWarn(*engine::prefs, platform::choicesNotRemembered());
    }
    return check;
}

} // namespace listbarcoding
