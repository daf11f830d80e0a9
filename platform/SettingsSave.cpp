#include "platform/SettingsSave.h"

#include "engine/SettingsStore.h"
#include "platform/Messages.h"

namespace platform {
namespace {

SettingsWarningScope *s_scope = nullptr; // the outermost open scope, if any

} // namespace

SettingsWarningScope::SettingsWarningScope()
{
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
    if (s_scope) {
        if (s_scope->m_told.contains(consequence))
            return false; // this job has told of this already
        s_scope->m_told.append(consequence);
    }
    showWarning(settingsNotSavedMessage(path, consequence));
    return false;
}

void WarnOnceSettingsSave::save(const engine::SettingsStore &settings)
{
    if (m_warned)
        (void)settings.save(engine::prefsFilePath()); // this print's failure has been told already
    else
        m_warned = !saveSettingsOrWarn(settings, m_consequence);
}

} // namespace platform
