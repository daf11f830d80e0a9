#pragma once

#include "platform/Printer.h"
#include "support/ScriptedPrinter.h"

// A scripted printer that lets a test look in as each document of a print begins and ends: what the dialogs save
// between the copies of one print.
namespace testsupport {

class WatchingPrinter : public platform::Printer
{
public:
    testsupport::ScriptedPrinter inner;

    QList<platform::PrinterResolution> resolutions() const override { return inner.resolutions(); }
    platform::PrinterResolution currentResolution() const override { return inner.currentResolution(); }
    platform::PrinterResolution selectResolution(int h, int v) override { return inner.selectResolution(h, v); }
    int pageWidth() const override { return inner.pageWidth(); }
    QPointF printableOffset() const override { return inner.printableOffset(); }
    platform::PrintPage page() const override { return inner.page(); }
    void setTitle(const QString &title) override { inner.setTitle(title); }
    bool beginDocument() override
    {
        documentBegins();
        return inner.beginDocument();
    }
    QPainter *painter() override { return inner.painter(); }
    bool endDocument() override
    {
        documentEnds();
        return inner.endDocument();
    }
    void abortDocument() override { inner.abortDocument(); }
    platform::PrintDialogResult runPrintDialog(QWidget *parent, const platform::PrintDialogRequest &request) override
    {
        return inner.runPrintDialog(parent, request);
    }

protected:
    virtual void documentBegins() {}
    virtual void documentEnds() {}
};

} // namespace testsupport
