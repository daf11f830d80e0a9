/*
 * Copies a brace list of C strings, read as Latin-1, into a QStringList in the same order.
 */
#include "mailpieces/SortLevelTable.h"

namespace mailpieces {

QStringList sortLevelList(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out << QLatin1String(item);
    return out;
}

} // namespace mailpieces
