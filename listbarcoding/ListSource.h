#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace listbarcoding {

// Column numbers chosen for a run: 0-based in record order, -1 when a role has no column.
struct ColumnChoice
{
    int address = -1;
    int zip5 = -1;
    int zip4 = -1;
    int zip = -1;
    int barcode = -1;
    int dp = -1;
    int oel = -1;
    int serialread = -1;
    int tracking = -1;
    int highest() const;
};

// What a run tells a list before its first record.
struct RunOptions
{
    ColumnChoice columns;
    bool intoList = true;        // settings line 2 "0": results go into the list itself
    bool addColumns = false;     // settings line 28 "t"
    bool trackingApplies = true; // unless serials come from the list while tracking is off
    bool trackingOn = false;     // settings line 14 is not "f" (names the added column "tracking")
    QString outputPath;          // "sbrtemp.txt" for text and presort lists written back, else the separate file
};

// One opened mailing list, whatever its format. The column dialog reads names and sample records
// through it; the run reads every record and writes each record's results through it.
class ListSource
{
public:
    virtual ~ListSource() = default;

    // The list type text: "Ascii Tab-Delimited", "Ascii Tab-Merge", "Ascii Bar-Delimited",
    // "Ascii Comma-Delimited", "Ascii Merge", "dBase", "Excel" or "Pave".
    virtual QString listType() const = 0;
    // The list file's full path.
    virtual QString path() const = 0;
    // Records the run reads (a header line is no record; a workbook counts its row 1).
    virtual int recordCount() const = 0;
    // Fields (columns) of every record.
    virtual int fieldCount() const = 0;

    // --- The column dialog. These never disturb a run and may be called in any order. ---

    // True when the record browser has a position 0 that shows the column names: text lists with a
    // header line ("Ascii Tab-Merge", "Ascii Bar-Delimited", "Ascii Merge") and dBase tables. A workbook
    // shows its row 1 as record 1 instead. The default decides by listType().
    virtual bool browsesColumnNames() const;
    // The column names as the list holds them, one per column (fieldCount texts): the header line's
    // fields of a text list with a header, a dBase table's field names without trailing blanks and NULs,
    // row 1 of a worksheet. Empty for a list that has no names ("Ascii Tab-Delimited",
    // "Ascii Comma-Delimited", "Pave"). Not upper-cased or trimmed: the column matching does that.
    // The default takes browseRecord(0) when browsesColumnNames(), browseRecord(1) for "Excel", else none.
    virtual QStringList columnNames();
    // What the record browser shows at a position: 0 the column names (only when browsesColumnNames()),
    // r = 1..recordCount() record r (for a workbook row r), fieldCount texts as read, neither trimmed nor
    // upper-cased. A position the list does not have gives fieldCount empty texts. The column matching
    // takes its three samples as browseRecord(1), (2) and (3).
    virtual QStringList browseRecord(int position) = 0;
    // The column dialog has closed: release what browsing keeps open (a dBase table's read handle).
    virtual void endBrowsing() {}

    // --- The run, in this order: beginRun, then for r = 1..recordCount readRecord(r) and
    // writeRecord(r, ...), then finishRun. ---

    // Prepares reading and writing: creates the output file at options.outputPath (the temporary file
    // when results go into a text or presort list, else the separate results file) or opens the list
    // for writing in place. False with a message text when it could not; nothing is then written.
    [[nodiscard]] bool beginRun(const RunOptions &options, QString *error) { return doBeginRun(options, error); }
    // Record r's fields, at least up to the highest chosen column (empty texts for missing fields).
    virtual QStringList readRecord(int r) = 0;
    // Record r's fields as readRecord gives them, except that only the columns marked in used (by column
    // number; a column past its end is unused) need to hold their texts: a list may leave the others empty, so
    // that the run does not decode fields it never looks at. *whole is set false when it did; readRecord(r)
    // then gives every field.
    QStringList readRunRecord(int r, const std::vector<bool> &used, bool *whole);
    // The same into fields, the run's own list, refilled record after record: a list may put the texts into the
    // storage the entries already have. False when only the used columns were filled. The default reads the
    // whole record.
    virtual bool readRunFields(int r, const std::vector<bool> &used, QStringList &fields);
    // Writes record r's results. barcode: 65 bar letters or "" when the record got none; tracking: the
    // tracking or serial value, or "". False when the output could not be written.
    [[nodiscard]] bool writeRecord(int r, const QString &barcode, const QString &tracking)
    {
        return doWriteRecord(r, barcode, tracking);
    }
    // Completes the run's writing (closes files, replaces the list by the temporary file, saves a
    // workbook); false with a message text when it could not. On failure the list is left as it was.
    [[nodiscard]] bool finishRun(QString *error) { return doFinishRun(error); }

private:
    // What beginRun, writeRecord and finishRun do, list by list. Callers reach them only through those functions:
    // GCC does not report a dropped result of a virtual function, but it does for those.
    virtual bool doBeginRun(const RunOptions &options, QString *error) = 0;
    virtual bool doWriteRecord(int r, const QString &barcode, const QString &tracking) = 0;
    virtual bool doFinishRun(QString *error) = 0;
};

// True for the list types whose record browser starts at the column names (see browsesColumnNames).
bool listTypeBrowsesColumnNames(const QString &listType);

// The list opened by the current list job, or nullptr between jobs. The column dialog and the run
// reach the list through it; the list reader sets it when a list is opened and clears it at the end.
ListSource *currentList();
void setCurrentList(std::unique_ptr<ListSource> list); // replaces (and frees) the current list

// The field widths of the opened dBase table, one per field in field order. Whoever opens a dBase table
// fills it; the column dialog's width checks use it.
std::vector<int> &fieldLengths();

// The text encoding of the opened text list, chosen once when the list is opened and used for every
// later read and write of it. Other formats decide their own encoding.
enum class TextEncoding { Utf8, SingleByte };
TextEncoding &listEncoding();

// Opening a list of a format that is not text: the list reader calls the opener registered for the
// list type it recognised by the extension ("dBase", "Excel", "Pave"). The opener counts records and
// fields, shows its own messages (a refused table, the worksheet selector, ...) and returns the opened
// list, or nullptr to end the job (after its message, or silently when the user cancelled).
using ListOpener = std::function<std::unique_ptr<ListSource>(const QString &path)>;
void registerListOpener(const QString &listType, ListOpener opener); // replaces an earlier one
ListOpener listOpener(const QString &listType);                      // empty when none is registered

} // namespace listbarcoding
