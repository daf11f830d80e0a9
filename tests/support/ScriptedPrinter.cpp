/*
 * Implements the printer interface for tests, answering resolution and page questions from the
 * public script fields. One document at a time is painted, either into a white RGB32 image of the
 * printable area or into a PDF file in pdfFolder. beginDocument opens the painter and its target,
 * endDocument or abortDocument closes both, and only a successful endDocument adds to documents.
 */
#include "support/ScriptedPrinter.h"

#include <QDir>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace testsupport {
namespace {
constexpr double MetresPerInch = 0.0254;
}

ScriptedPrinter::ScriptedPrinter()
    : layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(1.0, 1.0, 1.0, 1.0), QPageLayout::Inch)
{
}

ScriptedPrinter::~ScriptedPrinter()
{
    m_painter.reset(); // before the device it paints on
}

platform::PrinterResolution ScriptedPrinter::selectResolution(int horizontal, int vertical)
{
    selectionRequests.push_back({horizontal, vertical});
    // A negative index leaves the current resolution as it was; the request is recorded either
    // way.
    const int index = platform::nearestResolution(listed, {horizontal, vertical});
    if (index >= 0)
        current = listed.at(index);
    return current;
}

int ScriptedPrinter::pageWidth() const
{
    if (reportedPageWidth >= 0)
        return reportedPageWidth;
    // With Letter width 8.5 inches less two 1-inch margins, that is 6.5 inches, or 3900 pixels at
    // 600 dpi.
    return layout.paintRectPixels(current.horizontal).width();
}

QPointF ScriptedPrinter::printableOffset() const
{
    // In points, so 1-inch margins give (72, 72).
    return layout.paintRect(QPageLayout::Point).topLeft() - layout.fullRect(QPageLayout::Point).topLeft();
}

platform::PrintPage ScriptedPrinter::page() const
{
    return platform::PrintPage::ofLayout(layout);
}

bool ScriptedPrinter::beginDocument()
{
    // A painter that is still set means a document is open, so a second one is refused until the
    // first ends or aborts.
    if (refuseDocuments || m_painter)
        return false;
    if (!pdfFolder.isEmpty()) {
        // Numbered after the documents ended so far: after two, document-3.pdf.
        m_pdfPath = QDir(pdfFolder).filePath(QStringLiteral("document-%1.pdf").arg(documents.size() + 1));
        m_pdf = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_pdf->setOutputFormat(QPrinter::PdfFormat);
        m_pdf->setOutputFileName(m_pdfPath);
        m_pdf->setPageLayout(layout);
        m_pdf->setResolution(current.horizontal);
        m_pdf->setDocName(m_title);
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_pdf.get())) {
            m_painter.reset();
            m_pdf.reset();
            return false;
        }
        return true;
    }
    // The printable area at the resolution across and down, so that a dot is one pixel in both directions.
    const QSizeF inches = layout.paintRect(QPageLayout::Inch).size();
    // For example, 6.5 by 9 inches at 600 by 600 dpi gives 3900 by 5400 pixels.
    const QSize size(int(std::lround(inches.width() * current.horizontal)),
                     int(std::lround(inches.height() * current.vertical)));
    m_image = std::make_unique<QImage>(size, QImage::Format_RGB32);
    // 600 dpi divided by 0.0254 metres per inch is about 23622 dots per metre.
    m_image->setDotsPerMeterX(int(std::lround(current.horizontal / MetresPerInch)));
    m_image->setDotsPerMeterY(int(std::lround(current.vertical / MetresPerInch)));
    m_image->fill(Qt::white);
    m_painter = std::make_unique<QPainter>(m_image.get());
    return true;
}

bool ScriptedPrinter::endDocument()
{
    if (!m_painter)
        return false;
    // The painter ends before the output is taken, so all drawing has reached it.
    m_painter->end();
    m_painter.reset();
    // The output is thrown away and nothing is recorded; an unfinished PDF run is aborted.
    if (failEnds) {
        if (m_pdf)
            m_pdf->abort();
        m_pdf.reset();
        m_image.reset();
        return false;
    }
    Document document;
    document.title = m_title;
    if (m_pdf) {
        document.pdfPath = m_pdfPath;
        m_pdf.reset(); // finishes the file
    } else {
        document.page = *m_image;
        m_image.reset();
    }
    documents.push_back(document);
    return true;
}

void ScriptedPrinter::abortDocument()
{
    if (!m_painter)
        return;
    // Aborted before the painter ends, so the PDF run is cancelled instead of finished.
    if (m_pdf)
        m_pdf->abort();
    m_painter->end();
    m_painter.reset();
    m_pdf.reset();
    m_image.reset();
    ++abortedDocuments;
}

platform::PrintDialogResult ScriptedPrinter::runPrintDialog(QWidget *, const platform::PrintDialogRequest &request)
{
    dialogRequests.push_back(request);
    // With no answer left, the dialog counts as cancelled, with 0 as the second value.
    if (dialogAnswers.empty())
        return {platform::PrintDialogResult::Outcome::Cancelled, 0};
    const platform::PrintDialogResult answer = dialogAnswers.front();
    dialogAnswers.pop_front();
    return answer;
}

} // namespace testsupport
