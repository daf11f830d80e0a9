/*
 * Implements the workbook interface over a list of sheets, each a list of rows of cell texts, and
 * keeps its state in public fields so a test can script failures and read counters afterwards.
 * Sheets, rows and columns count from 1, and every cell method works on the sheet that
 * setActiveSheet chose. doSave writes serialized(), the text that load() parses.
 */
#pragma once

#include "workbook/Workbook.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <memory>

namespace testsupport {

// An in-memory workbook whose cells hold their displayed texts. A row of empty texts stands for a row of formatted
// empty cells: it counts as used, its cells hold no value. save() writes a small text form that load() reads back
// (one "#sheet <name>" line per sheet, then one line per row, cells joined by tabs).
class FakeWorkbook final : public workbook::Workbook
{
public:
    struct Sheet
    {
        QString name;
        QList<QStringList> rows;
    };

    explicit FakeWorkbook(QList<Sheet> sheets = {}) : sheets(std::move(sheets)) {}

    // Lines before the first sheet line and empty lines are skipped, so the trailing newline from
    // serialized() adds no row; a file with no sheet line is rejected even when it opens.
    static std::unique_ptr<FakeWorkbook> load(const QString &path, workbook::WorkbookError *error = nullptr)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = workbook::workbookerrors::cannotOpen(path);
            return nullptr;
        }
        auto book = std::make_unique<FakeWorkbook>();
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            if (line.startsWith(QStringLiteral("#sheet ")))
                book->sheets.append({line.mid(7), {}});
            else if (!book->sheets.isEmpty() && !line.isEmpty())
                book->sheets.last().rows.append(line.split(QLatin1Char('\t')));
        }
        if (book->sheets.isEmpty()) {
            if (error)
                *error = workbook::workbookerrors::notAWorkbook();
            return nullptr;
        }
        return book;
    }

    QByteArray serialized() const
    {
        QByteArray text;
        for (const Sheet &sheet : sheets) {
            text += "#sheet " + sheet.name.toUtf8() + '\n';
            for (const QStringList &row : sheet.rows)
                text += row.join(QLatin1Char('\t')).toUtf8() + (row.isEmpty() ? "\t\n" : "\n");
        }
        return text;
    }

    int sheetCount() const override { return int(sheets.size()); }
    QString sheetName(int sheet) const override
    {
        return sheet >= 1 && sheet <= sheets.size() ? sheets[sheet - 1].name : QString();
    }
    bool setActiveSheet(int sheet) override
    {
        // Rejecting out-of-range numbers keeps active a valid index for current().
        if (failSetActive || sheet < 1 || sheet > sheets.size())
            return false;
        active = sheet;
        return true;
    }
    int activeSheet() const override { return active; }
    int rowCount() const override { return int(current().rows.size()); }
    int colCountOnlyData() const override
    {
        int columns = 0;
        for (const QStringList &row : current().rows) {
            // Looks only at cells beyond the widest column found so far and stops at the rightmost
            // non-empty one: rows {"a","","b"} and {"c","d"} give 3, since the second row has no
            // cell past column 3.
            for (int c = int(row.size()); c > columns; --c) {
                if (!row[c - 1].isEmpty()) {
                    columns = c;
                    break;
                }
            }
        }
        return columns;
    }
    QString getStringFromCell(int row, int col) const override
    {
        const QList<QStringList> &rows = current().rows;
        if (row < 1 || row > rows.size() || col < 1 || col > rows[row - 1].size())
            return QString();
        return rows[row - 1][col - 1];
    }
    bool deleteRow(int row) override
    {
        // Counted before any check, so refused and stuck deletes also show in deletes.
        ++deletes;
        QList<QStringList> &rows = current().rows;
        if (stuckDelete)
            return true; // claims success, removes nothing
        if (row < 1 || row > rows.size())
            return false;
        rows.removeAt(row - 1);
        return true;
    }
    bool deleteRows(int first, int last) override
    {
        // Goes from last down to first so that removing a row does not shift the numbers still to
        // delete: 2 to 4 removes 4, then 3, then 2.
        for (int row = last; row >= first; --row)
            if (!deleteRow(row))
                return false;
        return true;
    }
    bool formulaWithoutResult(int row, int col) const override
    {
        // The key for row 3, column 2 is "3,2".
        return formulasWithoutResult.contains(QStringLiteral("%1,%2").arg(row).arg(col));
    }
    bool doSetCellValue(int row, int col, const QString &text) override
    {
        if (failSetCell || row < 1 || row > 1048576 || col < 1 || col > 16384)
            return false;
        QList<QStringList> &rows = current().rows;
        // Missing rows and cells are padded with empty texts: writing (3,2) into an empty sheet
        // adds rows 1 to 3 and makes row 3 {"", text}.
        while (rows.size() < row)
            rows.append(QStringList());
        QStringList &cells = rows[row - 1];
        while (cells.size() < col)
            cells.append(QString());
        cells[col - 1] = text;
        ++cellWrites;
        return true;
    }
    bool doSave(const QString &path, workbook::WorkbookError *error) override
    {
        // The path is recorded even when the save then fails; QSaveFile replaces the file only on
        // commit, so a failed write leaves an existing file as it was.
        savedPaths << path;
        QSaveFile file(path);
        if (failSave || !file.open(QIODevice::WriteOnly) || file.write(serialized()) < 0 || !file.commit()) {
            if (error)
                *error = workbook::workbookerrors::cannotSave(path);
            return false;
        }
        return true;
    }
    bool isOlderThanExcel97() const override { return older; }

    QList<Sheet> sheets;
    int active = 1;
    bool older = false;
    bool failSave = false;
    bool failSetActive = false;
    bool failSetCell = false;
    bool stuckDelete = false;
    int deletes = 0;
    int cellWrites = 0;
    QStringList savedPaths;
    QStringList formulasWithoutResult; // "row,col" of formula cells whose results the file lacks

private:
    // Needs at least one sheet; active is 1 unless setActiveSheet changed it.
    const Sheet &current() const { return sheets[active - 1]; }
    Sheet &current() { return sheets[active - 1]; }
};

} // namespace testsupport
