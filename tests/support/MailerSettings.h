#pragma once

#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"

#include <QLatin1String>
#include <QStringList>

#include <memory>

namespace testsupport {

// The settings a mail-piece form's test starts from, installed as engine::prefs: every line empty but the mail
// category and the mailer's name, city and state, and Mailer ID.
inline engine::SettingsStore &installMailerSettings(const char *category, const char *originName,
                                                    const char *originCitystate, const char *mailerID)
{
    QStringList lines(engine::prefsMinLines, QString());
    lines[engine::prefMailCategory] = QLatin1String(category);
    lines[engine::prefOriginName] = QLatin1String(originName);
    lines[engine::prefOriginCitystate] = QLatin1String(originCitystate);
    lines[engine::prefMailerID] = QLatin1String(mailerID);
    engine::prefs = std::make_unique<engine::SettingsStore>(lines);
    return *engine::prefs;
}

} // namespace testsupport
