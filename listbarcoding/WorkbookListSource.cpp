#include "listbarcoding/WorkbookListSource.h"

#include "listbarcoding/RunMessages.h"
#include "platform/Messages.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace listbarcoding {

namespace {

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

QString WorkbookListSource::couldNotReadMessage(const QString &path)
{
    return listReadFailure(path);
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
    std::unique_ptr<workbook::Workbook> workbook;
    try {
        workbook = workbook::Workbook::open(path);
    } catch (const std::exception &) {
        workbook.reset();
    }
    if (!workbook) {
        if (warning)
            *warning = couldNotReadMessage(path);
        return nullptr;
    }
    return open(std::move(workbook), path, chooseSheet, warning);
}

std::unique_ptr<WorkbookListSource> WorkbookListSource::open(std::unique_ptr<workbook::Workbook> workbook,
                                                             const QString &path, const WorksheetChooser &chooseSheet,
                                                             QString *warning)
{
    if (warning)
        warning->clear();
    const auto fail = [&]() -> std::unique_ptr<WorkbookListSource> {
        if (warning)
            *warning = couldNotReadMessage(path);
        return nullptr;
    };
    if (!workbook)
        return fail();

    std::unique_ptr<WorkbookListSource> source(new WorkbookListSource);
    source->m_workbook = std::move(workbook);
    source->m_path = path;
    workbook::Workbook &book = *source->m_workbook;
    try {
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
            chosen = chooseSheet ? chooseSheet(names) : 0;
            if (chosen < 1 || chosen > sheets)
                return nullptr; // no choice: the job ends without a message
        }
        if (!book.setActiveSheet(chosen))
            return fail();
        source->m_chosenSheet = chosen;
        source->m_chosenSheetName = book.sheetName(chosen);

        source->m_fieldCount = std::max(0, book.colCountOnlyData());
        source->m_recordCount = std::max(0, book.rowCount());
        QString saveError;
        if (!source->removeTrailingEmptyRows(&saveError))
            return fail();
    } catch (const std::exception &) {
        return fail();
    }
    return source;
}

bool WorkbookListSource::rowIsEmpty(int row) const
{
    for (int column = 1; column <= m_fieldCount; ++column) {
        if (!m_workbook->getStringFromCell(row, column).isEmpty())
            return false;
    }
    return true;
}

bool WorkbookListSource::removeTrailingEmptyRows(QString *error)
{
    m_removedRows = 0;
    int rows = m_workbook->rowCount();
    while (rows > 0 && rowIsEmpty(rows)) {
        // A row that will not go, or a count that does not drop, would never end the loop.
        if (!m_workbook->deleteRow(rows))
            return false;
        const int after = m_workbook->rowCount();
        if (after >= rows)
            return false;
        ++m_removedRows;
        rows = after;
    }
    if (m_removedRows == 0)
        return true;
    // The rows are gone from the file before the column dialog, even when the user cancels it later.
    m_recordCount = std::max(0, rows);
    return m_workbook->save(m_path, error);
}

QStringList WorkbookListSource::rowTexts(int row) const
{
    QStringList texts;
    texts.reserve(m_fieldCount);
    for (int column = 1; column <= m_fieldCount; ++column)
        texts << m_workbook->getStringFromCell(row, column);
    return texts;
}

QStringList WorkbookListSource::browseRecord(int r)
{
    if (r == 0)
        return fieldNames();
    if (r < 1 || r > m_recordCount)
        return QStringList(QList<QString>(m_fieldCount));
    return rowTexts(r);
}

bool WorkbookListSource::beginRun(const RunOptions &options, QString *error)
{
    m_options = options;
    m_writeFailed = false;
    m_separate.reset();
    if (!options.intoList) {
        m_separate = std::make_unique<SeparateResultsFile>(ListFamily::NotText, options.trackingApplies,
                                                           options.trackingOn);
        return m_separate->open(options.outputPath, false, error);
    }
    return true;
}

QStringList WorkbookListSource::readRecord(int r)
{
    QStringList fields = rowTexts(r);
    // The run may index up to its highest chosen column.
    while (fields.size() <= m_options.columns.highest())
        fields << QString();
    return fields;
}

bool WorkbookListSource::writeRecord(int r, const QString &barcode, const QString &tracking)
{
    if (!m_options.intoList)
        return m_separate && m_separate->writeRecord(barcode, tracking);
    bool ok = true;
    if (m_options.columns.barcode >= 0)
        ok = m_workbook->setCellValue(r, m_options.columns.barcode + 1, barcode) && ok;
    if (m_options.columns.tracking >= 0 && m_options.trackingApplies)
        ok = m_workbook->setCellValue(r, m_options.columns.tracking + 1, tracking) && ok;
    if (!ok)
        m_writeFailed = true;
    return ok;
}

bool WorkbookListSource::finishRun(QString *error)
{
    const bool separateOk = m_separate ? m_separate->close(nullptr) : true;
    m_separate.reset();
    // Saved at the end of every run, also when the results went to a separate file.
    bool saved = false;
    try {
        saved = m_workbook->save(m_path);
    } catch (const std::exception &) {
        saved = false;
    }
    QString message;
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
