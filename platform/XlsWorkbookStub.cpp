#include "platform/Workbook.h"

// Stands in until the binary workbook reader arrives; that reader's file replaces this one.
namespace platform {

std::unique_ptr<Workbook> openXlsWorkbook(const QString &, QString *error)
{
    if (error)
        *error = workbookerrors::unsupported();
    return nullptr;
}

} // namespace platform
