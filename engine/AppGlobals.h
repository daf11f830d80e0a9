#pragma once

#include <QString>

// Texts shared by the whole application, set once at start-up.
namespace engine {

extern QString appVersion;    // "4.1.2"
extern QString appUpdateDate; // "June 2018"
extern QString mainCaption;   // "Tarnwick Version " + version + " - Updated " + date

// Every folder path ends with "/".
extern QString prefsDir;     // home + "/Library/Application Support/Tarnwick/"
extern QString resourcesDir; // the bundle's Contents/Resources/
extern QString helpDir;      // resourcesDir + "help/"
extern QString documentsDir; // the user's Documents folder + "/"

} // namespace engine
