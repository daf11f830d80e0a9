#pragma once

#include "listbarcoding/ImbSetupRules.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace listbarcoding {

// The Intelligent Mail barcode setup dialog: the mailing's Mailer ID, serial numbers, mail class,
// service level, address correction and notification, tracking and where results go.
//
// The main window sets the tag to 1 (reload every control from the settings) and runs it modally:
//     dialog->setTag(1);
//     if (dialog->exec() == 1) ... go on to the list file
// exec() gives 1 after Next (the twelve lines are stored and saved) and 2 after Cancel, the close box
// or Escape.
class TImbSetUpDlog : public QDialog
{
    Q_OBJECT

public:
    // mainWindow: the dialog's owner. Each time it is shown the dialog centres on the registered main
    // window (platform::setMainWindow).
    explicit TImbSetUpDlog(QWidget *mainWindow = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    ImbSetupRules &rules() { return m_rules; }
    const ImbSetupRules &rules() const { return m_rules; }

    // The content box and its track, for the low-work-area rule.
    QScrollArea *scrollBox() const { return m_scrollBox; }
    QFrame *trackRect() const { return m_trackRect; }

    void reject() override; // the close box and Escape end the dialog like Cancel

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void FormCreate();
    void FormShow();
    void HelpBtnClick();
    void CancelBtnClick();
    void nextBtnClick();
    void refresh();

    ImbSetupRules m_rules;
    int m_tag = 0;
    bool m_refreshing = false;

    QScrollArea *m_scrollBox = nullptr;
    QFrame *m_trackRect = nullptr;
    QLineEdit *m_mailerID = nullptr;
    QLineEdit *m_serialNo = nullptr;
    std::array<QButtonGroup *, ImbSetupRules::GroupCount> m_groups{};
    std::array<QGroupBox *, ImbSetupRules::GroupCount> m_groupBoxes{};
};

} // namespace listbarcoding
