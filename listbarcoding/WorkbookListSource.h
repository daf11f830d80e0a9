#pragma once

#include "listbarcoding/ListFileStamp.h"
#include "listbarcoding/ListSource.h"
#include "listbarcoding/SeparateResultsFile.h"
#include "workbook/Workbook.h"

#include <functional>
#include <memory>

namespace listbarcoding {

// Asks the user which worksheet holds the mailing list when a workbook has several (the worksheet selector).
// Gets the sheet names in workbook order; returns the chosen sheet's number (from 1), or 0 when the user made
// no choice.
using WorksheetChooser = std::function<int(const QStringList &sheetNames)>;

// A workbook (.xls or .xlsx) as a mailing list: record r is row r of the chosen worksheet (a header row is
// record 1), field k is the displayed text of column k + 1. Results go into the barcode and tracking cells and the
// workbook is saved over the list file at the end of every run, also when they go to a separate text file.
class WorkbookListSource final : public ListSource
{
public:
    // The opening of a workbook list, in this order: open the file; warn (and go on) when it is older than Excel
    // 97; choose the sheet (sheet 1 without asking when there is only one, else chooseSheet); count fields and
    // records; remove trailing empty rows and, when one was removed, save the workbook over the file at once.
    // Null when the list cannot be used: *warning then holds the message to show, or is empty when the user
    // made no sheet choice (the job ends silently). A list of 0 records opens; the job stops after it.
    static std::unique_ptr<WorkbookListSource> open(const QString &path, const WorksheetChooser &chooseSheet,
                                                    QString *warning);
    // The same over a workbook already opened from path.
    static std::unique_ptr<WorkbookListSource> open(std::unique_ptr<workbook::Workbook> workbook, const QString &path,
                                                    const WorksheetChooser &chooseSheet, QString *warning);

    // The messages of workbook lists, each naming the file without its folder.
    static QString couldNotReadMessage(const QString &path);
    // A file the workbook reader finds broken or not a workbook at all: closing other programs would not help.
    static QString damagedMessage(const QString &path);
    // A workbook protected with a password: its content cannot be read without it.
    static QString passwordMessage(const QString &path);
    // A workbook larger than the reader takes in (a part of more than maxWorkbookPartSize unpacked).
    static QString tooLargeMessage(const QString &path);
    // The message for a workbook the reader refused, chosen by the kind of the failure.
    static QString refusalMessage(const QString &path, const workbook::WorkbookError &error);
    static QString olderThanExcel97Message(const QString &path);
    static QString couldNotSaveMessage(const QString &path);
    // Shown once before a run whose ZIP, delivery point or address cells include formulas without results.
    static QString formulasWithoutResultsMessage(const QString &path);

    QString listType() const override { return QStringLiteral("Excel"); }
    QString path() const override { return m_path; }
    int recordCount() const override { return m_recordCount; }
    int fieldCount() const override { return m_fieldCount; }

    // The job's one workbook object (xlsFile) and its worksheet.
    workbook::Workbook &workbook() { return *m_workbook; }
    int chosenSheet() const { return m_chosenSheet; }
    QString chosenSheetName() const { return m_chosenSheetName; }
    // Trailing empty rows removed (and saved) by the opening.
    int removedRows() const { return m_removedRows; }

    // Column names for the column dialog: the displayed texts of row 1, columns 1 to the field count.
    QStringList fieldNames() const { return rowTexts(1); }
    // Row r (from 1) as the column dialog shows it, as displayed; r = 0 gives the column names (row 1).
    // Empty texts for a row the list does not have.
    QStringList browseRecord(int r) override;
    // Nothing to release: the workbook stays open for the run (kept alike with the other list sources).
    void endBrowsing() override {}

    // Row r as displayed, neither trimmed nor upper-cased: columns 1 to the field count, as far as the highest
    // chosen column reaches (the run reads no others).
    QStringList readRecord(int r) override;

private:
    // Refuses (false with the message) when the file changed on disk since it was read, since the workbook is
    // saved over it at the end. Warns once when ZIP, delivery point or address cells are formulas whose results
    // the file lacks. With a separate results file, creates it (false with the message when it cannot be
    // created; the run then has no output and must not call finishRun).
    bool doBeginRun(const RunOptions &options, QString *error) override;
    // Into the list: the barcode cell and, when the tracking column applies, the tracking cell of row r, as text
    // keeping their formats; exactly what it is told, so the run decides which rows to leave alone (row 1 when
    // its ZIP+4 was empty). Separate file: one line, the bar letters [+ tab + tracking].
    bool doWriteRecord(int r, const QString &barcode, const QString &tracking) override;
    // Closes the separate file and saves the workbook over the list file. False when either failed: *error then
    // holds the warning to show, and the run shows it instead of its summary.
    bool doFinishRun(QString *error) override;

    WorkbookListSource() = default;
    static std::unique_ptr<WorkbookListSource> openRead(std::unique_ptr<workbook::Workbook> workbook,
                                                        const QString &path, const WorksheetChooser &chooseSheet,
                                                        QString *warning, const ListFileStamp &stamp);
    QStringList rowTexts(int row) const;
    bool rowIsEmpty(int row) const;
    [[nodiscard]] bool removeTrailingEmptyRows(workbook::WorkbookError *error);
    void warnOfFormulasWithoutResults() const;

    std::unique_ptr<workbook::Workbook> m_workbook;
    QString m_path;
    int m_chosenSheet = 0;
    QString m_chosenSheetName;
    int m_fieldCount = 0;
    int m_recordCount = 0;
    int m_removedRows = 0;
    ListFileStamp m_stamp; // the file as it was read (or as the opening saved it)

    RunOptions m_options;
    std::unique_ptr<SeparateResultsFile> m_separate;
    bool m_writeFailed = false;
};

} // namespace listbarcoding
