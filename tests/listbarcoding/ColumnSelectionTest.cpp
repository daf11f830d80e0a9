/*
 * Tests ColumnSelection, the column-choice dialog logic over a ListSource. formShow fills a memo
 * and a tag built from initialMemo, proposes columns by name and by sampled rows, and sets up
 * labels, visible rows and a record browser. pick, step, endSteps, clearRole and clearAll change
 * the roles, keeping one role per column and warning when an output role takes an input column.
 * okExit checks the choices in a fixed order, then writes the memo and the remembered names. Tests
 * share the global prefs, the recorded message boxes and fieldLengths, which SetUp resets.
 */
#include "listbarcoding/ColumnSelection.h"
#include "ListTestHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace listbarcoding;
using listtests::names;
using platform::MessageKind;

namespace {

// Paragraphs of the dialog's messages are separated by two carriage returns.
const QString br = QStringLiteral("\r\r");

// A list of any type with fixed names and records, for the parts of the dialog that do not read text.
class FakeList final : public ListSource
{
public:
    FakeList(QString type, QStringList columnNames, std::vector<QStringList> records)
        : m_type(std::move(type)), m_names(std::move(columnNames)), m_records(std::move(records))
    {
    }
    QString listType() const override { return m_type; }
    QString path() const override { return QStringLiteral("/lists/table.dbf"); }
    int recordCount() const override { return int(m_records.size()); }
    int fieldCount() const override { return int(m_names.size()); }
    QStringList columnNames() override { return m_names; }
    // Only a dBase fake reports browsable column names, which makes the browser start at the names
    // position, as RecordBrowser checks.
    bool browsesColumnNames() const override { return m_type == listtypes::dBase; }
    // Position 0 gives the column names, positions 1 to recordCount give the records, and anything
    // else gives an empty list.
    QStringList browseRecord(int p) override
    {
        if (p == 0)
            return m_names;
        return (p >= 1 && p <= recordCount()) ? m_records[size_t(p - 1)] : QStringList();
    }
    // The run methods succeed and do nothing; only the dialog's reading side is exercised through
    // this fake.
    bool doBeginRun(const RunOptions &, QString *) override { return true; }
    QStringList readRecord(int) override { return {}; }
    bool doWriteRecord(int, const QString &, const QString &) override { return true; }
    bool doFinishRun(QString *) override { return true; }
    // Counts calls, so DbaseWidthChecks can see that formClose releases browsing exactly once.
    void endBrowsing() override { ++browsingEnded; }
    int browsingEnded = 0;

private:
    QString m_type;
    QStringList m_names;
    std::vector<QStringList> m_records;
};

// What one showing of the dialog leaves behind: the selection, the memo formShow fills, and the
// tag it updates.
struct Shown
{
    ColumnSelection selection;
    QStringList memo;
    // Passed in as 1 for an interactive showing and 2 for an unattended one. formShow sets it to 0
    // after the interactive showings here, keeps 2 when an unattended one is accepted, and sets -2
    // when it fails.
    int tag = 1;
};

// Builds a fresh memo from the list first, then reuses s.selection. Showing the same Shown again
// therefore restarts the dialog on it, which the key-step enders rely on.
void show(Shown &s, ListSource &list, int tag = 1)
{
    s.memo = ColumnSelection::initialMemo(list.listType(), list.path(), list.recordCount(), list.fieldCount());
    s.tag = tag;
    s.selection.formShow(s.memo, s.tag, &list);
}

// The header names every role, so names alone give ZIP 1, DP 3, barcode 4 and tracking 5, plus OEL
// 2 when OELs are on.
const QByteArray tabList("NAME\tZIP\tOEL\tDP\tBARCODE\tTRACKING\n"
                         "Ann\t12345\t**5-DIGIT 12345\t12\t\t\n"
                         "Bob\t23456\t**5-DIGIT 23456\t13\t\t\n");

// Expected warning when an output role takes an input column: output and input are the role names,
// and phrase names the kind of file.
QString warningText(const QString &output, const QString &input, const QString &phrase)
{
    return QStringLiteral("Be careful. You may have just told Tarnwick to put ") + output +
           QStringLiteral(" information into your ") + input + QStringLiteral(" column.") + br +
           QStringLiteral("The ") + output +
           QStringLiteral(" column is a special column you add to your data file, not the ") + input +
           QStringLiteral(" column.") + br +
           QStringLiteral("If you are not sure what columns to use, please see the step-by-step topic on Using "
                          "Tarnwick") +
           phrase + QStringLiteral(" in the Instructions/Help menu.");
}

} // namespace

class ColumnSelectionTest : public ::testing::Test
{
protected:
    // Prefs, recorded boxes and dBase field widths are global and changed by the tests, so each
    // test starts with all three fresh.
    void SetUp() override
    {
        listtests::freshPrefs();
        testsupport::messages().boxes.clear();
        fieldLengths().clear();
    }
    testsupport::TempHome home;
};

TEST_F(ColumnSelectionTest, ShowingProposesAndBuildsTheLabels)
{
    // With OELs on, the OEL role is active, so the OEL column is proposed by its name.
    engine::prefs->setLine(engine::prefOels, QStringLiteral("t"));
    auto list = listtests::textList(tabList, listtypes::tabMerge, QStringLiteral("/lists/spring.txt"));
    Shown s;
    show(s, *list);
    EXPECT_EQ(s.tag, 0);
    EXPECT_EQ(s.selection.fileTypeLabel(), QStringLiteral("You opened: spring.txt. It's a tab-separated file, with 2 "
                                                          "records."));
    EXPECT_EQ(s.selection.currentRecordLabel(), QStringLiteral("Column Names"));
    EXPECT_EQ(s.selection.recordFields(), names({"NAME", "ZIP", "OEL", "DP", "BARCODE", "TRACKING"}));
    // Without IV tracking, the tracking row holds barcode serial numbers, as its label says.
    EXPECT_EQ(s.selection.trackingLabel(), QStringLiteral("Barcode Serial #s:"));
    EXPECT_EQ(s.selection.column(Role::Zip), 1);
    EXPECT_EQ(s.selection.column(Role::Oel), 2);
    EXPECT_EQ(s.selection.column(Role::Dp), 3);
    EXPECT_EQ(s.selection.column(Role::Barcode), 4);
    EXPECT_EQ(s.selection.column(Role::Tracking), 5);
    EXPECT_TRUE(s.selection.rows().addColumns);
    EXPECT_TRUE(testsupport::messages().boxes.empty());

    // A 54-character file name is cut to its first 43 characters plus "...". The label uses "an"
    // before Excel and "a" before tab-separated.
    const QString longName = QStringLiteral("/lists/") + QString(50, u'n') + QStringLiteral(".txt");
    EXPECT_EQ(ColumnSelection::fileTypeText(longName, listtypes::excel, QStringLiteral("7")),
              QStringLiteral("You opened: ") + QString(43, u'n') +
                  QStringLiteral("... . It's an Excel file, with 7 "
                                 "records."));
}

TEST_F(ColumnSelectionTest, RowsFollowTheSettings)
{
    auto list = listtests::textList(tabList, listtypes::tabMerge);
    // Save mode 1 hides panel 3 and makes barcode and tracking inactive. okExit then writes -1 to
    // memo slots 19 and 20, although the list has BARCODE and TRACKING columns.
    engine::prefs->setLine(engine::prefSaveMode, QStringLiteral("1"));
    Shown separate;
    show(separate, *list);
    EXPECT_FALSE(separate.selection.rows().panel3);
    EXPECT_FALSE(separate.selection.isActive(Role::Barcode));
    EXPECT_FALSE(separate.selection.isActive(Role::Tracking));
    ASSERT_TRUE(separate.selection.okExit(false, separate.memo).ok);
    EXPECT_EQ(separate.memo.at(19), QStringLiteral("-1"));
    EXPECT_EQ(separate.memo.at(20), QStringLiteral("-1"));

    // Prefs persist through the test, so save mode is put back before trying the serial settings.
    engine::prefs->setLine(engine::prefSaveMode, QStringLiteral("0"));
    // Serials setting 2 reads serials from the list: the serial-read row shows and the tracking
    // row hides.
    engine::prefs->setLine(engine::prefSerials, QStringLiteral("2"));
    Shown fromList;
    show(fromList, *list);
    EXPECT_TRUE(fromList.selection.rows().serialread);
    EXPECT_FALSE(fromList.selection.rows().tracking);
    // With serials still at 2, IV tracking brings the tracking row back, labelled for USPS
    // numbers, and TRACKING is proposed by name.
    engine::prefs->setLine(engine::prefIVTracking, QStringLiteral("t"));
    Shown tracking;
    show(tracking, *list);
    EXPECT_TRUE(tracking.selection.rows().tracking);
    EXPECT_EQ(tracking.selection.trackingLabel(), QStringLiteral("USPS Tracking #s:"));
    EXPECT_EQ(tracking.selection.column(Role::Tracking), 5);
}

TEST_F(ColumnSelectionTest, PicksKeepOneRolePerColumnAndWarnWhenAnOutputTakesAnInput)
{
    engine::prefs->setLine(engine::prefOels, QStringLiteral("t"));
    auto list = listtests::textList(tabList, listtypes::tabMerge);
    Shown s;
    show(s, *list);
    ColumnSelection &sel = s.selection;

    sel.pick(Role::Barcode, 1); // the ZIP column
    // Barcode is an output and ZIP an input, so taking the column clears ZIP and shows exactly one
    // warning.
    EXPECT_EQ(sel.column(Role::Zip), -1);
    EXPECT_EQ(sel.column(Role::Barcode), 1);
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].kind, MessageKind::Warning);
    EXPECT_EQ(testsupport::messages().boxes[0].text,
              warningText(QStringLiteral("barcode"), QStringLiteral("zip code"),
                          QStringLiteral(" with comma-separated or tab-separated files")));

    testsupport::messages().boxes.clear();
    // Without IV tracking, the warning names the tracking role "serial number".
    sel.pick(Role::Tracking, 2); // the OEL column, tracking in serial mode
    EXPECT_EQ(sel.column(Role::Oel), -1);
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].text,
              warningText(QStringLiteral("serial number"), QStringLiteral("oel"),
                          QStringLiteral(" with comma-separated or tab-separated files")));

    testsupport::messages().boxes.clear();
    sel.pick(Role::Tracking, 1); // the barcode's column: no warning for an output role
    EXPECT_EQ(sel.column(Role::Barcode), -1);
    EXPECT_TRUE(testsupport::messages().boxes.empty());

    // An input role taking a column from an output role does not warn either.
    sel.pick(Role::Zip5, 1); // takes the column from tracking, no warning
    sel.pick(Role::Zip4, 4);
    EXPECT_EQ(sel.column(Role::Tracking), -1);
    // The whole ZIP and the Zip5/Zip4 pair exclude each other, as do address and delivery point,
    // whatever columns they sit on.
    sel.pick(Role::Zip, 0);
    EXPECT_EQ(sel.column(Role::Zip5), -1);
    EXPECT_EQ(sel.column(Role::Zip4), -1);
    sel.pick(Role::Address, 5);
    EXPECT_EQ(sel.column(Role::Dp), -1);
    sel.pick(Role::Dp, 3);
    EXPECT_EQ(sel.column(Role::Address), -1);
    sel.pick(Role::Zip5, -1);
    EXPECT_EQ(sel.column(Role::Zip), -1); // picking nothing still clears the coupled role
    EXPECT_TRUE(testsupport::messages().boxes.empty());

    sel.pick(Role::Zip, 0);
    // clearRole empties one role; clearAll below empties every role in allRoles.
    sel.clearRole(Role::Zip);
    EXPECT_EQ(sel.column(Role::Zip), -1);
    sel.pick(Role::Zip, 0);
    sel.clearAll();
    for (Role role : allRoles)
        EXPECT_EQ(sel.column(role), -1);
}

// Stepping a list with the keys: each step is a pick, but starts from the roles as they stood before the first step,
// so a column only passed over stays with its role. Passing over a taken column does not warn; the end of the steps
// warns once, for the column they stopped on. Another list's steps, a pick, a clear or the end of the steps keep
// what the steps left; a pick in the same list, its clear, Clear All or closing leave nothing to warn of.
TEST_F(ColumnSelectionTest, KeyStepsGiveBackTheColumnsTheyPassedAndWarnWhereTheyStop)
{
    engine::prefs->setLine(engine::prefOels, QStringLiteral("t"));
    auto list = listtests::textList(tabList, listtypes::tabMerge);
    Shown s;
    show(s, *list);
    ColumnSelection &sel = s.selection;
    auto &boxes = testsupport::messages().boxes;
    const QString phrase = QStringLiteral(" with comma-separated or tab-separated files");
    const auto columns = [&sel] {
        std::vector<int> out;
        for (Role role : {Role::Zip, Role::Oel, Role::Dp, Role::Barcode, Role::Tracking})
            out.push_back(sel.column(role));
        return out;
    };
    // The baseline proposed from tabList's names; every step below is measured against it.
    ASSERT_EQ(columns(), (std::vector<int>{1, 2, 3, 4, 5}));

    const struct
    {
        int to;
        std::vector<int> columns; // zip, oel, dp, barcode, tracking after the step
    } steps[] = {
        {3, {1, 2, -1, 3, 5}}, {2, {1, -1, 3, 2, 5}}, {1, {-1, 2, 3, 1, 5}},
        {0, {1, 2, 3, 0, 5}},  {1, {-1, 2, 3, 1, 5}},
    };
    // Trace: stepping to 3 takes DP's column. Stepping to 2 gives 3 back to DP and takes OEL's.
    // Stepping to 1 gives 2 back and takes ZIP's. Stepping to 0, the unused NAME column, gives
    // every column back. Stepping to 1 takes ZIP's again. No step warns.
    for (const auto &st : steps) {
        SCOPED_TRACE(st.to);
        sel.step(Role::Barcode, st.to);
        EXPECT_EQ(columns(), st.columns);
        EXPECT_TRUE(boxes.empty());
    }
    // Stopped on the ZIP column: one warning, for it.
    sel.endSteps();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, warningText(QStringLiteral("barcode"), QStringLiteral("zip code"), phrase));
    // A second endSteps has nothing left to warn of, and the columns stay where the steps stopped.
    sel.endSteps();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(columns(), (std::vector<int>{-1, 2, 3, 1, 5}));

    // The tracking list's steps start from where the barcode's stopped: the ZIP column stays taken. Stopped on a
    // column of its own, nothing is warned.
    sel.step(Role::Tracking, 0);
    sel.step(Role::Tracking, 5);
    sel.endSteps();
    EXPECT_EQ(columns(), (std::vector<int>{-1, 2, 3, 1, 5}));
    EXPECT_EQ(boxes.size(), 1u);

    // Each ender follows two barcode steps that stop on the ZIP column, and an endSteps follows
    // each ender. warns says whether one box is seen in total, from the ender or that endSteps.
    // keeps says whether the steps' result became the next baseline.
    const struct
    {
        const char *what;
        std::function<void()> ends;
        bool warns; // for the ZIP column the steps stopped on
        bool keeps; // the ZIP column stays the barcode's: the next steps start from there
    } enders[] = {
        {"endSteps", [&sel] { sel.endSteps(); }, true, true},
        {"pick in another list", [&sel] { sel.pick(Role::Tracking, 5); }, true, true},
        {"clearRole of another list", [&sel] { sel.clearRole(Role::Oel); }, true, true},
        {"steps in another list", [&sel] { sel.step(Role::Tracking, 5); }, true, true},
        {"pick in the same list", [&sel] { sel.pick(Role::Barcode, 1); }, false, true},
        {"clearRole of the same list", [&sel] { sel.clearRole(Role::Barcode); }, false, true},
        {"clearAll", [&sel] { sel.clearAll(); }, false, false},
        {"formClose", [&sel] { sel.formClose(); }, false, false},
    };
    for (const auto &e : enders) {
        SCOPED_TRACE(e.what);
        // Showing again restarts the dialog. The two picks restore ZIP and OEL where a previous
        // ender had cleared them.
        show(s, *list);
        sel.pick(Role::Zip, 1);
        sel.pick(Role::Oel, 2);
        sel.step(Role::Barcode, 0);
        sel.step(Role::Barcode, 1); // the ZIP column
        boxes.clear();
        e.ends();
        sel.endSteps();
        ASSERT_EQ(boxes.size(), e.warns ? 1u : 0u);
        if (e.warns) {
            EXPECT_EQ(boxes[0].text, warningText(QStringLiteral("barcode"), QStringLiteral("zip code"), phrase));
        }
        if (!e.keeps)
            continue;
        // When the result was kept, a new step starts from it: ZIP stays empty even though the
        // barcode moves off its column.
        sel.step(Role::Barcode, 0);
        EXPECT_EQ(sel.column(Role::Zip), -1);
        EXPECT_EQ(sel.column(Role::Barcode), 0);
    }
}

TEST_F(ColumnSelectionTest, WarningPhraseNamesTheFileKind)
{
    // With IV tracking, the tracking role warns as "tracking number". A dBase list names dBase and
    // Act! files in the phrase, where text lists name comma- or tab-separated files.
    engine::prefs->setLine(engine::prefIVTracking, QStringLiteral("t"));
    FakeList table(listtypes::dBase, names({"ZIP", "DP", "BC"}), {names({"12345", "12", ""})});
    Shown s;
    show(s, table);
    s.selection.pick(Role::Tracking, 1);
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].text,
              warningText(QStringLiteral("tracking number"), QStringLiteral("delivery point code"),
                          QStringLiteral(" with dBase files or with Act! files (depending on which you are using)")));
}

TEST_F(ColumnSelectionTest, FinishChecksInOrder)
{
    const QString zipMessage =
        QStringLiteral("Tarnwick cannot proceed until you tell it which column or columns in your mailing list file "
                       "contain zip codes.") +
        br +
        QStringLiteral("If your file has the zip codes in a single column, select that column from the drop-down list "
                       "next to \"Entire Zip Code:\".") +
        br +
        QStringLiteral("If your file has the first five digits in one column and the last four digits in another, "
                       "select those columns from the drop-down lists next to \"First Five Digits:\" and \"Last Four "
                       "Digits:\".");
    const QString dpMessage =
        QStringLiteral("Tarnwick cannot proceed until you tell it which column in your mailing list file contains "
                       "either the delivery point code information or the address information.") +
        br +
        QStringLiteral("Select the delivery point column from the drop-down list next to \"Delivery Point Code:\", or "
                       "select the address column from the drop-down list next to \"Address:\".");
    const QString oelMessage =
        QStringLiteral("Tarnwick cannot proceed until you tell it which column in your mailing list file to use to "
                       "save the Optional Endorsement Lines.") +
        br +
        QStringLiteral("Select that column from the drop-down list next to \"Optional Endorsement Line:\", or check "
                       "the box to indicate that you will use bundle stickers instead of OELs.");
    const QString serialMessage =
        QStringLiteral("Tarnwick cannot proceed until you tell it which column in your mailing list file contains the "
                       "serial number information.") +
        br + QStringLiteral("Select that column from the drop-down list next to \"Serial Number:\".");
    const QString barcodeMessage =
        QStringLiteral("Tarnwick cannot proceed until you tell it which column in your mailing list file to use to "
                       "save the barcodes.") +
        br + QStringLiteral("Select that column from the drop-down list next to \"Barcode:\".");

    // Each case leaves exactly one of the checks, taken in order, unmet. The order is ZIP, then
    // delivery point or address, then OEL when OELs are on, then serial when serials come from the
    // list, then barcode when columns are not added. flash names the role to point the user at. A
    // Zip5 without a Zip4 fails as a missing ZIP and flashes the whole-ZIP role.
    const struct
    {
        const char *what;
        bool oels, serialsFromList, addColumns;
        std::vector<std::pair<Role, int>> picks;
        bool ok;
        Role flash;
        QString message;
    } cases[] = {
        {"only the first five", false, false, true, {{Role::Zip5, 1}}, false, Role::Zip, zipMessage},
        {"no delivery point", false, false, true, {{Role::Zip, 1}}, false, Role::Dp, dpMessage},
        {"no OEL", true, false, true, {{Role::Zip, 1}, {Role::Dp, 3}}, false, Role::Oel, oelMessage},
        {"no serial", false, true, true, {{Role::Zip, 1}, {Role::Address, 0}}, false, Role::Serialread, serialMessage},
        {"no barcode without added columns",
         false,
         false,
         false,
         {{Role::Zip5, 1}, {Role::Zip4, 2}, {Role::Dp, 3}},
         false,
         Role::Barcode,
         barcodeMessage},
        {"no barcode with added columns", false, false, true, {{Role::Zip, 1}, {Role::Dp, 3}}, true, Role::Zip, {}},
    };
    // A header-less list of six columns whose two lines both count as records, as initialMemo's
    // arguments below show.
    auto list = listtests::textList("A\tB\tC\tD\tE\tF\n1\t2\t3\t4\t5\t6\n", listtypes::tabDelimited);
    for (const auto &c : cases) {
        listtests::freshPrefs();
        engine::prefs->setLine(engine::prefOels, c.oels ? QStringLiteral("t") : QStringLiteral("f"));
        engine::prefs->setLine(engine::prefSerials, c.serialsFromList ? QStringLiteral("2") : QStringLiteral("0"));
        Shown s;
        show(s, *list);
        // Removes every proposal, so only the case's picks count.
        s.selection.clearAll();
        s.selection.setAddColumns(c.addColumns, s.tag);
        for (const auto &[role, column] : c.picks)
            s.selection.pick(role, column);
        testsupport::messages().boxes.clear();
        const ColumnSelection::Check check = s.selection.okExit(true, s.memo);
        EXPECT_EQ(check.ok, c.ok) << c.what;
        if (c.ok) {
            EXPECT_TRUE(testsupport::messages().boxes.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(check.flash, c.flash) << c.what;
        ASSERT_EQ(testsupport::messages().boxes.size(), 1u) << c.what;
        EXPECT_EQ(testsupport::messages().boxes[0].text, c.message) << c.what;
        // A failed check leaves the memo exactly as initialMemo built it.
        EXPECT_EQ(s.memo, ColumnSelection::initialMemo(list->listType(), list->path(), 2, 6)) << c.what;
        testsupport::messages().boxes.clear();
        // With false, okExit fails the same way but shows no box.
        EXPECT_FALSE(s.selection.okExit(false, s.memo).ok);
        EXPECT_TRUE(testsupport::messages().boxes.empty()) << c.what;
    }
}

TEST_F(ColumnSelectionTest, DbaseWidthChecks)
{
    const QString barcodeShort = QStringLiteral("The column you chose for the barcode is too short. It must be able to "
                                                "hold at least 65 characters.");
    const QString trackingShort = QStringLiteral("The column you chose for the tracking number is too short. It must "
                                                 "be able to hold at least 20 characters.");
    const QString serialShort = QStringLiteral("The column you chose for the serial number is too short. It must be "
                                               "able to hold at least 6 characters.");
    // Widths of the BC and TRK fields. The barcode needs at least 65, and the tracking column 20
    // in IV tracking mode or 6 for serials otherwise.
    const struct
    {
        int barcodeWidth, trackingWidth;
        bool trackingMode;
        QString message;
    } cases[] = {
        {64, 20, true, barcodeShort}, {65, 20, true, {}}, {65, 19, true, trackingShort},
        {65, 5, false, serialShort},  {65, 6, false, {}},
    };
    for (const auto &c : cases) {
        listtests::freshPrefs();
        engine::prefs->setLine(engine::prefIVTracking, c.trackingMode ? QStringLiteral("t") : QStringLiteral("f"));
        FakeList table(listtypes::dBase, names({"ZIP", "DP", "BC", "TRK"}), {names({"12345", "12", "", ""})});
        // Indexed by column: ZIP 5, DP 2, then the case's widths for columns 2 and 3.
        fieldLengths() = {5, 2, c.barcodeWidth, c.trackingWidth};
        Shown s;
        show(s, table);
        s.selection.pick(Role::Barcode, 2);
        s.selection.pick(Role::Tracking, 3);
        testsupport::messages().boxes.clear();
        const ColumnSelection::Check check = s.selection.okExit(true, s.memo);
        // check.message carries the refusal text; an empty one means the widths were accepted.
        EXPECT_EQ(check.ok, c.message.isEmpty()) << c.barcodeWidth << " " << c.trackingWidth;
        EXPECT_EQ(check.message, c.message);
        if (!check.ok) {
            EXPECT_EQ(check.flash, c.message == barcodeShort ? Role::Barcode : Role::Tracking);
        }
        s.selection.formClose();
        EXPECT_EQ(table.browsingEnded, 1); // the table's read handle is released when the dialog closes
    }
}

TEST_F(ColumnSelectionTest, AcceptedChoicesGoToTheMemoAndTheRememberedNames)
{
    // Serial-read is inactive, so slot 36 keeps its remembered name. OEL is inactive here, so slot
    // 38 is emptied.
    engine::prefs->setLine(engine::prefSerialreadColumn, QStringLiteral("KEEP"));
    engine::prefs->setLine(engine::prefOelColumn, QStringLiteral("OLD OEL"));
    auto list = listtests::textList(tabList, listtypes::tabMerge);
    Shown s;
    show(s, *list);
    // Adding columns is what okExit writes to slot 28 as "t".
    s.selection.setAddColumns(true, s.tag);
    ASSERT_TRUE(s.selection.okExit(true, s.memo).ok);
    // Memo slot 5 holds the ZIP column, 12 the delivery point, 19 the barcode and 20 tracking. The
    // other role slots stay -1.
    EXPECT_EQ(s.memo.at(5), QStringLiteral("1"));
    EXPECT_EQ(s.memo.at(12), QStringLiteral("3"));
    EXPECT_EQ(s.memo.at(19), QStringLiteral("4"));
    EXPECT_EQ(s.memo.at(20), QStringLiteral("5"));
    for (int line : {6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18})
        EXPECT_EQ(s.memo.at(line), QStringLiteral("-1")) << line;
    // Accepted names are remembered in slots 31 (ZIP), 34 (DP), 37 (barcode) and 39 (tracking).
    EXPECT_EQ(engine::prefs->line(31), QStringLiteral("ZIP"));
    EXPECT_EQ(engine::prefs->line(34), QStringLiteral("DP"));
    EXPECT_EQ(engine::prefs->line(37), QStringLiteral("BARCODE"));
    EXPECT_EQ(engine::prefs->line(39), QStringLiteral("TRACKING"));
    EXPECT_EQ(engine::prefs->line(36), QStringLiteral("KEEP"));
    EXPECT_EQ(engine::prefs->line(38), QString()); // the inactive OEL role empties its line
    EXPECT_EQ(engine::prefs->line(28), QStringLiteral("t"));
    // Reloading the settings file shows that okExit saved the names, not only set them in memory.
    engine::SettingsStore saved;
    ASSERT_TRUE(saved.load(engine::prefsFilePath()));
    EXPECT_EQ(saved.line(31), QStringLiteral("ZIP"));

    // A bar list's names are used for matching but not remembered; line 28 is written all the same.
    listtests::freshPrefs();
    engine::prefs->setLine(engine::prefZipColumn, QStringLiteral("SOMETHING"));
    auto bars = listtests::textList("NAME|ZIP|DP|\nAnn|12345|12|\n", listtypes::barDelimited);
    Shown b;
    show(b, *bars);
    b.selection.setAddColumns(true, b.tag);
    ASSERT_TRUE(b.selection.okExit(false, b.memo).ok);
    EXPECT_EQ(b.memo.at(5), QStringLiteral("1"));
    // The bar list's ZIP header still matched, yet slot 31 keeps its earlier value.
    EXPECT_EQ(engine::prefs->line(31), QStringLiteral("SOMETHING"));
    EXPECT_EQ(engine::prefs->line(28), QStringLiteral("t"));
}

TEST_F(ColumnSelectionTest, RecordBrowser)
{
    // A tab-merge list has a header, so the browser starts at the names position with Previous
    // disabled.
    auto header = listtests::textList("NAME\tZIP\nAnn\t12345\nBob\t23456\n", listtypes::tabMerge);
    Shown h;
    show(h, *header);
    EXPECT_EQ(h.selection.currentRecordLabel(), QStringLiteral("Column Names"));
    EXPECT_FALSE(h.selection.prevEnabled());
    EXPECT_TRUE(h.selection.nextEnabled());
    h.selection.nextRecord();
    EXPECT_EQ(h.selection.currentRecordLabel(), QStringLiteral("Record 1"));
    EXPECT_EQ(h.selection.recordFields(), names({"Ann", "12345"}));
    EXPECT_TRUE(h.selection.prevEnabled());
    h.selection.nextRecord();
    EXPECT_EQ(h.selection.recordFields(), names({"Bob", "23456"}));
    EXPECT_FALSE(h.selection.nextEnabled());
    h.selection.prevRecord();
    h.selection.prevRecord();
    EXPECT_EQ(h.selection.currentRecordLabel(), QStringLiteral("Column Names"));
    EXPECT_EQ(h.selection.recordFields(), names({"NAME", "ZIP"}));
    EXPECT_FALSE(h.selection.prevEnabled());

    // A tab-delimited list has no names position and starts at Record 1.
    auto plain = listtests::textList("Ann\t12345\nBob\t23456\n", listtypes::tabDelimited);
    Shown p;
    show(p, *plain);
    EXPECT_EQ(p.selection.currentRecordLabel(), QStringLiteral("Record 1"));
    p.selection.nextRecord();
    EXPECT_EQ(p.selection.currentRecordLabel(), QStringLiteral("Record 2"));
    EXPECT_EQ(p.selection.recordFields(), names({"Bob", "23456"}));
    p.selection.prevRecord();
    EXPECT_EQ(p.selection.currentRecordLabel(), QStringLiteral("Record 1"));
    EXPECT_FALSE(p.selection.prevEnabled());

    // A workbook starts at row 1 as "Record 1" and never shows a names position.
    FakeList book(listtypes::excel, names({"ZIP"}), {names({"ZIP"}), names({"12345"})});
    Shown w;
    show(w, book);
    // A workbook's row 1 is its header row, shown as Record 1.
    EXPECT_EQ(w.selection.recordFields(), names({"ZIP"}));
    w.selection.nextRecord();
    EXPECT_EQ(w.selection.currentRecordLabel(), QStringLiteral("Record 2"));
    EXPECT_EQ(w.selection.recordFields(), names({"12345"}));
    w.selection.prevRecord();
    EXPECT_EQ(w.selection.currentRecordLabel(), QStringLiteral("Record 1"));
    EXPECT_FALSE(w.selection.prevEnabled());

    // A dBase table starts at its field names.
    FakeList table(listtypes::dBase, names({"ZIP", "DP"}), {names({"12345", "12"})});
    Shown d;
    show(d, table);
    EXPECT_EQ(d.selection.currentRecordLabel(), QStringLiteral("Column Names"));
    EXPECT_TRUE(d.selection.nextEnabled());
    d.selection.nextRecord();
    EXPECT_EQ(d.selection.recordFields(), names({"12345", "12"}));
    // The table has one record after its names, so Next is disabled there.
    EXPECT_FALSE(d.selection.nextEnabled());

    // A workbook holding only its header row has nowhere to step either way.
    FakeList one(listtypes::excel, names({"ZIP"}), {names({"ZIP"})});
    Shown o;
    show(o, one);
    EXPECT_EQ(o.selection.currentRecordLabel(), QStringLiteral("Record 1"));
    EXPECT_FALSE(o.selection.nextEnabled());
    EXPECT_FALSE(o.selection.prevEnabled());
}

TEST_F(ColumnSelectionTest, MoreThan200ColumnsWarnAndSkipTheSamples)
{
    const QString warning =
        QStringLiteral("Tarnwick has detected that your mailing list file has more than 200 columns.") + br +
        QStringLiteral("Tarnwick can process this file, but this may indicate that there are columns with unintended "
                       "data that are making your file appear much larger than it should be.") +
        br +
        QStringLiteral("Unless you know that you have more than 200 items of information for each record in your "
                       "mailing list, you may want to look at your list to see if there are any columns with data "
                       "that should be empty.");
    // The limit is exclusive. With 200 fields the samples still propose "12345" as the ZIP and the
    // first "12" column as the delivery point. With 201 fields the user is warned once, nothing is
    // sampled and no ZIP is found.
    for (int fields : {200, 201}) {
        QByteArray row = "12345";
        for (int i = 1; i < fields; ++i)
            row += "\t12";
        auto list = listtests::textList(row + "\n" + row + "\n", listtypes::tabDelimited);
        ASSERT_EQ(list->fieldCount(), fields);
        testsupport::messages().boxes.clear();
        Shown s;
        show(s, *list);
        if (fields == 200) {
            EXPECT_TRUE(testsupport::messages().boxes.empty());
            EXPECT_EQ(s.selection.column(Role::Zip), 0);
            EXPECT_EQ(s.selection.column(Role::Dp), 1);
        } else {
            ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
            EXPECT_EQ(testsupport::messages().boxes[0].text, warning);
            EXPECT_EQ(s.selection.column(Role::Zip), -1);
        }
        // Unattended runs never warn.
        testsupport::messages().boxes.clear();
        Shown u;
        // Tag 2 makes the showing unattended.
        show(u, *list, 2);
        EXPECT_TRUE(testsupport::messages().boxes.empty());
    }
}

TEST_F(ColumnSelectionTest, UnattendedAcceptsNamesOnly)
{
    // Columns are added, so the barcode check passes without a barcode column.
    engine::prefs->setLine(engine::prefAddColumns, QStringLiteral("t"));
    auto named = listtests::textList("NAME,ZIP,DP\nAnn,12345,12\n", listtypes::merge);
    Shown good;
    show(good, *named, 2);
    EXPECT_EQ(good.tag, 2);
    EXPECT_EQ(good.memo.at(5), QStringLiteral("1"));
    // The memo and the remembered names are filled as for an accepted interactive Finish.
    EXPECT_EQ(good.memo.at(12), QStringLiteral("2"));
    EXPECT_EQ(engine::prefs->line(31), QStringLiteral("ZIP"));
    EXPECT_TRUE(testsupport::messages().boxes.empty());
    engine::SettingsStore saved; // accepted unattended: saved like an interactive Finish
    ASSERT_TRUE(saved.load(engine::prefsFilePath()));
    EXPECT_EQ(saved.line(31), QStringLiteral("ZIP"));
    EXPECT_EQ(saved.line(34), QStringLiteral("DP"));
    EXPECT_EQ(saved.line(28), QStringLiteral("t"));

    // Without names nothing is proposed: samples are not read unattended.
    auto headerless = listtests::textList("Ann,12345,12\nBob,23456,13\n", listtypes::commaDelimited);
    Shown bad;
    show(bad, *headerless, 2);
    // Nothing matches by name, so the unattended showing fails, sets the tag to -2 and shows no
    // box.
    EXPECT_EQ(bad.tag, -2);
    EXPECT_EQ(bad.memo.at(5), QStringLiteral("-1"));
    EXPECT_TRUE(testsupport::messages().boxes.empty());
}

TEST_F(ColumnSelectionTest, NoOutputGoesIntoAColumnThatAnotherRoleReads)
{
    // A header naming two columns "Zip", and the names remembered from an interactive run that put the barcodes
    // into the second one: the name rules propose the first "Zip" for both roles.
    engine::prefs->setLine(engine::prefZipColumn, QStringLiteral("Zip"));
    engine::prefs->setLine(engine::prefDpColumn, QStringLiteral("DP"));
    engine::prefs->setLine(engine::prefBarcodeColumn, QStringLiteral("Zip"));
    // A snapshot of every settings line, to show that the failed unattended showing writes none.
    const QStringList before = engine::prefs->lines();
    auto list = listtests::textList("Name,Zip,DP,Zip\nAnn,12345-6789,12,\n", listtypes::merge);
    const QString message =
        QStringLiteral("Tarnwick cannot proceed because the same column in your mailing list file is chosen for the "
                       "barcode and for the zip code. Tarnwick would erase the zip code information in that "
                       "column.") +
        br + QStringLiteral("Choose a different column for each of them.");

    // Unattended: the unattended failure path, nothing shown, nothing written.
    Shown unattended;
    // Unattended, the shared column fails quietly: the tag becomes -2 and the ZIP and barcode memo
    // slots stay -1.
    show(unattended, *list, 2);
    EXPECT_EQ(unattended.tag, -2);
    EXPECT_TRUE(testsupport::messages().boxes.empty());
    EXPECT_EQ(unattended.memo.at(5), QStringLiteral("-1"));
    EXPECT_EQ(unattended.memo.at(19), QStringLiteral("-1"));
    EXPECT_EQ(engine::prefs->lines(), before);

    // Interactive Finish with the same proposals: the warning, the barcode list flashes.
    Shown s;
    show(s, *list);
    ASSERT_EQ(s.selection.column(Role::Zip), 1);
    ASSERT_EQ(s.selection.column(Role::Barcode), 1);
    // Finish refuses a barcode on a column that the ZIP role reads.
    const auto check = s.selection.okExit(true, s.memo);
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.flash, Role::Barcode);
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].text, message);
    EXPECT_EQ(s.memo.at(19), QStringLiteral("-1"));

    // The barcode on the second "Zip" column is accepted.
    testsupport::messages().boxes.clear();
    // Column 3 is the second "Zip", which no input role reads.
    s.selection.pick(Role::Barcode, 3);
    EXPECT_TRUE(s.selection.okExit(true, s.memo).ok);
    EXPECT_EQ(s.memo.at(5), QStringLiteral("1"));
    EXPECT_EQ(s.memo.at(19), QStringLiteral("3"));
}

TEST_F(ColumnSelectionTest, WorkbookSamplesAreRowsOneToThree)
{
    // Row 1 (the header) is the first sample: only row 2 of the first three rows holds a ZIP code, so the
    // column is not proposed although rows 2 and 4 hold one.
    FakeList book(listtypes::excel, names({"CODE", "NAME"}),
                  {names({"CODE", "NAME"}), names({"12345", "Ann"}), names({"x", "Bob"}), names({"54321", "Cy"})});
    Shown s;
    show(s, book);
    // Only one of the three sampled rows holds a ZIP, which is not enough.
    EXPECT_EQ(s.selection.column(Role::Zip), -1);
    EXPECT_EQ(s.selection.column(Role::Zip5), -1);

    FakeList good(listtypes::excel, names({"CODE", "NAME"}),
                  {names({"CODE", "NAME"}), names({"12345", "Ann"}), names({"54321", "Bob"})});
    Shown g;
    show(g, good);
    // Two ZIPs among the three sampled rows are enough.
    EXPECT_EQ(g.selection.column(Role::Zip), 0);
    EXPECT_EQ(g.selection.currentRecordLabel(), QStringLiteral("Record 1")); // sampling leaves the browser alone
    EXPECT_EQ(g.selection.recordFields(), names({"CODE", "NAME"}));
}
