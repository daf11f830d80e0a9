#pragma once

#include "listbarcoding/ColumnMatcher.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace listbarcoding {

class ListSource;

// The column identification dialog's rules without its widgets: the per-list state built when the
// dialog is shown, the rows the settings ask for, the record browser, the user's picks with the
// one-role-per-column rule, the checks on Finish and the hand-off through the memo lines.
class ColumnSelection
{
public:
    // Which optional parts of the dialog are shown.
    struct Rows
    {
        bool oel = false;         // the OEL row with its red mark `oelRequired`
        bool serialread = false;  // the serial-number row with `serialReadRequired`
        bool panel3 = false;      // the output panel
        bool barcode = false;     // the barcode row
        bool barcodeMark = false; // the barcode row's red mark
        bool tracking = false;    // the tracking row
        bool addColumns = false;  // the add-columns check box
    };
    struct Check
    {
        bool ok = true;
        Role flash = Role::Zip; // the drop-down list to flash when a check failed
        QString message;
    };

    static constexpr int memoLines = 21;
    // The memo the list reader fills: type, path, records, fields, "" and sixteen "-1".
    static QStringList initialMemo(const QString &listType, const QString &path, int records, int fields);

    // Everything the dialog does when shown, apart from drawing: takes the list from the memo and the
    // source, shows the rows, proposes columns and, unattended (tag 2), checks them (tag -2 on failure).
    void formShow(QStringList &memo, int &tag, ListSource *source);
    void formClose();

    // The record browser.
    void nextRecord();
    void prevRecord();
    int position() const { return m_position; }
    const QStringList &recordFields() const { return m_recordFields; }
    QString currentRecordLabel() const;
    bool prevEnabled() const { return m_prevEnabled; }
    bool nextEnabled() const { return m_nextEnabled; }

    // The user picked item `column` (-1 for none) of a role's drop-down list.
    void pick(Role role, int column);
    // The user stepped a role's list to item `column` with the keys (the arrow keys go one item at a time). Each
    // step counts as a pick, but a column the user only passed over is given back: every step starts again from
    // the roles as they stood before the first step, so stepping past another role's column on the way to the
    // wanted one leaves that role its column. Nor does passing over a column warn: the warning a pick gives waits
    // for the end of the steps and is given only for the column they stopped on, so that arrowing across several
    // taken columns does not stop at a message box on each.
    void step(Role role, int column);
    // The steps are over (the list lost the focus, Finish was pressed, or another change came): what they left
    // stands, and the warning for the column they stopped on is given. True when it was.
    bool endSteps();
    void ClearDupSelection(int roleTag, int column);
    bool fieldWarning(int roleTag, int clearedTag); // true when it warned
    // Runs right before fieldWarning shows its message, when the roles already hold their new columns: the
    // form redraws its lists there, so that the user never reads the warning beside the column still shown
    // for the role it was taken from.
    void setBeforeWarning(std::function<void()> hook) { m_beforeWarning = std::move(hook); }
    // A role's clear picture: clears the role when its drop-down list is enabled.
    void clearRole(Role role);
    void clearAll(); // Clear All Selections

    // Showing a row makes its role active; hiding it makes the role inactive without a column.
    void oelShow(bool show) { showRow(Role::Oel, show); }
    void serialReadShow(bool show) { showRow(Role::Serialread, show); }
    void barcodeShow(bool show) { showRow(Role::Barcode, show); }
    void trackingShow(bool show) { showRow(Role::Tracking, show); }

    void setAddColumns(bool checked, int tag);
    bool addColumns() const { return m_addColumns; }

    // Checks the choices; when valid, writes memo lines 5-20, the remembered names and line 28 and saves.
    Check okExit(bool showMessages, QStringList &memo);

    int column(Role role) const { return m_matcher.column(role); }
    bool isActive(Role role) const { return m_matcher.isActive(role); }
    ColumnMatcher &matcher() { return m_matcher; }
    const Rows &rows() const { return m_rows; }
    QString listType() const { return m_listType; }
    int recordCount() const { return m_records; }
    int fieldCount() const { return m_fields; }
    QString fileTypeLabel() const { return m_fileTypeLabel; }
    QString trackingLabel() const { return m_trackingLabel; }

    static QString fileTypeText(const QString &path, const QString &listType, const QString &recordsText);

private:
    void showRow(Role role, bool show);
    void applyPick(Role role, int column);
    void dropStepWarning() { m_stepWarningTag = m_stepWarningCleared = -1; }
    void loadPosition();
    void clear(Role role) { m_matcher.setColumn(role, -1); }
    bool startsAtColumnNames() const;

    ColumnMatcher m_matcher;
    ListSource *m_source = nullptr;
    Rows m_rows;
    QString m_listType;
    QString m_path;
    int m_records = 0;
    int m_fields = 0;
    int m_position = 1;
    QStringList m_recordFields;
    bool m_prevEnabled = false;
    bool m_nextEnabled = false;
    bool m_addColumns = false;
    QString m_fileTypeLabel;
    QString m_trackingLabel = QStringLiteral("USPS Tracking #s:");
    std::function<void()> m_beforeWarning;
    int m_stepRole = -1;                        // the role whose list is being stepped, -1 between steps
    std::array<int, roleCount> m_beforeSteps{}; // the role columns before its first step
    int m_stepWarningTag = -1;                  // the warning the steps' last column owes: the list's tag and
    int m_stepWarningCleared = -1;              // the tag of the role it took the column from, -1 for none
};

} // namespace listbarcoding
