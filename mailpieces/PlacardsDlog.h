#pragma once

#include "mailpieces/PlacardRules.h"
#include "ui/ScrollingForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QPushButton;

namespace mailpieces {

// The container placards dialog, step 2 of the placards wizard: the top line with destination and ZIP, the sort
// level of the container (by the mail category in settings line 6), the container ID, the mailer-area lines, and
// printing. The fields keep their contents between showings; each showing brings back the last printed placard
// from settings lines 51 to 54.
//
// exec() gives 1 after Close (the wizard ends), 4 after Back (the wizard returns to the mail-category dialog) and
// 2 after the title-bar control. Print sends one job titled "Container Placard" per copy and saves the settings
// after each.
class TplacardsDlog : public ui::ScrollingForm
{
    Q_OBJECT

public:
    explicit TplacardsDlog(QWidget *mainWindow = nullptr);

    const PlacardRules &rules() const { return m_rules; }

    // Draws the placard of the current fields on the open print document and writes settings lines 51 to 54.
    void printtags(QPainter &canvas);

protected:
    void FormShow() override;

private:
    void buildForm();
    // Shows the rules' state in the widgets.
    void refresh();
    void printon();
    void destTyping(const QString &text);
    void trayTyping(const QString &text);
    void contents1Change(int index);
    void memoChange();
    void flash(PlacardRules::Field field);
    void printBtnClick();
    void clearBtnClick();

    PlacardRules m_rules;
    bool m_refreshing = false;

    QLineEdit *m_dest = nullptr;
    QComboBox *m_contents = nullptr;
    QLineEdit *m_placard = nullptr;
    QLabel *m_labelID = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QLabel *m_periodicalWarn = nullptr;
    QPushButton *m_print = nullptr;
};

} // namespace mailpieces
