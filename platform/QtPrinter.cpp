#include "platform/QtPrinter.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <algorithm>

namespace platform {

QString fileNameForTitle(const QString &title)
{
    QString name = title;
    for (QChar &c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c == QLatin1Char('*') ||
            c == QLatin1Char('?') || c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
            c == QLatin1Char('|') || c.unicode() < 0x20)
            c = QLatin1Char('-');
    }
    return name;
}

QString copyFileName(const QString &first, int copy)
{
    const QFileInfo file(first);
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    return file.dir().filePath(QStringLiteral("%1 (%2)%3").arg(file.completeBaseName()).arg(copy).arg(suffix));
}

QtPrinter::QtPrinter(QPrinter &printer) : m_printer(printer) {}

QtPrinter::~QtPrinter() = default;

QList<PrinterResolution> QtPrinter::resolutions() const
{
    // A PDF writer is no print device; QPrinter would report a fixed 72 dpi for it, which is not what it draws at.
    QList<PrinterResolution> result;
    if (m_printer.outputFormat() != QPrinter::NativeFormat)
        return result;
    const QPrinterInfo device(m_printer);
    if (device.isNull())
        return result;
    // Qt knows one value per resolution, the same across and down.
    const QList<int> dpis = device.supportedResolutions();
    for (const int dpi : dpis) {
        if (dpi > 0)
            result.append({dpi, dpi});
    }
    return result;
}

PrinterResolution QtPrinter::currentResolution() const
{
    return {m_printer.resolution(), m_printer.resolution()};
}

PrinterResolution QtPrinter::selectResolution(int horizontal, int vertical)
{
    const QList<PrinterResolution> listed = resolutions();
    const int index = nearestResolution(listed, {horizontal, vertical});
    if (index < 0)
        return currentResolution();
    m_printer.setResolution(listed.at(index).horizontal);
    return listed.at(index);
}

QPageLayout QtPrinter::printLayout() const
{
    // Printouts place everything on the paper themselves and only need to know where the printer can print: the
    // page setup's margins would cut tags off and move placards. Paper size and orientation stay the user's choice.
    QPageLayout layout = m_printer.pageLayout();
    layout.setMode(QPageLayout::StandardMode);
    layout.setMargins(layout.minimumMargins());
    return layout;
}

int QtPrinter::pageWidth() const
{
    return printLayout().paintRectPixels(m_printer.resolution()).width();
}

QPointF QtPrinter::printableOffset() const
{
    if (m_printer.fullPage()) // drawing then starts at the paper's corner
        return QPointF(0, 0);
    const QPageLayout layout = printLayout();
    return layout.paintRect(QPageLayout::Point).topLeft() - layout.fullRect(QPageLayout::Point).topLeft();
}

PrintPage QtPrinter::page() const
{
    if (m_printer.fullPage()) // drawing then starts at the paper's corner
        return PrintPage::ofPaper(printLayout());
    return PrintPage::ofLayout(printLayout());
}

void QtPrinter::setTitle(const QString &title)
{
    m_title = title;
    m_printer.setDocName(title);
}

QString QtPrinter::proposedPdfFile() const
{
    // Beside the last file printed to, else in the user's documents, else at home.
    QString folder = QFileInfo(m_printer.outputFileName()).absolutePath();
    if (m_printer.outputFileName().isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = QDir::homePath();
    }
    const QString title = m_title.isEmpty() ? QStringLiteral("print") : m_title;
    return QDir(folder).filePath(fileNameForTitle(title) + QStringLiteral(".pdf"));
}

bool QtPrinter::beginDocument()
{
    if (m_painter)
        return false; // one document at a time
    if (!m_pdfFile.isEmpty()) {
        // Each copy is a file of its own; a later copy never replaces an earlier one or a file already there.
        QString file = m_pdfFile;
        if (m_documents > 0) {
            do
                file = copyFileName(m_pdfFile, ++m_lastCopy);
            while (QFileInfo::exists(file));
        }
        m_printer.setOutputFileName(file);
    }
    // Drawing starts at the corner of the area the printer can print, as printableOffset reports it.
    m_userLayout = m_printer.pageLayout();
    const QPageLayout layout = printLayout();
    m_printer.setPageMargins(layout.margins(), layout.units());
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&m_printer)) {
        m_printer.setPageLayout(m_userLayout);
        return false;
    }
    m_painter = std::move(painter);
    ++m_documents;
    return true;
}

QPainter *QtPrinter::painter()
{
    return m_painter.get();
}

bool QtPrinter::endDocument()
{
    if (!m_painter)
        return false;
    const bool ended = m_painter->end();
    m_painter.reset();
    m_printer.setPageLayout(m_userLayout); // the page setup keeps the margins the user chose
    return ended && m_printer.printerState() != QPrinter::Error;
}

void QtPrinter::abortDocument()
{
    if (!m_painter)
        return;
    m_printer.abort();
    m_painter->end();
    m_painter.reset();
    m_printer.setPageLayout(m_userLayout);
}

QStringList QtPrinter::printerNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

bool QtPrinter::execPrintDialog(QPrintDialog &dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

PrintDialogResult QtPrinter::runPrintDialog(QWidget *parent, const PrintDialogRequest &request)
{
    const QStringList printers = printerNames();
    if (printers.isEmpty())
        return {PrintDialogResult::Outcome::NoPrinter, 0};
    if (m_printer.outputFormat() == QPrinter::NativeFormat && m_printer.printerName().isEmpty()) {
        const QString chosen = QPrinterInfo::defaultPrinterName();
        m_printer.setPrinterName(chosen.isEmpty() ? printers.constFirst() : chosen);
    }

    const QPageLayout paper = m_printer.pageLayout();
    // Qt's dialog makes its default file name of the document name, which the title's "/" would turn into a folder
    // that does not exist. Printing to a file already, the file is named for this printout, not the last one.
    m_printer.setDocName(fileNameForTitle(m_title));
    if (m_printer.outputFormat() == QPrinter::PdfFormat)
        m_printer.setOutputFileName(proposedPdfFile());
    m_printer.setCopyCount(std::max(1, request.copies));
    QPrintDialog dialog(&m_printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(request.fromPage, request.toPage);
    dialog.setFromTo(request.fromPage, request.toPage);
    dialog.setPrintRange(QAbstractPrintDialog::PageRange);
    const bool confirmed = execPrintDialog(dialog);
    m_printer.setDocName(m_title);
    m_printer.setPageLayout(paper); // the paper is the page setup's, whatever the dialog put on the printer
    if (!confirmed)
        return {PrintDialogResult::Outcome::Cancelled, 0};

    const int copies = std::max(1, m_printer.copyCount());
    // Every copy is sent as a document of its own; left on the printer, the count would multiply each of them.
    m_printer.setCopyCount(1);
    m_pdfFile = m_printer.outputFormat() == QPrinter::PdfFormat ? m_printer.outputFileName() : QString();
    m_documents = 0;
    m_lastCopy = 1;
    return {PrintDialogResult::Outcome::Confirmed, copies};
}

} // namespace platform
