/*
 * Runs a printout in a fixed sequence. The print dialog comes first, then an optional page check,
 * then the resolution. Each copy is sent as its own one-page document under the busy cursor. Two
 * guards ensure that an exception restores the cursor and aborts an unfinished document:
 * BusyCursor releases the cursor when it goes out of scope, and OpenDocument aborts a begun
 * document. Warnings are shown only after the cursor block has closed.
 */
#include "platform/PrintJob.h"

#include "platform/Messages.h"
#include "platform/PrintingHelpers.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>

namespace platform {
namespace {

// Holds the busy cursor for as long as it lives, so that any way out of the job gives the pointer back.
class BusyCursor
{
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// Throws away a document that an exception left open.
class OpenDocument
{
public:
    explicit OpenDocument(Printer &printer) : m_printer(printer) {}
    ~OpenDocument()
    {
        if (m_open)
            m_printer.abortDocument();
    }
    OpenDocument(const OpenDocument &) = delete;
    OpenDocument &operator=(const OpenDocument &) = delete;
    // Records begin's result, so the destructor aborts only a document that actually began.
    bool begin() { return m_open = m_printer.beginDocument(); }
    bool end()
    {
        // Cleared before endDocument, so the document is never aborted after end has been
        // attempted, whether end succeeds or throws.
        m_open = false;
        return m_printer.endDocument();
    }

private:
    Printer &m_printer;
    bool m_open = false;
};

} // namespace

QString noPrinterMessage()
{
    return QStringLiteral("Sorry, no printer is selected as default. Please set a default printer in your system "
                          "preferences and try again.");
}

QString printFailedMessage()
{
    return QStringLiteral("The printer did not accept the document. Please check the printer and try again.");
}

PrintOutcome runPrintJob(QWidget *parent, const PrintJob &job, Printer &printer)
{
    printer.setTitle(job.title); // the dialog names a file to print to after it
    // The dialog opens preset to page 1 and one copy.
    const PrintDialogResult answer = printer.runPrintDialog(parent, PrintDialogRequest{1, 1, 1});
    if (answer.outcome == PrintDialogResult::Outcome::NoPrinter) {
        showWarning(noPrinterMessage());
        return PrintOutcome::NoPrinter;
    }
    // A confirmed dialog asking for fewer than one copy is treated as a cancel.
    if (answer.outcome != PrintDialogResult::Outcome::Confirmed || answer.copies < 1)
        return PrintOutcome::Cancelled;
    if (job.pageProblem) {
        // Asked with the page as the dialog left it, since the paper may have changed there.
        const QString problem = job.pageProblem(printer.page());
        if (!problem.isEmpty()) {
            showWarning(problem);
            return PrintOutcome::DoesNotFit;
        }
    }

    // Chosen before beforeFirstCopy, so that hook already sees the resolution the copies use.
    GetPrinterDPI(printer);
    if (job.beforeFirstCopy)
        job.beforeFirstCopy();

    bool failed = false;
    int sent = 0;
    {
        const BusyCursor busy;
        // Stops at the first refused document. With three copies and the second refused, sent is
        // 1, Failed is returned, and afterNothingSent is not called.
        for (int copy = 0; copy < answer.copies && !failed; ++copy) {
            printer.setTitle(job.title);
            // Declared inside the loop, so each copy's document is finished or aborted before the
            // next one begins.
            OpenDocument document(printer);
            if (!document.begin()) {
                failed = true;
                break;
            }
            if (job.drawPage)
                job.drawPage(*printer.painter());
            if (job.afterEachCopy)
                job.afterEachCopy();
            failed = !document.end();
            if (!failed)
                ++sent;
        }
    }
    if (failed) {
        // The printer's own failure text, when it has one, is preferred over the general message.
        const QString particular = printer.documentFailure();
        // After the cursor is back, so the box gets the pointer.
        showWarning(particular.isEmpty() ? printFailedMessage() : particular);
        if (sent == 0 && job.afterNothingSent)
            job.afterNothingSent();
        return PrintOutcome::Failed;
    }
    return PrintOutcome::Printed;
}

} // namespace platform
