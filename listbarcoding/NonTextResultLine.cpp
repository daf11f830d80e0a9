/*
 * Formats a non-text list's results line, adding a tab and the tracking value only when tracking
 * applies.
 */
#include "listbarcoding/NonTextResultLine.h"

namespace listbarcoding {

QString nonTextResultLine(const QString &barcode, const QString &tracking, bool trackingApplies)
{
    if (!trackingApplies)
        return barcode;
    return barcode + QLatin1Char('\t') + tracking;
}

} // namespace listbarcoding
