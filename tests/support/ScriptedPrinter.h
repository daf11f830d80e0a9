#pragma once

#include "platform/Printer.h"

#include <QImage>
#include <QPageLayout>

#include <deque>
#include <memory>
#include <vector>

class QPrinter;

// A printer for tests: it lists the resolutions it is given, its print dialog answers with the prepared
// outcomes, and each document becomes an image (white paper, printable area only) at the selected resolution,
// or a PDF file when a folder is named. Everything asked of it is recorded.
namespace testsupport {

class ScriptedPrinter final : public platform::Printer
{
public:
    struct Document
    {
        QString title;
        QImage page;     // image output: the printable area, one pixel per dot
        QString pdfPath; // PDF output: the file written
    };

    ScriptedPrinter();
    ~ScriptedPrinter() override;

    // The script. Letter paper with 1-inch margins and 600 dpi unless a test says otherwise.
    QList<platform::PrinterResolution> listed;
    platform::PrinterResolution current{600, 600};
    QPageLayout layout;
    int reportedPageWidth = -1; // -1: the layout's printable width at the current resolution
    std::deque<platform::PrintDialogResult>
        dialogAnswers;            // consumed in order; when none is left the dialog is cancelled
    bool refuseDocuments = false; // beginDocument fails
    bool failEnds = false;        // endDocument fails, the page drawn (as a file that cannot be written); not recorded
    QString pdfFolder;            // not empty: documents are written there as PDF files

    // The record.
    std::vector<platform::PrintDialogRequest> dialogRequests;
    std::vector<platform::PrinterResolution> selectionRequests; // what selectResolution was asked for
    std::vector<Document> documents;                            // the ended ones, in order
    int abortedDocuments = 0;

    QList<platform::PrinterResolution> resolutions() const override { return listed; }
    platform::PrinterResolution currentResolution() const override { return current; }
    platform::PrinterResolution selectResolution(int horizontal, int vertical) override;
    int pageWidth() const override;
    QPointF printableOffset() const override;
    platform::PrintPage page() const override;

    void setTitle(const QString &title) override { m_title = title; }
    bool beginDocument() override;
    QPainter *painter() override { return m_painter.get(); }
    bool endDocument() override;
    void abortDocument() override;

    platform::PrintDialogResult runPrintDialog(QWidget *parent, const platform::PrintDialogRequest &request) override;

private:
    QString m_title;
    std::unique_ptr<QImage> m_image;
    std::unique_ptr<QPrinter> m_pdf;
    QString m_pdfPath;
    std::unique_ptr<QPainter> m_painter;
};

} // namespace testsupport
