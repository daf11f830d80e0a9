/*
 * Fixed formatting answers: numbers to ten significant digits, text unchanged, "General" for every
 * built-in code, and no format counted as a date.
 */
#include "platform/NumberFormat.h"

namespace platform {

QString formatNumber(double value, const QString &, bool)
{
    return QString::number(value, 'g', 10);
}

QString formatText(const QString &text, const QString &)
{
    return text;
}

QString builtInFormatCode(int)
{
    return QStringLiteral("General");
}

bool isDateFormat(const QString &)
{
    return false;
}

} // namespace platform
