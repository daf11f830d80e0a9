#pragma once

#include "listbarcoding/ColumnSelection.h"
#include "ui/ScrollingForm.h"

#include <QStringList>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace listbarcoding {

// The column identification dialog. It only builds and binds widgets; ColumnSelection holds the rules.
// The list reader describes the list in the hidden memo `Memo1`, sets the `Tag` and shows the dialog;
// afterwards it reads the chosen columns back from the memo.
class TColumnIDDlog : public ui::ScrollingForm
{
    Q_OBJECT

public:
    explicit TColumnIDDlog(QWidget *mainWindow = nullptr);

    QStringList memoLines() const;
    void setMemoLines(const QStringList &lines);

    ColumnSelection &selection() { return m_selection; }
    QComboBox *dropdown(Role role) const { return m_combos[size_t(role)]; }

    // Flashes a drop-down list three times by disabling and enabling it.
    void blinkdropdown(QComboBox *dropdown);

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void FormClose();
    void nextRecordBtnClick();
    void prevRecordbtnClick();
    void OKBtnClick();
    void addColumnsChange();
    void refresh(); // puts the rules' state into the widgets, without counting as the user's change
    void endStepsAfterLeaving();

    ColumnSelection m_selection;
    bool m_open = false;

    QPlainTextEdit *m_memo = nullptr;
    QLabel *m_fileTypeLabel = nullptr;
    QLabel *m_currentRecordLabel = nullptr;
    QPushButton *m_prev = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_ok = nullptr;
    QWidget *m_panel3 = nullptr;
    QCheckBox *m_addColumns = nullptr;
    QLabel *m_trackingLabel = nullptr;
    std::array<QComboBox *, roleCount> m_combos{};
    std::array<QToolButton *, roleCount> m_clears{};
    std::array<QLabel *, roleCount> m_labels{};
    QLabel *m_oelRequired = nullptr;
    QLabel *m_serialReadRequired = nullptr;
    QLabel *m_barcodeRequired = nullptr;
};

// The one column identification dialog of the application (created with the other windows at start).
extern TColumnIDDlog *ColumnIDDlog;

} // namespace listbarcoding
