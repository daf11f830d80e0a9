#pragma once

#include "mailpieces/MailCategoryRules.h"
#include "ui/ScrollingForm.h"

#include <QMap>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;

namespace mailpieces {

// The mail-category dialog, step 1 of the tags wizard (Tag 2) and of the placards wizard (Tag 3): the kind of
// mail being prepared and the mailer's company, city and state and Mailer ID.
//
// The wizard sets the tag before every showing, so the dialog reloads the category and the mailer fields from
// settings lines 6 to 9:
//     dialog->setTag(2);
//     if (dialog->exec() == 1) ... step 2
// exec() gives 1 after Next (lines 6 to 9 stored and saved) and 2 after Cancel, the close box or Escape.
// Step 2 reads the choice from the one instance, mailclassDlog->rules().categoryCode().
class TmailclassDlog : public ui::ScrollingForm
{
    Q_OBJECT

public:
    explicit TmailclassDlog(QWidget *mainWindow = nullptr);
    ~TmailclassDlog() override;

    MailCategoryRules &rules() { return m_rules; }
    const MailCategoryRules &rules() const { return m_rules; }

protected:
    void FormShow() override;

private:
    void buildForm();
    void refresh();
    void nextBtnClick();
    void cancelBtnClick();

    MailCategoryRules m_rules;
    bool m_refreshing = false;

    QLabel *m_heading = nullptr;
    QButtonGroup *m_categories = nullptr;
    QMap<QString, QAbstractButton *> m_categoryButtons;
    QAbstractButton *m_per = nullptr;
    QAbstractButton *m_news = nullptr;
    QWidget *m_dropShipments = nullptr; // the panel of OpenDistLabel and the drop-shipment buttons
    QLineEdit *m_originName = nullptr;
    QLineEdit *m_originCitystate = nullptr;
    QLineEdit *m_mailerID = nullptr;
};

// The one instance for the whole run (nullptr before it is made and after it is gone). The tags and placards
// dialogs take the chosen category from it.
extern TmailclassDlog *mailclassDlog;

} // namespace mailpieces
