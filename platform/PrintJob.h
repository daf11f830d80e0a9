#pragma once

#include "platform/Printer.h"

#include <QString>

#include <functional>

class QPainter;
class QWidget;

// The one way every printout is printed: the print dialog preset to page 1 and one copy, the printer resolution
// chosen once, then each copy sent as a document of one page under the printout's title, with the busy cursor
// shown meanwhile.
namespace platform {

struct PrintJob
{
    QString title;
    // Draws one page in printer dots; the painter starts out in its default state for every copy.
    std::function<void(QPainter &canvas)> drawPage;
    // Optional: once the print dialog is confirmed and before anything else, the page the copies will be printed on
    // (the paper may have changed in the dialog). Returns "" when the printout fits on it, otherwise the message
    // that says what it needs; that message is shown and nothing is printed.
    std::function<QString(const PrintPage &page)> pageProblem;
    // Optional: after the resolution is chosen and before the first copy, and after each copy has been drawn
    // (still inside that copy's document).
    std::function<void()> beforeFirstCopy;
    std::function<void()> afterEachCopy;
    // Optional: when the job failed before any copy was sent (the printer refused the first document, or its file
    // could not be written), after the warning: what the job's functions changed may be undone, as for a cancel.
    std::function<void()> afterNothingSent;
};

enum class PrintOutcome {
    NoPrinter,  // warned; nothing printed
    Cancelled,  // nothing printed
    DoesNotFit, // the printout does not fit on the page in use; warned, nothing printed
    Printed,    // every copy sent
    Failed      // the printer refused a document; warned, the remaining copies not sent
};

// Runs the job on the printer. Exceptions from the job's functions end the open document unsent and pass on,
// with the cursor restored.
PrintOutcome runPrintJob(QWidget *parent, const PrintJob &job, Printer &printer = platform::printer());

QString noPrinterMessage();
QString printFailedMessage();

} // namespace platform
