#pragma once

#include "platform/Printer.h"

#include <QPageLayout>
#include <QStringList>

#include <memory>

class QPrinter;

// The printer as Qt drives it: resolutions of the chosen print device, the paper of the given QPrinter (the
// application's shared page setup), one QPainter per document, and Qt's print dialog. Documents are drawn from the
// corner of the area the device can print (its hardware margins), whatever margins the page setup holds, and that
// corner is the printable offset. Given a QPrinter that writes PDF, it prints into the file instead; such a printer
// lists no resolutions of its own and prints up to the paper's edge.
namespace platform {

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

    void setTitle(const QString &title) override;
    bool beginDocument() override;
    QPainter *painter() override;
    bool endDocument() override;
    void abortDocument() override;

    PrintDialogResult runPrintDialog(QWidget *parent, const PrintDialogRequest &request) override;

protected:
    QPrinter &qprinter() { return m_printer; }
    // The printers the system offers; without one the print dialog is not shown.
    virtual QStringList printerNames() const;

private:
    QPageLayout printLayout() const; // the page setup's paper with the device's minimum margins

    QPrinter &m_printer;
    std::unique_ptr<QPainter> m_painter;
    QPageLayout m_userLayout; // the page setup's own layout, given back when a document ends
};

} // namespace platform
