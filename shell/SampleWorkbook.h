#pragma once

#include "workbook/Workbook.h"

#include <QString>

#include <functional>
#include <memory>

// The sample mailing list that comes with the application, put into the user's Documents folder at start-up.
namespace shell {

QString sampleWorkbookName(); // "Tarnwick Sample.xls"

using WorkbookOpener =
    std::function<std::unique_ptr<workbook::Workbook>(const QString &path, workbook::WorkbookError *error)>;

// When documentsDir lacks the sample workbook and resourcesDir has it, opens the resources copy as a workbook (with
// its own workbook object, through open, workbook::Workbook::open when empty) and saves it into documentsDir. A sample already
// in Documents is never replaced. Shows nothing: true when a copy was made, false otherwise. Both folders end in "/".
[[nodiscard]] bool copySampleWorkbook(const QString &resourcesDir, const QString &documentsDir,
                                      const WorkbookOpener &open = {});

// The same for one workbook given by its full paths: source is opened and saved as target, which is never replaced.
[[nodiscard]] bool copyWorkbookFile(const QString &source, const QString &target, const WorkbookOpener &open = {});

} // namespace shell
