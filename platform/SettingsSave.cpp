#include "platform/SettingsSave.h"

#include "engine/SettingsStore.h"
#include "platform/Messages.h"

namespace platform {

QString choicesNotRemembered()
{
    return QStringLiteral("Your choices are used for this mailing but will not be remembered.");
}

bool saveSettingsOrWarn(const engine::SettingsStore &settings, const QString &consequence)
{
    const QString path = engine::prefsFilePath();
    if (settings.save(path))
        return true;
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
