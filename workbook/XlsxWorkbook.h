#pragma once

#include "workbook/ChunkedArray.h"
#include "workbook/NumberFormat.h"
#include "workbook/TextArena.h"
#include "workbook/Workbook.h"
#include "workbook/ZipArchive.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
}

// An ECMA-376 (.xlsx) workbook: the package stays in memory, packed; worksheets are read while they are unpacked and
// held as compact cell tables. Saving rewrites only the worksheets that changed, packing each as it is written, and
// carries every other part over byte for byte. Changed cells are written as inline strings; a new cell takes the
// format of its row, else of its column.
namespace workbook {

class XlsxWorkbook final : public Workbook
{
public:
    XlsxWorkbook();
    ~XlsxWorkbook() override;

    [[nodiscard]] bool load(const QString &path, WorkbookError *error);

    int sheetCount() const override;
    QString sheetName(int sheet) const override;
    bool setActiveSheet(int sheet) override;
    int activeSheet() const override;
    int rowCount() const override;
    int colCountOnlyData() const override;
    QString getStringFromCell(int row, int col) const override;
    bool deleteRow(int row) override;
    bool deleteRows(int first, int last) override;
    bool formulaWithoutResult(int row, int col) const override;
    QStringList rowStrings(int row, int columns) const override;
    bool isOlderThanExcel97() const override { return false; }

    enum class CellType : quint8 { Empty, Number, SharedString, InlineString, FormulaString, Boolean, Error, IsoDate };

    // Whatever a cell holds besides its value that must survive a save: formulas, rich inline text, extra attributes.
    struct CellExtra
    {
        QByteArray attributes;   // serialized attributes other than r, s and t, with a leading blank
        bool hasFormula = false;
        QString formula;         // the formula text
        QByteArray formulaAttributes; // serialized attributes of the formula element except ref
        QString formulaRef;      // ref of a shared or array formula
        int sharedIndex = -1;    // si of a shared formula
        bool sharedMaster = false;
        QByteArray richText;     // the whole inline string element when it holds more than plain text
        QByteArray tail;         // other children, such as extLst
        qint64 value = 0;        // the cell's value, which the cell itself has no room for
    };

    // A cell in 16 bytes: a sheet holds millions of them. Its value is a number, an index into the shared strings, or
    // the offset of its text in the sheet's text arena, as its type says; a cell with extras keeps the index of its
    // extras in place of the value, and the value with them. Read and set it through the sheet.
    struct Cell
    {
        quint16 column = 0;
        CellType type = CellType::Empty;
        bool hasExtra = false;
        int style = -1;  // index into cellXfs; -1 without an s attribute
        qint64 slot = 0; // the value, or the index into the sheet's extras
    };

    // A row's cells are the run of `count` cells from `first` in the sheet's cell array, by column.
    struct Row
    {
        int number = 0;
        int style = -1;           // the row's own format (s with customFormat), -1 without one
        int attributes = -1;      // index into the sheet's row attributes; -1 without any
        int count = 0;
        qint64 first = 0;
    };

    struct ColumnStyle
    {
        int first = 0;            // min and max of a col element
        int last = 0;
        int style = 0;
    };

    struct Sheet
    {
        QString name;
        QString part;             // zip entry name, "" for a sheet without cells (chart sheet)
        bool worksheet = true;
        std::unique_ptr<pugi::xml_document> skeleton; // the sheet without its rows
        QString prefix;           // namespace prefix of the sheet's elements, with ":" when present
        std::vector<Row> rows;    // by number
        ChunkedArray<Cell> cells; // the rows' cells
        qint64 unusedCells = 0;   // cells of the array that no row holds any more, until it is compacted
        TextArena texts;          // inline, formula, error and date texts of the cells
        std::vector<QByteArray> rowAttributes; // serialized attributes other than r and spans, with a leading blank
        std::vector<CellExtra> extras;
        std::vector<ColumnStyle> columnStyles; // cols that carry a style, in file order
        QStringList rangeParts;   // tables and comments of the sheet
        bool changed = false;

        qint64 value(const Cell &cell) const { return cell.hasExtra ? extras[size_t(cell.slot)].value : cell.slot; }
        double number(const Cell &cell) const;
        const CellExtra *extra(const Cell &cell) const { return cell.hasExtra ? &extras[size_t(cell.slot)] : nullptr; }
        CellExtra *extra(Cell &cell) { return cell.hasExtra ? &extras[size_t(cell.slot)] : nullptr; }
    };

private:
    bool doSetCellValue(int row, int col, const QString &text) override;
    bool doSave(const QString &path, WorkbookError *error) override;

    // What reading a sheet's rows keeps track of.
    struct RowReading
    {
        bool sorted = true;
        int previousRow = 0;
        QHash<QByteArray, int> attributeIndex; // row attributes already held
    };
    enum class Streamed { Done, Failed, Whole };

    bool loadSheet(Sheet &sheet, WorkbookError *error);
    Streamed streamSheet(Sheet &sheet, RowReading &reading, WorkbookError *error);
    bool loadWholeSheet(Sheet &sheet, QByteArray &bytes, RowReading &reading, WorkbookError *error);
    bool loadSharedStrings(const QString &part, WorkbookError *error);
    bool addRow(Sheet &sheet, const pugi::xml_node &rowNode, RowReading &reading, WorkbookError *error);
    QString displayed(const Sheet &sheet, const Cell &cell) const;
    std::shared_ptr<const PreparedFormat> format(int style) const;
    Cell *findCell(Sheet &sheet, int row, int col, bool create);
    int newCellStyle(const Sheet &sheet, const Row &row, int col) const;
    const Cell *findCell(const Sheet &sheet, int row, int col) const;
    void dropFormulas(Sheet &sheet, const std::vector<Cell *> &cells);
    ZipArchive::Producer sheetPieces(const Sheet &sheet) const;

    void shiftRangeParts(const Sheet &sheet, int row, int count);
    void shiftDefinedNames(const QString &sheetName, int row, int count);
    bool dropCalculationChain(QMap<QString, QByteArray> &replaced, QSet<QString> &removed, WorkbookError *error) const;

    QString m_path;
    QString m_workbookPart;      // such as "xl/workbook.xml"
    QString m_calculationChain;  // the calculation chain part, "" when there is none
    ZipArchive m_package;
    std::vector<Sheet> m_sheets;
    TextArena m_sharedTexts;
    std::vector<qint64> m_sharedStrings; // offsets into m_sharedTexts
    std::vector<QString> m_styleCodes; // number format code per cellXfs entry
    mutable HeldFormats m_styleFormats;      // prepared from m_styleCodes, one past its end for "General"
    QMap<QString, QByteArray> m_editedParts; // parts other than sheets, changed by deleted rows
    bool m_date1904 = false;
    bool m_recalculateOnLoad = false; // the writer left every formula result for the reader to calculate
    int m_active = 1;
};

} // namespace workbook
