#pragma once

#include <QString>
#include <QStringList>

namespace listbarcoding {

// The rules of the worksheet selector, kept apart from its form: one row per sheet, a choice only from a selected
// row, and chosenSheetName left empty when the user makes none.
class WorksheetSelector
{
public:
    // FormShow: clears chosenSheetName, fills one row per sheet (row i - 1 holds the name of sheet i) and selects
    // no row.
    void formShow(const QStringList &sheetNames);

    int rowCount() const { return int(m_rows.size()); }
    QString rowText(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row] : QString(); }
    void setSelectedRow(int row) { m_selectedRow = row >= 0 && row < m_rows.size() ? row : -1; }
    int selectedRow() const { return m_selectedRow; }

    // rowSelect: with no row selected nothing happens and the dialog stays open (false). Otherwise, for the list
    // type "Excel", chosenSheet := selected row + 1 and chosenSheetName := its text; the dialog closes (true).
    bool rowSelect(const QString &listType);
    // CancelBtnClick (and the close box): no choice.
    void cancel() { m_chosenSheetName.clear(); }

    int chosenSheet() const { return m_chosenSheet; }
    QString chosenSheetName() const { return m_chosenSheetName; }

private:
    QStringList m_rows;
    int m_selectedRow = -1;
    int m_chosenSheet = 0;
    QString m_chosenSheetName;
};

} // namespace listbarcoding
