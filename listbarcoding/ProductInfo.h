#pragma once

#include <QString>

namespace listbarcoding {

// Where users send a list that Tarnwick cannot read.
inline const QString supportEmail = QStringLiteral("support@tarnwick.com");

} // namespace listbarcoding
