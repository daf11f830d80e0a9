#pragma once

#include "listbarcoding/WorksheetSelector.h"
#include "ui/ScrollingForm.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace listbarcoding {

// The worksheet selector: lists the sheets of a workbook and lets the user pick the one that holds the mailing
// list. One instance for the whole run; every showing starts with no selection and a fresh list of names.
class TTableDlog : public ui::ScrollingForm
{
    Q_OBJECT

public:
    explicit TTableDlog(QWidget *mainWindow = nullptr);

    // Shows the selector modally over sheetNames and returns the chosen sheet (from 1), or 0 without a choice.
    // Fits WorksheetChooser.
    int chooseSheet(const QStringList &sheetNames, const QString &listType = QStringLiteral("Excel"));

    // What the next showing lists, and the list type that rowSelect checks.
    void setSheetNames(const QStringList &sheetNames) { m_sheetNames = sheetNames; }
    void setListType(const QString &listType) { m_listType = listType; }

    int chosenSheet() const { return m_selector.chosenSheet(); }
    QString chosenSheetName() const { return m_selector.chosenSheetName(); }
    const WorksheetSelector &selector() const { return m_selector; }

    // Event handlers.
    void FormShow() override;
    void nextBtnClick();
    void TablesGridCellDblClick(int row, int column);
    void CancelBtnClick();

private:
    void rowSelect();

    WorksheetSelector m_selector;
    QStringList m_sheetNames;
    QString m_listType = QStringLiteral("Excel");

    QLabel *m_label9 = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QTableWidget *m_tablesGrid = nullptr;
    QPushButton *m_cancelBtn = nullptr;
    QPushButton *m_nextBtn = nullptr;
};

// The one worksheet selector of the application, created by the main block.
extern TTableDlog *TableDlog;

} // namespace listbarcoding
