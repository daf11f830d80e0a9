/*
 * Keeps the sheet names as rows and turns the selected row into a 1-based sheet number and name,
 * which only an Excel list records.
 */
#include "listbarcoding/WorksheetSelector.h"

namespace listbarcoding {

void WorksheetSelector::formShow(const QStringList &sheetNames)
{
    m_chosenSheetName.clear();
    m_rows = sheetNames;
    m_selectedRow = -1;
}

bool WorksheetSelector::rowSelect(const QString &listType)
{
    const QString text = rowText(m_selectedRow);
    if (text.isEmpty())
        return false;
    if (listType == QStringLiteral("Excel")) {
        // Row 0 is sheet 1. Any other list type returns true and keeps the earlier choice.
        m_chosenSheet = m_selectedRow + 1;
        m_chosenSheetName = text;
    }
    return true;
}

} // namespace listbarcoding
