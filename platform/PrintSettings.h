#pragma once

class QPrinter;

// The print settings shared by the whole application: the page layout chosen in "Page Setup" stays
// here, and every printout takes its paper size and orientation from it (Letter, portrait at first). Its margins
// do not move the printouts: they are drawn within the printer's own printable area (see QtPrinter).
namespace platform {

QPrinter &sharedPrinter();             // created on first use
void showPageSetup(QPrinter &printer); // the platform's page-setup dialog, modal

} // namespace platform
