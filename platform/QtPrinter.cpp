#include "platform/QtPrinter.h"

#include "engine/FileReplacement.h"

#include <QBuffer>
#include <QChildEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace platform {
namespace {

// Qt's print dialog opens the printer's properties on the print queue's default paper, not on the printer's: the
// properties list the queue's papers under the queue's own names ("US Legal") and look the printer's paper up by its
// exact name, and confirming the print dialog puts whatever they show on the printer. So the first time each
// properties page is shown, the paper that will print is selected there (the queue's paper of the same size, under
// the same key where the queue lists one size twice). Whether the user confirmed the properties shown last is kept:
// only then are the paper and orientation on the printer the user's choice.
class PropertiesPaper final : public QObject
{
public:
    PropertiesPaper(QPrintDialog &dialog, const QPageSize &paper) : m_dialog(dialog), m_paper(paper)
    {
        dialog.installEventFilter(this);
    }
    bool confirmed() const { return m_properties && m_properties->result() == QDialog::Accepted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            // The dialog makes its properties page when it needs it; a widget still being made does not yet say what
            // it is, so each is watched until it shows.
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
        } else if (event->type() == QEvent::Show && watched != &m_dialog) {
            auto *page = qobject_cast<QDialog *>(watched);
            QComboBox *papers = page ? page->findChild<QComboBox *>(QStringLiteral("pageSizeCombo")) : nullptr;
            if (papers && page != m_properties) {
                m_properties = page;
                selectPaper(*papers);
            }
        }
        return false;
    }

private:
    void selectPaper(QComboBox &papers) const
    {
        int sameSize = -1;
        for (int i = 0; i < papers.count(); ++i) {
            const QPageSize listed = papers.itemData(i).value<QPageSize>();
            if (!listed.isValid() || !listed.isEquivalentTo(m_paper))
                continue;
            if (listed.key() == m_paper.key()) {
                sameSize = i;
                break;
            }
            if (sameSize < 0)
                sameSize = i;
        }
        if (sameSize >= 0)
            papers.setCurrentIndex(sameSize);
    }

    QPrintDialog &m_dialog;
    QPageSize m_paper;
    QPointer<QDialog> m_properties; // the properties page shown last
};

bool samePage(const QPageLayout &a, const QPageLayout &b)
{
    return a.pageSize().isEquivalentTo(b.pageSize()) && a.orientation() == b.orientation();
}

} // namespace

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
    // Put together piece by piece: a "%" followed by digits in the name is the user's text, not a place marker.
    return file.dir().filePath(file.completeBaseName() + QStringLiteral(" (") + QString::number(copy) +
                               QLatin1Char(')') + suffix);
}

QString pdfNotWrittenMessage(const QString &path)
{
    return QStringLiteral("The PDF file could not be written to ") + QDir::toNativeSeparators(path) +
           QStringLiteral(". The disk may be full, or the folder may not take new files. A file of that name that was "
                          "there before is unchanged.");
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
    QPageLayout layout = m_dialogLayout.isValid() ? m_dialogLayout : m_printer.pageLayout();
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
    // Drawing starts at the corner of the area the printer can print, as printableOffset reports it, on the paper
    // chosen in the print dialog, if one was.
    m_userLayout = m_printer.pageLayout();
    const QPageLayout layout = printLayout();
    if (m_dialogLayout.isValid())
        m_printer.setPageLayout(m_dialogLayout);
    m_printer.setPageMargins(layout.margins(), layout.units());
    m_failure.clear();
    auto painter = std::make_unique<QPainter>();
    const bool begun =
        m_printer.outputFormat() == QPrinter::PdfFormat ? beginPdfFile(*painter) : painter->begin(&m_printer);
    if (!begun) {
        m_printer.setPageLayout(m_userLayout);
        return false;
    }
    m_painter = std::move(painter);
    ++m_documents;
    return true;
}

bool QtPrinter::beginPdfFile(QPainter &painter)
{
    // Qt's PDF output reports no failed write (after a short write on a full disk it silently stops writing), and
    // writing straight into the file would leave it empty or cut short in place of the file the user had. The page is
    // made in memory and written, checked, to a file under a temporary name beside the one chosen, opened now so that
    // a folder that takes no files is known before anything is drawn.
    const QString target = m_printer.outputFileName();
    if (target.isEmpty())
        return false;
    auto file = std::make_unique<QSaveFile>(target);
    auto bytes = std::make_unique<QBuffer>();
    if (file->open(QIODevice::WriteOnly) && bytes->open(QIODevice::WriteOnly)) {
        auto writer = std::make_unique<QPdfWriter>(bytes.get());
        writer->setResolution(m_printer.resolution());
        writer->setPageLayout(m_printer.pageLayout());
        writer->setTitle(m_printer.docName());
        writer->setCreator(m_printer.creator());
        writer->setPdfVersion(m_printer.pdfVersion());
        if (painter.begin(writer.get())) {
            m_pdfOut = std::move(file);
            m_pdfBytes = std::move(bytes);
            m_pdfWriter = std::move(writer);
            return true;
        }
    }
    m_failure = pdfNotWrittenMessage(target);
    return false;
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
    if (m_pdfOut) {
        // The file takes the place of the one chosen only when every byte reached the disk; otherwise the temporary
        // file goes and a file of that name stays as it was.
        m_pdfWriter.reset();
        const QByteArray &pdf = m_pdfBytes->data();
        const bool written = ended && m_pdfOut->write(pdf) == pdf.size() && engine::commitSaveFile(*m_pdfOut);
        if (!written)
            m_failure = pdfNotWrittenMessage(m_pdfOut->fileName());
        m_pdfBytes.reset();
        m_pdfOut.reset(); // not committed: the temporary file goes
        return written;
    }
    return ended && m_printer.printerState() != QPrinter::Error;
}

void QtPrinter::abortDocument()
{
    if (!m_painter)
        return;
    if (!m_pdfOut)
        m_printer.abort();
    m_painter->end();
    m_painter.reset();
    m_pdfWriter.reset();
    m_pdfBytes.reset();
    m_pdfOut.reset(); // never committed: the temporary file goes
    m_printer.setPageLayout(m_userLayout);
}

QString QtPrinter::documentFailure() const
{
    return m_failure;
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
    m_dialogLayout = QPageLayout(); // a page chosen in the last print dialog was for that printout only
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
    const PropertiesPaper properties(dialog, paper.pageSize());
    const bool confirmed = execPrintDialog(dialog);
    m_printer.setDocName(m_title);
    // The user chose another paper or orientation in the printer's properties: this printout prints on it. The
    // printer keeps the page setup's, whatever the dialog put on it, so that neither a printout refused for its page
    // nor a later Page Setup, even one choosing that same paper, is left with the dialog's.
    if (confirmed && properties.confirmed() && !samePage(m_printer.pageLayout(), paper))
        m_dialogLayout = m_printer.pageLayout();
    m_printer.setPageLayout(paper);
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
