#pragma once

#include "engine/SettingsStore.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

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

// The saves of one print, for the settings lines it rewrites as it prints: each copy's save is tried quietly, and
// the user hears that the file was not saved only once copies were sent, not while the first may still fail. When no
// copy was sent the lines are given back and saved, so that, as after a cancel, they are what they were before.
class PrintSettingsSaves
{
public:
    // settings may be null (nothing to save then); lines are the ones the print rewrites, kept as they are now.
    PrintSettingsSaves(engine::SettingsStore *settings, std::vector<int> lines, QString consequence);
    void save();    // quietly; a failure is remembered
    void putBack(); // no copy was sent
    // Once the print is over: when a save failed and copies were sent, tries once more and warns with the
    // consequence (saveSettingsOrWarn).
    void tellIfUnsaved();

private:
    engine::SettingsStore *m_settings;
    std::vector<int> m_lines;
    QStringList m_kept;
    QString m_consequence;
    bool m_unsaved = false;
    bool m_putBack = false;
};

} // namespace platform
