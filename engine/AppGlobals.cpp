/*
 * Storage for the shared start-up texts, empty until start-up sets them.
 */
#include "engine/AppGlobals.h"

namespace engine {

QString appVersion;
QString appUpdateDate;
QString mainCaption;
QString prefsDir;
QString resourcesDir;
QString helpDir;
QString documentsDir;

} // namespace engine
