#include "platform/PrintSettings.h"

#include <QMarginsF>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>

#include <memory>

namespace platform {
namespace {

QPageLayout &layoutInUse()
{
    static QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(1.0, 1.0, 1.0, 1.0),
                              QPageLayout::Inch, QMarginsF(0, 0, 0, 0));
    return layout;
}

std::unique_ptr<QPrinter> &sharedPrinterSlot()
{
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

PageSetupDialogRun &dialogRun()
{
    static PageSetupDialogRun run;
    return run;
}

bool runRealDialog(QPrinter &printer, QWidget *parent)
{
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

QPrinter &sharedPrinter()
{
    std::unique_ptr<QPrinter> &printer = sharedPrinterSlot();
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPageLayout(layoutInUse());
    }
    return *printer;
}

QPageLayout pageSetupLayout()
{
    return layoutInUse();
}

void setPageSetupLayout(const QPageLayout &layout)
{
    layoutInUse() = layout;
    if (sharedPrinterSlot())
        sharedPrinterSlot()->setPageLayout(layout);
}

void setPageSetupDialogRun(PageSetupDialogRun run)
{
    dialogRun() = std::move(run);
}

void showPageSetup(QWidget *parent)
{
#if defined(Q_OS_MACOS) || defined(Q_OS_WIN)
    // The system's own dialog needs the system's printer.
    QPrinter &editing = sharedPrinter();
    editing.setPageLayout(layoutInUse());
#else
    // Qt's own dialog gets a PDF printer holding the layout: it lists the papers by their standard names, and on a
    // print queue's printer it would not find the queue's own name for the same paper (a CUPS queue calls Letter
    // "ANSI A"), open on another paper and hand that back.
    QPrinter scratch(QPrinter::HighResolution);
    scratch.setOutputFormat(QPrinter::PdfFormat);
    scratch.setPageLayout(layoutInUse());
    QPrinter &editing = scratch;
#endif
    const bool confirmed = dialogRun() ? dialogRun()(editing, parent) : runRealDialog(editing, parent);
    if (confirmed)
        setPageSetupLayout(editing.pageLayout());
}

} // namespace platform
