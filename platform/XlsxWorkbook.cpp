/*
 * Opens no workbook: for any path it reports unsupported and returns null.
 */
#include "platform/Workbook.h"

namespace platform {

std::unique_ptr<Workbook> openXlsxWorkbook(const QString &, QString *error)
{
    if (error)
        *error = workbookerrors::unsupported();
    return nullptr;
}

} // namespace platform
