#pragma once

#include "platform/Printer.h"

#include <QPageLayout>
#include <QStringList>

#include <memory>

class QBuffer;
class QPdfWriter;
class QPrintDialog;
class QPrinter;
class QSaveFile;

// The printer as Qt drives it: resolutions of the chosen print device, the paper of the given QPrinter (the
// application's shared page setup), one QPainter per document, and Qt's print dialog. Documents are drawn from the
// corner of the area the device can print (its hardware margins), whatever margins the page setup holds, and that
// corner is the printable offset. Given a QPrinter that writes PDF, it prints into the file instead; such a printer
// lists no resolutions of its own and prints up to the paper's edge.
//
// A PDF file is written beside the one chosen and put in its place only once every byte of it has reached the disk: a
// file that cannot be written is reported as such and an older file of the same name stays as it was.
//
// The print dialog opens on the paper the page setup holds and leaves it so (Qt's dialog would put the print queue's
// default paper on the printer), unless the user chooses another paper or orientation in the printer's properties:
// that printout then prints on it, and the next dialog opens on the page setup's paper again.
//
// Printing to a PDF file, the dialog proposes a file named after the printout's title, and each copy is a one-page
// file of its own: the first under the name chosen, the others numbered beside it.
namespace platform {

// The printout's title as a file name: characters that separate folders or are not allowed in file names become "-".
QString fileNameForTitle(const QString &title);
// The name of copy number `copy` (2 and up) of the file `first`: "Tags.pdf" gives "Tags (2).pdf" in the same folder.
QString copyFileName(const QString &first, int copy);
// The warning when the PDF file at `path` could not be written.
QString pdfNotWrittenMessage(const QString &path);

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
    QString documentFailure() const override;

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
    bool beginPdfFile(QPainter &painter);

    QPrinter &m_printer;
    // Printing to a PDF file: the file, under a temporary name until the document ends, and the document, made in
    // memory meanwhile. Declared before the painter, which ends on them.
    std::unique_ptr<QSaveFile> m_pdfOut;
    std::unique_ptr<QBuffer> m_pdfBytes;
    std::unique_ptr<QPdfWriter> m_pdfWriter;
    std::unique_ptr<QPainter> m_painter;
    QPageLayout m_userLayout; // the page setup's own layout, given back when a document ends
    QString m_title;
    QString m_pdfFile;   // the file chosen in the last confirmed dialog; empty when it prints on a device
    int m_documents = 0; // documents begun since that dialog
    int m_lastCopy = 1;  // the number in the last copy's file name
    QString m_failure;   // what went wrong with the last document, when there is more to say
    // The page the user chose in the last print dialog for that printout; invalid when it prints on the page setup's.
    // It is on the printer only while a document is open.
    QPageLayout m_dialogLayout;
};

} // namespace platform
