#pragma once

#include "platform/Printer.h"

#include <QPageLayout>
#include <QStringList>

#include <memory>

class QPrintDialog;
class QPrinter;

// The printer as Qt drives it: resolutions of the chosen print device, the paper of the given QPrinter (the
// application's shared page setup), one QPainter per document, and Qt's print dialog. Documents are drawn from the
// corner of the area the device can print (its hardware margins), whatever margins the page setup holds, and that
// corner is the printable offset. Given a QPrinter that writes PDF, it prints into the file instead; such a printer
// lists no resolutions of its own and prints up to the paper's edge.
//
// The print dialog leaves the paper as the page setup holds it (Qt's dialog would put the print queue's default paper
// on the printer). Printing to a PDF file, the dialog proposes a file named after the printout's title, and each
// copy is a one-page file of its own: the first under the name chosen, the others numbered beside it.
namespace platform {

// The printout's title as a file name: characters that separate folders or are not allowed in file names become "-".
QString fileNameForTitle(const QString &title);
// The name of copy number `copy` (2 and up) of the file `first`: "Tags.pdf" gives "Tags (2).pdf" in the same folder.
QString copyFileName(const QString &first, int copy);

class QtPrinter : public Printer
{
public:
    explicit QtPrinter(QPrinter &printer); // the caller keeps the QPrinter alive
    ~QtPrinter() override;

    QList<PrinterResolution> resolutions() const override;
    PrinterResolution currentResolution() const override;
    PrinterResolution selectResolution(int horizontal, int vertical) override;
    int pageWidth() const override;
    QPointF printableOffset() const override;
    PrintPage page() const override;

    void setTitle(const QString &title) override;
    bool beginDocument() override;
    QPainter *painter() override;
    bool endDocument() override;
    void abortDocument() override;

    PrintDialogResult runPrintDialog(QWidget *parent, const PrintDialogRequest &request) override;

protected:
    QPrinter &qprinter() { return m_printer; }
    // The print queues there are to print on; none means the dialog cannot run.
    virtual QStringList printerNames() const;
    // Runs Qt's print dialog; true when the user confirmed. Tests stand in for the user here.
    virtual bool execPrintDialog(QPrintDialog &dialog);

private:
    QPageLayout printLayout() const; // the page setup's paper with the device's minimum margins
    QString proposedPdfFile() const; // where a PDF of this title goes unless the user says otherwise

    QPrinter &m_printer;
    std::unique_ptr<QPainter> m_painter;
    QPageLayout m_userLayout; // the page setup's own layout, given back when a document ends
    QString m_title;
    QString m_pdfFile;   // the file chosen in the last confirmed dialog; empty when it prints on a device
    int m_documents = 0; // documents begun since that dialog
    int m_lastCopy = 1;  // the number in the last copy's file name
};

} // namespace platform
