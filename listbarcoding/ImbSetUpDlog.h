#pragma once

#include "listbarcoding/ImbSetupRules.h"
#include "ui/ScrollingForm.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;

namespace listbarcoding {

// The Intelligent Mail barcode setup dialog: the mailing's Mailer ID, serial numbers, mail class,
// service level, address correction and notification, tracking and where results go.
//
// The main window sets the tag to 1 (reload every control from the settings) and runs it modally:
//     dialog->setTag(1);
//     if (dialog->exec() == 1) ... go on to the list file
// exec() gives 1 after Next (the twelve lines are stored and saved) and 2 after Cancel, the close box
// or Escape. Return presses Next.
class TImbSetUpDlog : public ui::ScrollingForm
{
    Q_OBJECT

public:
    // mainWindow: the dialog's owner. Each time it is shown the dialog centres on the registered main
    // window (platform::setMainWindow).
    explicit TImbSetUpDlog(QWidget *mainWindow = nullptr);

    ImbSetupRules &rules() { return m_rules; }
    const ImbSetupRules &rules() const { return m_rules; }

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void CancelBtnClick();
    void nextBtnClick();
    void refresh();

    ImbSetupRules m_rules;
    bool m_refreshing = false;

    QLineEdit *m_mailerID = nullptr;
    QLineEdit *m_serialNo = nullptr;
    std::array<QButtonGroup *, ImbSetupRules::GroupCount> m_groups{};
    std::array<QGroupBox *, ImbSetupRules::GroupCount> m_groupBoxes{};
};

} // namespace listbarcoding
