#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace engine {
class SettingsStore;
}

namespace listbarcoding {

// The barcode setup's choices and the postal rules between them, without any window: which button of
// each group is checked, which components are enabled, shown or captioned how, and the checks and
// settings lines of Next. The setup form shows this state and reports the user's changes back to it.
//
// Components are named by the form's object names. A change of a checked state runs that component's
// change handler, as a click would; the handlers' rule routines may change further states, whose
// handlers run in turn until nothing changes any more. So a change made by a setter and the same
// change made by the user end in the same state.
class ImbSetupRules
{
public:
    // The radio groups; each button stands for a fixed code that is stored in the settings.
    enum Group { SaveMode, FileName, mailClass, service, acsType, serialType, notification, GroupCount };

    // The group's buttons in code order (code 0 first).
    static QStringList groupButtons(Group group);
    static QString groupName(Group group);
    // Every component whose state the rules keep: all buttons, the three check boxes, the notification
    // and file-name groups, the serial label and box, the save-mode group and the Service Type ID label.
    static QStringList components();

    ImbSetupRules();

    // One getter and setter pair per group. A setter checks the button of the code; a code outside the
    // group's table changes nothing. A getter gives the checked button's code, or 0 when none is checked.
    int getsaveMode() const { return code(SaveMode); }
    void setsaveMode(int c) { setCode(SaveMode, c); }
    int getFileName() const { return code(FileName); }
    void setFileName(int c) { setCode(FileName, c); }
    int getClass() const { return code(mailClass); }
    void setClass(int c) { setCode(mailClass, c); }
    int getIMBService() const { return code(service); }
    void setIMBService(int c) { setCode(service, c); }
    int getACStype() const { return code(acsType); }
    void setACStype(int c) { setCode(acsType, c); }
    int getnotification() const { return code(notification); }
    void setnotification(int c) { setCode(notification, c); }
    int getSerials() const { return code(serialType); }
    void setSerials(int c) { setCode(serialType, c); }

    int code(Group group) const;
    void setCode(Group group, int code);
    // The checked button's code, -1 when none is checked.
    int checkedCode(Group group) const { return m_checked[group]; }

    // The check boxes. The tracking box's rules run only for a change the user makes; a loaded value
    // shows its effect when the routines run at the end of the showing.
    bool ivTracking() const { return m_ivTracking; }
    void setIVTracking(bool checked, bool byUser);
    bool oels() const { return m_oels; }
    void setOels(bool checked);
    bool secureDestruction() const { return m_secureDestruction; }
    void setSecureDestruction(bool checked);

    // The two edit boxes. Like the boxes, they keep at most 9 characters and of those only the digits, also
    // of a loaded settings line, so that Next checks and stores exactly what the box shows.
    static constexpr int boxMaxLength = 9;
    static QString boxText(const QString &text);
    QString mailerID() const { return m_mailerID; }
    void setMailerID(const QString &text) { m_mailerID = boxText(text); }
    QString serialNo() const { return m_serialNo; }
    void setSerialNo(const QString &text) { m_serialNo = boxText(text); }

    // Component state, by object name.
    bool isChecked(const QString &component) const;
    bool isEnabled(const QString &component) const { return !m_disabled.contains(component); }
    bool isVisible(const QString &component) const { return !m_hidden.contains(component); }
    // The caption of a component whose caption the rules change; empty for any other.
    QString caption(const QString &component) const { return m_captions.value(component); }
    // A click on a radio button (checks it) or a check box (toggles it), as the user makes it; ignored when disabled.
    void userClick(const QString &component);
    // A click on the body of the service, notification or save-mode group box.
    void groupBoxClick(Group group);

    // The rule routines; each runs, then the handlers of whatever it changed.
    void classsetup();
    void serviceSetUp();
    void serialSetUp();
    void saveModeSetUp();

    // Showing: loads the twelve settings lines into the controls (each change running its handler),
    // then the routines that every showing runs.
    void loadSettings(const engine::SettingsStore &prefs);
    void showRoutines();

    // Next: the five checks in order; the first failure, or number 0 when all pass.
    enum class Field { None, MailerID, serialNo };
    struct EntryCheck
    {
        int number = 0;
        QString message;
        Field field = Field::None;
        bool passed() const { return number == 0; }
    };
    EntryCheck checkEntries() const;
    // Writes the twelve lines of the dialog into the settings list (in memory).
    void storeSettings(engine::SettingsStore &prefs) const;

    static QString serviceTypeCaption(const QString &serviceTypeId);

private:
    enum class Handler {
        MailClassClick,
        acsTypeClick,
        notificationClick,
        serviceClick,
        SecureDestructionClick,
        serialTypeClick,
        SaveModeClick,
        oelsChange,
        ivTrackingClick
    };

    void check(Group group, int code);
    void uncheckSecureDestruction();
    void enable(const QString &component, bool on);
    void show(const QString &component, bool on);
    void changed(Handler handler);
    void run(Handler handler);
    void settle();

    void runClasssetup();
    void runServiceSetUp();
    void runSerialSetUp();
    void runSaveModeSetUp();

    std::array<int, GroupCount> m_checked;
    bool m_ivTracking = false;
    bool m_oels = false;
    bool m_secureDestruction = false;
    QString m_mailerID;
    QString m_serialNo;
    QSet<QString> m_disabled;
    QSet<QString> m_hidden;
    QHash<QString, QString> m_captions;

    std::vector<Handler> m_pending;
    bool m_settling = false;
};

} // namespace listbarcoding
