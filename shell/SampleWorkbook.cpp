/*
 * Puts the sample workbook into Documents by opening the resources copy as a workbook and saving
 * it under the same name. The folder paths are joined directly to the name.
 */
#include "shell/SampleWorkbook.h"

#include <QFileInfo>

#include <exception>

namespace shell {

QString sampleWorkbookName()
{
    return QStringLiteral("Tarnwick Sample.xls");
}

bool copySampleWorkbook(const QString &resourcesDir, const QString &documentsDir, const WorkbookOpener &open)
{
    return copyWorkbookFile(resourcesDir + sampleWorkbookName(), documentsDir + sampleWorkbookName(), open);
}

bool copyWorkbookFile(const QString &source, const QString &target, const WorkbookOpener &open)
{
    // exists() also sees a folder or a broken link of that name; neither is replaced.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink() || !QFileInfo(source).isFile())
        return false;
    // Any std::exception thrown while opening or saving becomes false, the same result as a null
    // workbook or a failed save.
    try {
        std::unique_ptr<workbook::Workbook> workbook = open ? open(source, nullptr) : workbook::Workbook::open(source);
        return workbook && workbook->save(target);
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace shell
