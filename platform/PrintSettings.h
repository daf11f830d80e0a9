#pragma once

#include <QPageLayout>

#include <functional>

class QPrinter;
class QWidget;

// The print settings shared by the whole application: the page layout chosen in "Page Setup" stays here for the
// whole run (nothing of it is stored), and every printout takes its paper size and orientation from it (Letter,
// portrait, 1-inch margins at first). Its margins do not move the printouts: they are drawn within the printer's own
// printable area (see QtPrinter).
namespace platform {

QPrinter &sharedPrinter(); // created on first use, on the page setup's layout

QPageLayout pageSetupLayout();
// Keeps the layout and puts it on the shared printer.
void setPageSetupLayout(const QPageLayout &layout);

// Runs the page-setup dialog on a printer that holds the current layout; true when the user confirmed, the printer
// then holding the layout chosen.
using PageSetupDialogRun = std::function<bool(QPrinter &printer, QWidget *parent)>;
// Tests stand in for the dialog here and change the printer as a user would; an empty one puts the real dialog back.
void setPageSetupDialogRun(PageSetupDialogRun run);

// "Page Setup": the dialog opens on the current layout, and the layout the user confirms is what every later
// printout prints on.
void showPageSetup(QWidget *parent);

} // namespace platform
