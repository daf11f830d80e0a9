#include "platform/PrintSettings.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>

#include <memory>

namespace platform {

QPrinter &sharedPrinter()
{
    static std::unique_ptr<QPrinter> printer;
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        const QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(1.0, 1.0, 1.0, 1.0),
                                 QPageLayout::Inch, QMarginsF(0, 0, 0, 0));
        printer->setPageLayout(layout);
    }
    return *printer;
}

void showPageSetup(QPrinter &printer)
{
    QPageSetupDialog dialog(&printer);
    dialog.exec();
}

} // namespace platform
