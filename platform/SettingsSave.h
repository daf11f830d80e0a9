#pragma once

#include "engine/SettingsStore.h"

#include <QString>
#include <QStringList>

#include <utility>

// The one way to save the settings list after it changed. A failed save never passes silently: the changes
// stay in memory for this run, and the user is told which file could not be written and what that costs.
namespace platform {

// "Sorry, Tarnwick could not save its settings to <path>. <consequence>" (start-up, below this layer, uses it too)
using engine::settingsNotSavedMessage;

// What a failed save costs, for the callers that share it.
QString choicesNotRemembered(); // "Your choices are used for this mailing but will not be remembered."

// Saves settings to prefsFilePath(); when that fails, shows the warning above and returns false. Within a
// SettingsWarningScope each consequence is told once.
bool saveSettingsOrWarn(const engine::SettingsStore &settings, const QString &consequence);

// The saves of one list job (setup, list reader, column dialog, run): each step still saves, but a settings
// folder that cannot be written is told once per job for each thing it costs, not once per step: the choices not
// being remembered once, and a serial counter that would repeat after quitting still in its own words. Lives on the
// stack for the job; a scope opened within another belongs to the outer one.
class SettingsWarningScope
{
public:
    SettingsWarningScope();
    ~SettingsWarningScope();
    SettingsWarningScope(const SettingsWarningScope &) = delete;
    SettingsWarningScope &operator=(const SettingsWarningScope &) = delete;

private:
    friend bool saveSettingsOrWarn(const engine::SettingsStore &settings, const QString &consequence);
    bool m_outermost = false;
    QStringList m_told; // the consequences warned of in this job
};

// The saves of one print of several copies: every save is tried, but only the first failure is told, since
// each copy would otherwise bring the same warning again.
class WarnOnceSettingsSave
{
public:
    explicit WarnOnceSettingsSave(QString consequence) : m_consequence(std::move(consequence)) {}
    // Like saveSettingsOrWarn, silent once a save of this print has failed.
    void save(const engine::SettingsStore &settings);

private:
    QString m_consequence;
    bool m_warned = false;
};

} // namespace platform
