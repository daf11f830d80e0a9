#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPageLayout;
class QPainter;
class QWidget;

// What the printouts need of a printer: its resolutions, one document at a time to draw on in printer dots,
// and the print dialog. The application prints through Qt (QtPrinter); tests install a scripted printer
// (in the tests' support library) whose dialog answers as told and whose documents land in images or PDF files.
namespace platform {

// Dots per inch across and down.
struct PrinterResolution
{
    int horizontal = 0;
    int vertical = 0;
    friend bool operator==(const PrinterResolution &a, const PrinterResolution &b)
    {
        return a.horizontal == b.horizontal && a.vertical == b.vertical;
    }
    friend bool operator!=(const PrinterResolution &a, const PrinterResolution &b) { return !(a == b); }
};

// How the print dialog is preset.
struct PrintDialogRequest
{
    int fromPage = 1;
    int toPage = 1;
    int copies = 1;
};

// The paper a document is printed on and the part of it the printer can print, in points. The printable area is
// placed on the paper: its top-left corner is the printable offset.
struct PrintPage
{
    QSizeF paper;
    QRectF printable;

    // The paper of a page layout, as oriented, and the area within the layout's margins, in points to a hundredth.
    static PrintPage ofLayout(const QPageLayout &layout);
    // The paper of a page layout with the whole of it counted as printable: what is known of the page before a
    // printer is chosen.
    static PrintPage ofPaper(const QPageLayout &layout);
};

struct PrintDialogResult
{
    enum class Outcome { NoPrinter, Cancelled, Confirmed };
    Outcome outcome = Outcome::Cancelled;
    int copies = 0; // at least 1 when confirmed, 0 otherwise
};

class Printer
{
public:
    virtual ~Printer() = default;

    // The active printer's resolutions in the order it reports them; empty when it reports none.
    virtual QList<PrinterResolution> resolutions() const = 0;
    // The resolution documents are drawn at now.
    virtual PrinterResolution currentResolution() const = 0;
    // Selects the listed resolution nearest to the one asked for and returns it. A printer that lists none
    // keeps its own current resolution and returns that.
    virtual PrinterResolution selectResolution(int horizontal, int vertical) = 0;
    // Width of the printable area in dots at the current resolution.
    virtual int pageWidth() const = 0;
    // Distance from the paper's top-left corner to the printable area's, in points. Drawing starts at the
    // printable area's corner, so printouts placed on the paper subtract it.
    virtual QPointF printableOffset() const = 0;
    // The paper and printable area the next document is printed on, as the print dialog has left them.
    virtual PrintPage page() const = 0;

    virtual void setTitle(const QString &title) = 0;
    // Opens a document of one page; false when the printer did not accept it (nothing to draw on then).
    virtual bool beginDocument() = 0;
    // The painter of the open document, in printer dots from the printable area's top-left corner;
    // nullptr while no document is open.
    virtual QPainter *painter() = 0;
    // Sends the open document; false when the printer reported an error.
    virtual bool endDocument() = 0;
    // Throws the open document away.
    virtual void abortDocument() = 0;
    // What to tell the user when the last document could not begin or end, if there is more to say than that the
    // printer did not accept it (a file that could not be written names the file); empty otherwise.
    virtual QString documentFailure() const { return QString(); }

    virtual PrintDialogResult runPrintDialog(QWidget *parent, const PrintDialogRequest &request) = 0;
};

// Index of the resolution nearest to the one asked for (smallest sum of the differences across and down; on a
// tie the earlier one), or -1 for an empty list.
int nearestResolution(const QList<PrinterResolution> &resolutions, PrinterResolution wanted);

void setPrinter(Printer *printer); // nullptr puts the real one back; the caller keeps ownership
Printer &printer();                // the installed printer; the real one prints with the shared page setup

} // namespace platform
