#pragma once

#include "workbook/BiffRecords.h"
#include "workbook/NumberFormat.h"
#include "workbook/Workbook.h"

#include <QHash>
#include <QString>

#include <map>
#include <memory>
#include <vector>

// The binary workbook back end: BIFF8 (and the older BIFF2 to BIFF5) read from the "Workbook" or "Book" stream of an
// OLE2 compound file, or from a bare BIFF file. Saving keeps every record it does not change byte for byte, rebuilds
// only what a change needs (changed rows, the shared string table, stream offsets) and copies the compound file's other
// streams and storages unchanged. Deleting a row moves the cells, row records, merged cells, hyperlinks, conditional
// formats and shared formula links below it; formulas, names, comments and data validation keep the rows they had.
namespace workbook {

class XlsWorkbook : public Workbook
{
public:
    static std::unique_ptr<XlsWorkbook> load(const QString &path, WorkbookError *error);

    int sheetCount() const override;
    QString sheetName(int sheet) const override;
    bool setActiveSheet(int sheet) override;
    int activeSheet() const override;
    int rowCount() const override;
    int colCountOnlyData() const override;
    QString getStringFromCell(int row, int col) const override;
    QStringList rowStrings(int row, int columns) const override;
    bool formulaWithoutResult(int row, int col) const override;
    bool deleteRow(int row) override;
    bool deleteRows(int first, int last) override;
    bool isOlderThanExcel97() const override;

private:
    bool doSetCellValue(int row, int col, const QString &text) override;
    bool doSave(const QString &path, WorkbookError *error) override;

    enum class Kind : quint8 { Blank, Number, SharedText, OwnText, Bool, Error, EmptyResult };
    struct Cell
    {
        quint16 col = 0;
        quint16 xf = 0; // XF index; for BIFF2 the number format index of the cell attributes
        Kind kind = Kind::Blank;
        double number = 0;
        quint32 text = 0; // index into m_sst or m_texts; bool or error code for those kinds
    };
    // A cell record with the records that belong to it (the STRING after a FORMULA, shared formula and array
    // records), as bytes of the original stream or of m_pool. Row fields inside keep the original numbering,
    // except the first record's own row, which is written afresh.
    struct Piece
    {
        quint32 offset = 0;
        quint32 length = 0;
        bool pooled = false;
        quint16 colFirst = 0;
        quint16 colLast = 0;
    };
    struct RowData
    {
        std::vector<Cell> cells;   // ordered by column, one a column
        std::vector<Piece> pieces; // in stream order, which is column order in a sound file
        Piece rowRecord;           // length 0 when the row has no ROW record
        bool touched = false;      // a cell was set: the ROW record's column span is recomputed
    };
    struct Sheet
    {
        QString name;
        quint32 boundSheet = 0; // BOUNDSHEET record offset in the globals (BIFF5/8)
        quint32 start = 0;      // BOF offset
        quint32 end = 0;        // just past the matching EOF
        quint32 tableStart = 0; // first and past-last byte of the cell table (0 and 0 when none)
        quint32 tableEnd = 0;
        quint32 index = 0;  // INDEX record offset + 1, 0 when none
        bool cells = false; // a worksheet or macro sheet, which holds cells
        bool modified = false;
        std::vector<RowData> rows;
        std::vector<Piece> orphans;             // non-cell records of the cell table left without a row
        std::vector<int> currentRow;            // current row of each original row, -1 once deleted
        std::map<quint32, quint32> anchorMoves; // shared formula anchors moved: (row << 16 | col)
    };

    XlsWorkbook() = default;
    bool parse(WorkbookError *error);
    bool parseGlobals(quint32 &end, WorkbookError *error);
    bool parseSheet(Sheet &sheet, bool bare, WorkbookError *error);
    bool readCell(Sheet &sheet, quint16 id, const char *body, quint16 length, quint32 offset, WorkbookError *error);
    bool handleFormatRecord(quint16 id, const char *body, quint16 length, WorkbookError *error);
    std::shared_ptr<const PreparedFormat> format(const Cell &cell) const;
    const char *pieceData(const Piece &piece) const;
    const RowData *row(int row) const;
    int maxRows() const;
    quint16 defaultXf(const Sheet &sheet, int row, int col) const;
    bool releaseColumn(Sheet &sheet, int row, int col, QByteArray *attributes);
    bool moveAnchor(Sheet &sheet, int fromRow, int afterCol, const Piece &anchor);
    Piece poolPiece(const QByteArray &bytes, quint16 colFirst, quint16 colLast);
    quint32 sharedStringIndex(const QString &text);
    QByteArray buildStream() const;
    void writeSheet(QByteArray &out, const Sheet &sheet, const std::vector<quint32> &sstRemap) const;
    QByteArray buildCompoundFile(const QByteArray &stream, WorkbookError *error) const;

    QString m_path;
    QByteArray m_file;   // the whole file as opened
    QByteArray m_stream; // the workbook stream as opened
    QByteArray m_pool;   // records made since
    QString m_streamName;
    bool m_bare = false;
    int m_biff = 8;
    int m_codePage = 1252;
    bool m_date1904 = false;
    quint32 m_globalsEnd = 0;

    std::vector<Sheet> m_sheets;
    qint64 m_rowsHeld = 0; // row table entries of all sheets
    int m_active = 0;

    QHash<int, QString> m_formats;
    std::vector<quint16> m_xfFormat;
    mutable HeldFormats m_formatOfXf;
    int m_formatOrder = 0; // BIFF2 to BIFF4 number their formats by order

    std::vector<biff::SharedString> m_sst;
    size_t m_sstOriginalCount = 0;
    quint32 m_sstTotal = 0;
    qint64 m_sstRefChange = 0;
    quint32 m_sstStart = 0, m_sstEnd = 0; // SST and its CONTINUE records; 0 and 0 when none
    quint32 m_extSstStart = 0, m_extSstEnd = 0;
    QHash<QString, quint32> m_sstLookup;
    std::vector<QString> m_texts; // LABEL and formula texts
};

} // namespace workbook
