/*
 * Turns an Excel workbook into a mailing list source. open reads the file and takes its stamp;
 * openRead then picks the worksheet, counts fields and rows, and trims trailing empty rows, saving
 * at once when any were removed. A run goes doBeginRun, then doWriteRecord for each record, then
 * doFinishRun. The begin step refuses a file changed since the stamp, and the finish step refuses
 * one saved over during the run; otherwise the workbook is saved over the list. Results go into
 * the barcode and tracking cells, or line by line into a SeparateResultsFile when the run does not
 * write into the list.
 */
#include "listbarcoding/WorkbookListSource.h"

#include "listbarcoding/RunMessages.h"
#include "platform/Messages.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace listbarcoding {

namespace {

// The name every message shows is the last part of the path, so "C:/lists/march.xlsx" gives
// "march.xlsx".
QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

QString WorkbookListSource::couldNotReadMessage(const QString &path)
{
    return listReadFailure(path);
}

QString WorkbookListSource::damagedMessage(const QString &path)
{
    return QStringLiteral("Tarnwick could not read ") + fileName(path) +
           QStringLiteral(". The file is damaged, or it is not an Excel workbook. If Excel can open it, save it from"
                          " Excel as a new workbook and try again.");
}

QString WorkbookListSource::passwordMessage(const QString &path)
{
    return QStringLiteral("Tarnwick could not read ") + fileName(path) +
           QStringLiteral(". The workbook is protected with a password. Save it from Excel without a password and"
                          " try again.");
}

QString WorkbookListSource::tooLargeMessage(const QString &path)
{
    return QStringLiteral("Tarnwick could not read ") + fileName(path) +
           QStringLiteral(". The workbook is too large for Tarnwick to read. Split the list into smaller workbooks"
                          " and try again.");
}

QString WorkbookListSource::refusalMessage(const QString &path, const workbook::WorkbookError &error)
{
    using workbook::workbookerrors::Kind;
    switch (error.kind) {
    case Kind::Damaged:
    case Kind::NotAWorkbook:
    case Kind::Unsupported:
        return damagedMessage(path);
    case Kind::Encrypted:
        return passwordMessage(path);
    case Kind::TooLarge:
        return tooLargeMessage(path);
    case Kind::BinaryWorkbook:
        return excelBinaryRefusal();
    // These kinds have no message of their own and fall out of the switch to the could-not-read
    // text below.
    case Kind::None:
    case Kind::CannotOpen:
    case Kind::CannotSave:
        break;
    }
    // A file that cannot be opened or read through is most often held by another program.
    return couldNotReadMessage(path);
}

QString WorkbookListSource::olderThanExcel97Message(const QString &path)
{
    return fileName(path) + QStringLiteral(" was created by a version of Excel before Excel 97.") +
           QStringLiteral(" Tarnwick may not handle this file correctly. You should use Excel to convert this file"
                          " to a newer version of Excel.") +
           QStringLiteral(" You can cancel on the next screen if you wish to update your file.");
}

QString WorkbookListSource::couldNotSaveMessage(const QString &path)
{
    return QStringLiteral("Sorry, Tarnwick could not save the barcodes in the file ") + fileName(path) +
           QStringLiteral(". It may be open in another application, locked or marked read-only."
                          " You may correct the problem and re-run the file.");
}

std::unique_ptr<WorkbookListSource> WorkbookListSource::open(const QString &path, const WorksheetChooser &chooseSheet,
                                                             QString *warning)
{
    // Taken before reading: a change made meanwhile shows as a change when the run starts.
    const ListFileStamp stamp = ListFileStamp::of(path);
    std::unique_ptr<workbook::Workbook> workbook;
    workbook::WorkbookError error;
    // A reader that throws is handled like one that refused: error goes back to its default value,
    // so refusalMessage gets no kind from the failed attempt.
    try {
        workbook = workbook::Workbook::open(path, &error);
    } catch (const std::exception &) {
        workbook.reset();
        error = {};
    }
    if (!workbook) {
        if (warning)
            *warning = refusalMessage(path, error);
        return nullptr;
    }
    return openRead(std::move(workbook), path, chooseSheet, warning, stamp);
}

// The stamp is taken here, after the workbook was read, so a change made between that read and
// this call does not count as a change.
std::unique_ptr<WorkbookListSource> WorkbookListSource::open(std::unique_ptr<workbook::Workbook> workbook,
                                                             const QString &path, const WorksheetChooser &chooseSheet,
                                                             QString *warning)
{
    return openRead(std::move(workbook), path, chooseSheet, warning, ListFileStamp::of(path));
}

std::unique_ptr<WorkbookListSource> WorkbookListSource::openRead(std::unique_ptr<workbook::Workbook> workbook,
                                                                 const QString &path,
                                                                 const WorksheetChooser &chooseSheet, QString *warning,
                                                                 const ListFileStamp &stamp)
{
    // It is cleared first, so a null return with an empty warning means only that the user made no
    // sheet choice.
    if (warning)
        warning->clear();
    // Every failure after the file opened gives the same could-not-read message.
    const auto fail = [&]() -> std::unique_ptr<WorkbookListSource> {
        if (warning)
            *warning = couldNotReadMessage(path);
        return nullptr;
    };
    if (!workbook)
        return fail();

    // new is used because the constructor is private, out of reach of make_unique.
    std::unique_ptr<WorkbookListSource> source(new WorkbookListSource);
    source->m_workbook = std::move(workbook);
    source->m_path = path;
    source->m_stamp = stamp;
    workbook::Workbook &book = *source->m_workbook;
    try {
        // The warning is shown, and the opening goes on with the old file.
        if (book.isOlderThanExcel97())
            platform::showWarning(olderThanExcel97Message(path));

        const int sheets = book.sheetCount();
        if (sheets < 1)
            return fail();
        int chosen = 1;
        if (sheets > 1) {
            QStringList names;
            for (int sheet = 1; sheet <= sheets; ++sheet)
                names << book.sheetName(sheet);
            // With no chooser, chosen stays 0 and the opening ends silently, like a cancelled
            // choice; the range check also catches a chooser that returns a number past the last
            // sheet.
            chosen = chooseSheet ? chooseSheet(names) : 0;
            if (chosen < 1 || chosen > sheets)
                return nullptr; // no choice: the job ends without a message
        }
        if (!book.setActiveSheet(chosen))
            return fail();
        source->m_chosenSheet = chosen;
        source->m_chosenSheetName = book.sheetName(chosen);

        // Negative counts from the reader are clamped to 0, so a sheet without data opens with 0
        // fields and 0 records.
        source->m_fieldCount = std::max(0, book.colCountOnlyData());
        source->m_recordCount = std::max(0, book.rowCount());
        workbook::WorkbookError saveError;
        // Trimming may save the file; a failure there also ends with the could-not-read message.
        if (!source->removeTrailingEmptyRows(&saveError))
            return fail();
    } catch (const std::exception &) {
        return fail();
    }
    return source;
}

QString WorkbookListSource::formulasWithoutResultsMessage(const QString &path)
{
    return QStringLiteral("Some ZIP Code, delivery point or address cells in ") + fileName(path) +
           QStringLiteral(" are formulas whose results were not saved in the file. Tarnwick cannot calculate"
                          " formulas, so those records will get no barcode. To barcode them, open the file in Excel,"
                          " save it and run it again.");
}

// A row is empty when every displayed text in columns 1 to the field count is empty; with 0 fields
// all_of sees no texts and gives true.
bool WorkbookListSource::rowIsEmpty(int row) const
{
    const QStringList texts = m_workbook->rowStrings(row, m_fieldCount);
    return std::all_of(texts.begin(), texts.end(), [](const QString &text) { return text.isEmpty(); });
}

bool WorkbookListSource::removeTrailingEmptyRows(workbook::WorkbookError *error)
{
    m_removedRows = 0;
    const int rows = m_workbook->rowCount();
    // The empty rows at the end go in one step, however many there are.
    int kept = rows;
    // For example, rows = 10 with rows 8 to 10 empty: kept stops at 7, rows 8 to 10 are deleted
    // and m_removedRows becomes 3. A sheet whose rows are all empty ends with kept = 0, and every
    // row is deleted.
    while (kept > 0 && rowIsEmpty(kept))
        --kept;
    if (kept == rows)
        return true;
    // A deletion that fails, or a count that does not drop, leaves the list unusable.
    if (!m_workbook->deleteRows(kept + 1, rows))
        return false;
    // The count is checked again after the deletion, since a call that reports success could still
    // leave rows behind.
    const int after = m_workbook->rowCount();
    if (after > kept)
        return false;
    m_removedRows = rows - kept;
    // The rows are gone from the file before the column dialog, even when the user cancels it later.
    m_recordCount = std::max(0, after);
    if (!m_workbook->save(m_path, error))
        return false;
    // The new stamp is taken after the save, so the save itself does not later trip the changed
    // check in doBeginRun.
    m_stamp = ListFileStamp::of(m_path); // our own save is no change by another program
    return true;
}

QStringList WorkbookListSource::rowTexts(int row) const
{
    return m_workbook->rowStrings(row, m_fieldCount);
}

QStringList WorkbookListSource::browseRecord(int r)
{
    if (r == 0)
        return fieldNames();
    // A row outside 1 to m_recordCount gives m_fieldCount empty strings, so the dialog shows a
    // blank row of the right width.
    if (r < 1 || r > m_recordCount)
        return QStringList(QList<QString>(m_fieldCount));
    return rowTexts(r);
}

bool WorkbookListSource::doBeginRun(const RunOptions &options, QString *error)
{
    // These are reset for each run, so a write failure or separate file from an earlier run does
    // not carry over.
    m_options = options;
    m_writeFailed = false;
    m_separate.reset();
    // The workbook is saved over the list at the end, also with a separate results file: a list that another
    // program saved meanwhile would lose its changes.
    if (m_stamp.changed(m_path)) {
        if (error)
            *error = listChangedWarning(m_path);
        return false;
    }
    warnOfFormulasWithoutResults();
    if (!options.intoList) {
        m_separate =
            std::make_unique<SeparateResultsFile>(ListFamily::NotText, options.trackingApplies, options.trackingOn);
        return m_separate->open(options.outputPath, false, error);
    }
    return true;
}

// Once before the run: such a cell reads as empty or 0, and its record would be skipped without a word.
void WorkbookListSource::warnOfFormulasWithoutResults() const
{
    const ColumnChoice &c = m_options.columns;
    QList<int> columns;
    // Negative columns, columns past the sheet and duplicates are dropped, since zip and zip5 may
    // name the same column.
    for (const int column : {c.zip, c.zip5, c.zip4, c.dp, c.address})
        if (column >= 0 && column < m_fieldCount && !columns.contains(column))
            columns << column;
    // Rows run from 1 and columns are shifted to the reader's 1-based numbers. The scan stops at
    // the first formula it finds, so the warning shows at most once; with no columns the loop does
    // not run.
    for (int r = 1; r <= m_recordCount && !columns.isEmpty(); ++r)
        for (const int column : columns)
            if (m_workbook->formulaWithoutResult(r, column + 1)) {
                platform::showWarning(formulasWithoutResultsMessage(m_path));
                return;
            }
}

QStringList WorkbookListSource::readRecord(int r)
{
    // Only the columns the run reads: a sheet may be thousands of columns wide.
    QStringList fields = m_workbook->rowStrings(r, std::min(m_fieldCount, m_options.columns.highest() + 1));
    // The run may index up to its highest chosen column.
    while (fields.size() <= m_options.columns.highest())
        fields << QString();
    return fields;
}

bool WorkbookListSource::doWriteRecord(int r, const QString &barcode, const QString &tracking)
{
    if (!m_options.intoList)
        return m_separate && m_separate->writeRecord(barcode, tracking);
    bool ok = true;
    if (m_options.columns.barcode >= 0)
        ok = m_workbook->setCellValue(r, m_options.columns.barcode + 1, barcode) && ok;
    if (m_options.columns.tracking >= 0 && m_options.trackingApplies)
        ok = m_workbook->setCellValue(r, m_options.columns.tracking + 1, tracking) && ok;
    // The failure is remembered, so doFinishRun reports a save problem even when the workbook
    // itself saves.
    if (!ok)
        m_writeFailed = true;
    return ok;
}

bool WorkbookListSource::doFinishRun(QString *error)
{
    // The separate file is closed before the stamp check, so it is finished even when the run is
    // then refused.
    const bool separateOk = m_separate ? m_separate->close(nullptr) : true;
    m_separate.reset();
    // A list that another program saved during the run keeps that program's version.
    if (m_stamp.savedOver(m_path)) {
        if (error)
            *error = m_options.intoList ? listChangedDuringRunWarning(m_path)
                                        : listChangedWhileReadWarning(m_path, m_options.outputPath);
        return false;
    }
    // Saved at the end of every run, also when the results went to a separate file.
    bool saved = false;
    try {
        // A save that throws counts as a failed save.
        saved = m_workbook->save(m_path);
    } catch (const std::exception &) {
        saved = false;
    }
    QString message;
    // A failed list save or cell write takes priority, and its message names the list; a separate
    // file that did not close names the output file instead.
    if (!saved || m_writeFailed)
        message = couldNotSaveMessage(m_path);
    else if (!separateOk)
        message = couldNotSaveMessage(m_options.outputPath);
    if (message.isEmpty())
        return true;
    if (error)
        *error = message;
    return false;
}

} // namespace listbarcoding
