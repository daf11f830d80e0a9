/*
 * Saves settings to the preferences file and warns when a save fails. While a SettingsWarningScope
 * is open, each consequence is warned of once. PrintSettingsSaves keeps the chosen lines, saves
 * after changes, can put them back, and warns of an unsaved file only when they were not put back.
 */
#include "platform/SettingsSave.h"

#include "engine/SettingsStore.h"
#include "platform/Messages.h"

namespace platform {
namespace {

SettingsWarningScope *s_scope = nullptr; // the outermost open scope, if any

} // namespace

SettingsWarningScope::SettingsWarningScope()
{
    // Nested scopes leave the outermost in place, so every save until it closes shares one list of
    // consequences already told.
    if (!s_scope) {
        s_scope = this;
        m_outermost = true;
    }
}

SettingsWarningScope::~SettingsWarningScope()
{
    if (m_outermost)
        s_scope = nullptr;
}

QString choicesNotRemembered()
{
    return QStringLiteral("Your choices are used for this mailing but will not be remembered.");
}

bool saveSettingsOrWarn(const engine::SettingsStore &settings, const QString &consequence)
{
    const QString path = engine::prefsFilePath();
    if (settings.save(path))
        return true;
    // Outside any scope, every failed save warns. Inside one, a consequence already told returns
    // false with no warning.
    if (s_scope) {
        if (s_scope->m_told.contains(consequence))
            return false; // this job has told of this already
        s_scope->m_told.append(consequence);
    }
    showWarning(settingsNotSavedMessage(path, consequence));
    return false;
}

PrintSettingsSaves::PrintSettingsSaves(engine::SettingsStore *settings, std::vector<int> lines, QString consequence)
    : m_settings(settings), m_lines(std::move(lines)), m_consequence(std::move(consequence))
{
    // The kept values line up by index with m_lines. With no store nothing is kept, and putBack
    // only marks the saves as put back.
    if (m_settings)
        for (const int line : m_lines)
            m_kept << m_settings->line(line);
}

void PrintSettingsSaves::save()
{
    if (m_settings && !m_settings->save(engine::prefsFilePath()))
        m_unsaved = true;
}

void PrintSettingsSaves::putBack()
{
    m_putBack = true;
    if (!m_settings)
        return;
    for (size_t i = 0; i < m_lines.size(); ++i)
        m_settings->setLine(m_lines[i], m_kept.at(qsizetype(i)));
    save(); // a file no save reached keeps what it had
}

void PrintSettingsSaves::tellIfUnsaved()
{
    if (m_unsaved && !m_putBack && m_settings)
        (void)saveSettingsOrWarn(*m_settings, m_consequence);
}

} // namespace platform
