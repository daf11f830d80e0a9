#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// A spreadsheet workbook as the list jobs use it: choose a sheet, read cells as the user sees them, set text cells,
// drop rows and save over the file in its own format. Rows, columns and sheets count from 1.
namespace workbook {

struct WorkbookError;

class Workbook
{
public:
    virtual ~Workbook() = default;

    // Opens a workbook, choosing the back end by the file's content (a zip package or an OLE2/BIFF file) and, when
    // the content says nothing, by the extension. Returns nullptr with the failure in *error (when given) for a file
    // that cannot be read, is damaged, encrypted, too large or of an unsupported kind. Never changes the file.
    static std::unique_ptr<Workbook> open(const QString &path, WorkbookError *error = nullptr);

    virtual int sheetCount() const = 0;
    virtual QString sheetName(int sheet) const = 0; // "" for a sheet number out of range
    virtual bool setActiveSheet(int sheet) = 0;     // false (and no change) for a number out of range
    virtual int activeSheet() const = 0;            // 1 after opening

    // Used rows of the active sheet: the last row holding any cell (a formatted empty cell counts). 0 when none.
    virtual int rowCount() const = 0;
    // Used columns of the active sheet, counting only cells that hold a value.
    virtual int colCountOnlyData() const = 0;
    // The cell's text as displayed: its number format applied, plain text, "" for an empty or missing cell.
    virtual QString getStringFromCell(int row, int col) const = 0;

    // The displayed texts of columns 1 to `columns` of the row, as getStringFromCell gives them, looking only at the
    // cells the row holds.
    virtual QStringList rowStrings(int row, int columns) const;
    // True when the cell holds a formula whose result the file does not carry (never calculated, or left for the
    // reader to calculate): what it displays is not the formula's value.
    virtual bool formulaWithoutResult(int row, int col) const = 0;

    // Removes the row; the rows below move up one. False for a row out of range.
    virtual bool deleteRow(int row) = 0;
    // Removes rows first to last in one step; the rows below move up. False for a range out of range.
    virtual bool deleteRows(int first, int last) = 0;
    // Sets a text value, keeping the cell's existing format. False for a row or column out of range.
    [[nodiscard]] bool setCellValue(int row, int col, const QString &text) { return doSetCellValue(row, col, text); }

    // Saves in the format the workbook was opened in, through a temporary file beside the target that then replaces
    // it, so a failure leaves the target as it was. False with the failure in *error (when given).
    [[nodiscard]] bool save(const QString &path, WorkbookError *error = nullptr) { return doSave(path, error); }

    // True for a binary workbook written before Excel 97 (BIFF2 to BIFF5); the list job warns about it.
    virtual bool isOlderThanExcel97() const = 0;

private:
    // What setCellValue and save do, back end by back end. Callers reach them only through those functions: GCC
    // does not report a dropped result of a virtual function, but it does for those.
    virtual bool doSetCellValue(int row, int col, const QString &text) = 0;
    virtual bool doSave(const QString &path, WorkbookError *error) = 0;
};

// Back ends, each in its own file; Workbook::open() calls the one that fits the content.
std::unique_ptr<Workbook> openXlsxWorkbook(const QString &path, WorkbookError *error); // ECMA-376 zip package
std::unique_ptr<Workbook> openXlsWorkbook(const QString &path, WorkbookError *error);  // BIFF in OLE2, or bare BIFF2-5

namespace workbookerrors {
// The kinds of failure, for a caller that words its own message.
enum class Kind {
    None,           // no failure: an empty text
    CannotOpen,     // the file could not be opened or read through (held by another program, no permission)
    Damaged,        // the content is broken, cut short or not what its name says
    NotAWorkbook,   // a sound file of another kind
    Unsupported,    // a workbook format that is not read
    Encrypted,      // protected with a password
    BinaryWorkbook, // an Excel Binary (.xlsb) workbook
    TooLarge,       // beyond what is read
    CannotSave,     // a save failed
};
} // namespace workbookerrors

// A failure as the place that found it reports it: its kind, which callers decide by, and a text that names it.
struct WorkbookError
{
    workbookerrors::Kind kind = workbookerrors::Kind::None;
    QString text; // empty with Kind::None

    friend bool operator==(const WorkbookError &a, const WorkbookError &b)
    {
        return a.kind == b.kind && a.text == b.text;
    }
    friend bool operator!=(const WorkbookError &a, const WorkbookError &b) { return !(a == b); }
};

// The failures the back ends report, each with its kind and a stable text.
namespace workbookerrors {
WorkbookError cannotOpen(const QString &path); // CannotOpen: "Cannot open <path>."
WorkbookError unsupported();                   // Unsupported: "The workbook format is unsupported."
WorkbookError notAWorkbook();                  // NotAWorkbook: "The file is not a workbook."
WorkbookError damaged(const QString &what);    // Damaged: "The workbook is damaged: <what>."
WorkbookError encrypted();                     // Encrypted: "The workbook is encrypted or protected with a password."
WorkbookError binaryWorkbook();                // BinaryWorkbook: "The workbook is an Excel Binary (.xlsb) file."
WorkbookError tooLarge();                      // TooLarge: "The workbook is too large to read."
WorkbookError cannotSave(const QString &path); // CannotSave: "Cannot save <path>."

// Puts the failure into *error when the caller asked for it.
void setError(WorkbookError *error, const WorkbookError &failure);
} // namespace workbookerrors

// Reads a whole workbook file for a back end; refuses one larger than maxWorkbookPartSize. False with the failure in
// *error (when given).
[[nodiscard]] bool readWorkbookFile(const QString &path, QByteArray &bytes, WorkbookError *error);

// Writes a saved workbook's bytes through a temporary file beside the target that then replaces it, so a failure leaves
// the target as it was. A read-only target is refused, although its folder would let a new file take its place. A
// target with other names or extended attributes, or in a folder that takes no new files, is written over in place
// from a complete temporary copy instead, so that it keeps its identity.
[[nodiscard]] bool writeWorkbookFile(const QString &path, const QByteArray &bytes, WorkbookError *error);

// The largest uncompressed size accepted for any one part of a workbook; larger parts are refused as too large.
constexpr qint64 maxWorkbookPartSize = qint64(512) * 1024 * 1024;

} // namespace workbook
