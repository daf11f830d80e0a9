/*
 * Builds the system description "name (Version a.b.c)" from Qt's system information.
 * osVersionNumbers prefers the numeric parts Qt knows and otherwise pulls digits out of the
 * distribution's version text.
 */
#include "platform/OsDescription.h"

#include <QOperatingSystemVersion>
#include <QRegularExpression>
#include <QSysInfo>

namespace platform {

QString osVersionNumbers()
{
    int parts[3] = {0, 0, 0};
    const QOperatingSystemVersion current = QOperatingSystemVersion::current();
    // Qt gives a negative major version when it has no numbers for this system.
    if (current.majorVersion() >= 0) {
        parts[0] = current.majorVersion();
        // Missing minor or micro parts come back negative and are clamped, so 13 with no micro
        // gives "13.x.0".
        parts[1] = qMax(0, current.minorVersion());
        parts[2] = qMax(0, current.microVersion());
    } else {
        // Linux and other systems: Qt only knows the distribution's version text ("12", "22.04").
        static const QRegularExpression number(QStringLiteral("\\d+"));
        auto it = number.globalMatch(QSysInfo::productVersion());
        // "22.04" yields 22 and 4 (leading zero dropped), giving "22.4.0"; only the first three
        // numbers count.
        for (int i = 0; i < 3 && it.hasNext(); ++i)
            parts[i] = it.next().captured().toInt();
    }
    return QStringLiteral("%1.%2.%3").arg(parts[0]).arg(parts[1]).arg(parts[2]);
}

QString osDescription()
{
#ifdef Q_OS_MACOS
    const QString name = QStringLiteral("Mac OS X");
#else
    QString name = QSysInfo::productType();
    // The kernel type, such as "linux", names the system when Qt has no product name for it.
    if (name.isEmpty() || name == u"unknown")
        name = QSysInfo::kernelType();
#endif
    return name + QStringLiteral(" (Version ") + osVersionNumbers() + QStringLiteral(")");
}

} // namespace platform
