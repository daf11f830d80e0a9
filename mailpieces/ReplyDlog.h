#pragma once

#include "mailpieces/ReplyMailRules.h"
#include "ui/ScrollingForm.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mailpieces {

// The reply-mail barcode dialog: the reply type, three options and five digit boxes, and the barcode they make
// shown as 65 letters to copy, as a small drawing and with the Service Type ID it carries; it also prints it.
//
// The main window sets the tag to 1 (reload the Mailer ID, serial, reply type and options from the settings and
// start from empty ZIP boxes) and runs it modally:
//     dialog->setTag(1);
//     dialog->exec();
// Close gives 1, the close box 2; Escape clears the fields and keeps the dialog open. However it closes, the six
// settings lines are stored and the settings list saved.
class TreplyDlog : public ui::ScrollingForm
{
    Q_OBJECT

public:
    explicit TreplyDlog(QWidget *mainWindow = nullptr);

    ReplyMailRules &rules() { return m_rules; }
    const ReplyMailRules &rules() const { return m_rules; }

    // What a failed save at close costs the user.
    static QString settingsNotSavedConsequence();
    // The title of each printed copy.
    static QString printTitle();

    void done(int result) override; // FormClose, then the dialog closes with result

protected:
    void FormShow() override;

private:
    void buildForm();
    void boxEdited(ReplyMailRules::Box box, const QString &text);
    void ClearBtnClick();
    void CloseBtnClick();
    void printCode();
    void FormClose();
    void refresh();

    ReplyMailRules m_rules;
    bool m_refreshing = false;

    std::array<QLineEdit *, 5> m_boxes{};
    QButtonGroup *m_replyType = nullptr;
    QCheckBox *m_ivTracking = nullptr;
    QCheckBox *m_MIDbased = nullptr;
    QCheckBox *m_ballot = nullptr;
    QLabel *m_midLabel = nullptr;
    QLabel *m_servicetypecode = nullptr;
    QLineEdit *m_barcode = nullptr;
    QLabel *m_barcodecanvas = nullptr;
    QPushButton *m_printBtn = nullptr;
};

} // namespace mailpieces
