#pragma once

class QPrinter;

// The print settings shared by the whole application: the page layout chosen in "Page Setup" stays
// here, and every printout takes its paper and printable area from it. Letter paper, 1-inch margins.
namespace platform {

QPrinter &sharedPrinter();             // created on first use
void showPageSetup(QPrinter &printer); // the platform's page-setup dialog, modal

} // namespace platform
