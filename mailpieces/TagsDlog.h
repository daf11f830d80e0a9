#pragma once

#include "mailpieces/TagsRules.h"
#include "ui/ScrollingForm.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;

namespace mailpieces {

class TrayNumberFilter;

// The tray and sack tags dialog, step 2 of the tags wizard: up to ten tag rows for the category chosen in the
// mail-category dialog, checked and printed as tray and sack tags, one document titled "Tray/Sack Tags" per copy.
//
// Every showing rebuilds the sort-level lists of the category and restores the rows remembered in settings
// lines 41 to 50. exec() gives 1 after Close (line 25 saved), 4 after Back (nothing saved) and 2 from the close
// box; a print leaves the dialog open.
class TtagsDlog : public ui::ScrollingForm
{
    Q_OBJECT

public:
    explicit TtagsDlog(QWidget *mainWindow = nullptr);

    TagsRules &rules() { return m_rules; }
    const TagsRules &rules() const { return m_rules; }

    // The chosen category as stored (3xx with "Newspaper"): from the mail-category dialog's instance, or from
    // settings line 6 when there is none.
    int categoryCode() const;

    // Draws one page of tags for the rows as they stand and writes settings lines 41 to 50 for the rows it
    // handles (the others emptied). The print loop calls it once per copy inside an open document.
    void printtags(QPainter &canvas);

protected:
    void FormShow() override;

private:
    struct RowWidgets
    {
        QLineEdit *dest = nullptr;
        QComboBox *contents = nullptr;
        QLineEdit *second = nullptr;
        QLineEdit *tray = nullptr;
        TrayNumberFilter *trayFilter = nullptr;
    };

    void buildForm();
    void refresh();
    void printBtnClick();
    void clearBtnClick();
    void CloseBtnClick();

    TagsRules m_rules;
    bool m_refreshing = false;
    QStringList m_shownLevels;

    std::array<RowWidgets, TagsRules::rowCount> m_rows;
    QLabel *m_labelCR = nullptr;
    QLabel *m_labelSch = nullptr;
    QCheckBox *m_drawbox = nullptr;
    QPushButton *m_printBtn = nullptr;
};

} // namespace mailpieces
