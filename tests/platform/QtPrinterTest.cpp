#include "platform/QtPrinter.h"

#include "engine/DotConversion.h"
#include "platform/PrintJob.h"
#include "platform/PrintSettings.h"
#include "platform/PrintingHelpers.h"

#include "support/BarcodeScan.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A Qt printer writing PDF at 600 dpi on Letter paper with 1-inch page-setup margins, its dialog confirmed as told.
class PdfPrinter final : public platform::QtPrinter
{
public:
    explicit PdfPrinter(const QString &path) : QtPrinter(m_qprinter), m_qprinter(QPrinter::HighResolution)
    {
        m_qprinter.setOutputFormat(QPrinter::PdfFormat);
        m_qprinter.setOutputFileName(path);
        m_qprinter.setResolution(600);
        m_qprinter.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                             QMarginsF(1.0, 1.0, 1.0, 1.0), QPageLayout::Inch));
    }
    platform::PrintDialogResult runPrintDialog(QWidget *, const platform::PrintDialogRequest &) override
    {
        return {platform::PrintDialogResult::Outcome::Confirmed, 1};
    }
    QPrinter m_qprinter;
};

// A Qt printer whose print dialog the test answers in place of the user: `answer` changes the dialog's printer as the
// user would and says whether the dialog was confirmed. It records what the dialog proposed.
class AnsweredPrinter final : public platform::QtPrinter
{
public:
    explicit AnsweredPrinter(QPrinter &printer) : QtPrinter(printer) {}
    std::function<bool(QPrinter &)> answer;
    QStringList proposedDocNames;
    QStringList proposedFiles;

protected:
    QStringList printerNames() const override { return {QStringLiteral("PDF")}; }
    bool execPrintDialog(QPrintDialog &dialog) override
    {
        proposedDocNames << dialog.printer()->docName();
        proposedFiles << dialog.printer()->outputFileName();
        return answer(*dialog.printer());
    }
};

// The poppler tools are installed by scripts/install-deps.sh: missing on CI they are a fault, elsewhere a skip.
#define REQUIRE_TOOL(name)                                                                                             \
    do {                                                                                                               \
        if (QStandardPaths::findExecutable(QStringLiteral(name)).isEmpty())                                            \
            TARNWICK_SKIP_WITHOUT_TOOL(name " is missing (poppler-utils)");                                            \
    } while (false)

TEST(QtPrinterTest, PrintsOnePagePdfAtSixHundredDpiWithTheDrawingInPlace)
{
    REQUIRE_TOOL("pdftoppm");
    REQUIRE_TOOL("pdfinfo");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    PdfPrinter printer(pdf);

    // 36 x 18 points from the printable area's corner, 144 by 9 points: at 600 dpi 300,150 and 1200 by 75 dots.
    platform::PrintJob job;
    job.title = QStringLiteral("Container Placard");
    job.drawPage = [](QPainter &canvas) {
        const float h = platform::dotsPerPointX();
        const float v = platform::dotsPerPointY();
        canvas.fillRect(
            QRect(engine::toDots(36, h), engine::toDots(18, v), engine::toDots(144, h), engine::toDots(9, v)),
            Qt::black);
    };
    ASSERT_EQ(platform::runPrintJob(nullptr, job, printer), platform::PrintOutcome::Printed);
    // The page setup still holds the margins the user chose; only the printout ignored them.
    EXPECT_EQ(printer.m_qprinter.pageLayout().margins(QPageLayout::Inch), QMarginsF(1.0, 1.0, 1.0, 1.0));
    // A PDF writer lists no resolutions: the printer keeps the 600 dpi it was set to.
    EXPECT_FLOAT_EQ(platform::dotsPerPointX(), 600 / 72.0f);

    const QString info = testsupport::run(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Container Placard\\n"))))
        << info.toStdString();

    const QImage page = testsupport::renderPdfPage(pdf, 1, 600);
    ASSERT_EQ(page.size(), QSize(5100, 6600)); // 8.5 by 11 inches
    // A PDF can be printed up to the paper's edge: the page setup's 1-inch margins do not move the drawing.
    const QRect ink = testsupport::inkOf(page);
    EXPECT_NEAR(ink.left(), 300, 1);
    EXPECT_NEAR(ink.top(), 150, 1);
    EXPECT_NEAR(ink.width(), 1200, 1);
    EXPECT_NEAR(ink.height(), 75, 1);
}

// The offset is the device's own inset (its minimum margins), not the page setup's margins: a PDF writer has none;
// a device that cannot print the outer 0.25 inch across and 0.5 inch down reports 18 by 36 points.
TEST(QtPrinterTest, OffsetIsTheDevicesInsetNotThePageSetupMargins)
{
    QTemporaryDir dir;
    QPrinter qprinter(QPrinter::HighResolution);
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setOutputFileName(dir.filePath(QStringLiteral("inset.pdf")));
    qprinter.setResolution(300);
    qprinter.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                       QMarginsF(0.5, 0.25, 1.0, 2.0), QPageLayout::Inch));
    platform::QtPrinter printer(qprinter);
    EXPECT_EQ(platform::getoffsets(printer), QPointF(0, 0));
    EXPECT_EQ(printer.pageWidth(), 2550); // the whole 8.5 inches
    EXPECT_TRUE(printer.resolutions().isEmpty());
    EXPECT_EQ(printer.selectResolution(600, 600), (platform::PrinterResolution{300, 300}));

    qprinter.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                       QMarginsF(1.0, 1.0, 1.0, 1.0), QPageLayout::Inch,
                                       QMarginsF(0.25, 0.5, 0.25, 0.5)));
    EXPECT_EQ(platform::getoffsets(printer), QPointF(18, 36));
    EXPECT_EQ(printer.pageWidth(), 3150); // landscape: 11 - 0.5 inches
    // Drawing starts at that inset, so a printout that subtracts the offset lands where it meant to on the paper.
    ASSERT_TRUE(printer.beginDocument());
    EXPECT_EQ(printer.painter()->device()->width(), 3150);
    EXPECT_EQ(qprinter.pageLayout().paintRect(QPageLayout::Point).topLeft(), QPointF(18, 36));
    printer.abortDocument();

    qprinter.setFullPage(true); // drawing then starts at the paper's corner
    EXPECT_EQ(platform::getoffsets(printer), QPointF(0, 0));
}

// The page the next document is printed on, in points: the page setup's paper as oriented, and within it the area the
// device prints, whatever margins the page setup holds.
TEST(QtPrinterTest, PageIsThePaperAndTheDevicesPrintableArea)
{
    QTemporaryDir dir;
    QPrinter qprinter(QPrinter::HighResolution);
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
    platform::QtPrinter printer(qprinter);
    const struct
    {
        QPageLayout layout;
        QSizeF paper;
        QRectF printable;
    } cases[] = {
        {QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(1.0, 1.0, 1.0, 1.0),
                     QPageLayout::Inch),
         {612, 792},
         {0, 0, 612, 792}},
        // A device that cannot print the outer 0.25 inch across and 0.5 inch down.
        {QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(1.0, 1.0, 1.0, 1.0),
                     QPageLayout::Inch, QMarginsF(0.25, 0.5, 0.25, 0.5)),
         {792, 612},
         {18, 36, 756, 540}},
        {QPageLayout(QPageSize(QPageSize::Legal), QPageLayout::Portrait, QMarginsF(0.5, 0.5, 0.5, 0.5),
                     QPageLayout::Inch),
         {612, 1008},
         {0, 0, 612, 1008}},
    };
    for (const auto &c : cases) {
        qprinter.setPageLayout(c.layout);
        const platform::PrintPage page = printer.page();
        EXPECT_EQ(page.paper, c.paper) << c.paper.width();
        EXPECT_EQ(page.printable, c.printable) << c.paper.width();
        EXPECT_EQ(page.printable.topLeft(), platform::getoffsets(printer));
    }
    qprinter.setFullPage(true); // drawing then starts at the paper's corner
    EXPECT_EQ(printer.page().printable, QRectF(0, 0, 612, 1008));
}

TEST(QtPrinterTest, TheApplicationsPrinterTakesThePaperFromTheSharedPageSetup)
{
    QPrinter &shared = platform::sharedPrinter();
    EXPECT_EQ(shared.pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(shared.pageLayout().orientation(), QPageLayout::Portrait);
    // Printing to a file, as it does on a machine without a printer (a print device has hardware margins of its own).
    shared.setOutputFormat(QPrinter::PdfFormat);
    // Its 1-inch margins, or any others chosen in the page setup, do not move the printable area.
    EXPECT_EQ(platform::getoffsets(platform::printer()), QPointF(0, 0));
    const QPageLayout kept = shared.pageLayout();
    shared.setPageLayout(QPageLayout(QPageSize(QPageSize::Legal), QPageLayout::Portrait,
                                     QMarginsF(0.25, 0.5, 0.25, 0.5), QPageLayout::Inch));
    shared.setResolution(600);
    EXPECT_EQ(platform::getoffsets(platform::printer()), QPointF(0, 0));
    EXPECT_EQ(platform::printer().pageWidth(), 5100);
    shared.setPageLayout(kept);
}

TEST(QtPrinterTest, FileNamesMadeOfTitles)
{
    struct Case
    {
        const char *title;
        const char *name;
    };
    for (const Case &c :
         {Case{"Tray/Sack Tags", "Tray-Sack Tags"}, Case{"Container Placard", "Container Placard"},
          Case{"Print Reply Barcode", "Print Reply Barcode"}, Case{R"(a\b:c*d?e"f<g>h|i)", "a-b-c-d-e-f-g-h-i"}})
        EXPECT_EQ(platform::fileNameForTitle(QString::fromUtf8(c.title)), QString::fromUtf8(c.name)) << c.title;
    EXPECT_EQ(platform::copyFileName(QStringLiteral("/x/Tray-Sack Tags.pdf"), 2),
              QStringLiteral("/x/Tray-Sack Tags (2).pdf"));
    EXPECT_EQ(platform::copyFileName(QStringLiteral("/x/tags"), 3), QStringLiteral("/x/tags (3)"));
}

// A copy's file is named as the user typed the first one, with " (N)" before the suffix; a "%" with digits in the
// name is part of the name.
TEST(QtPrinterTest, CopyFileNamesKeepThePercentSigns)
{
    struct Case
    {
        const char *first;
        int copy;
        const char *name;
    };
    for (const Case &c :
         {Case{"/x/Sale 50%2 off.pdf", 2, "/x/Sale 50%2 off (2).pdf"}, Case{"/x/Q%3.pdf", 2, "/x/Q%3 (2).pdf"},
          Case{"/x/100%1 tags.pdf", 3, "/x/100%1 tags (3).pdf"}, Case{"/x/%1%2%3.pdf", 12, "/x/%1%2%3 (12).pdf"},
          Case{"/x/50%/tags%", 2, "/x/50%/tags% (2)"}, Case{"/x/a%L1.b%2.pdf", 4, "/x/a%L1.b%2 (4).pdf"}})
        EXPECT_EQ(platform::copyFileName(QString::fromUtf8(c.first), c.copy), QString::fromUtf8(c.name)) << c.first;
}

// Printing to a PDF file: the dialog proposes the title as a file in the user's documents, every copy is a one-page
// file of its own (none replaces another, nor a file the user already had), the paper stays the page setup's whatever
// the dialog put on the printer, and the next printout proposes its own name beside the last file.
TEST(QtPrinterTest, PrintingToAFileProposesTheTitleAndKeepsEveryCopy)
{
    REQUIRE_TOOL("pdfinfo");
    const testsupport::TempHome home;
    const QString docs = home.documentsDir();
    QFile already(docs + QStringLiteral("Tray-Sack Tags (2).pdf"));
    ASSERT_TRUE(already.open(QIODevice::WriteOnly));
    already.write("kept");
    already.close();

    QPrinter qprinter(QPrinter::HighResolution);
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setResolution(300);
    qprinter.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                       QMarginsF(1.0, 1.0, 1.0, 1.0), QPageLayout::Inch));
    AnsweredPrinter printer(qprinter);
    // The user prints to the file proposed, 2 copies.
    printer.answer = [](QPrinter &dialogs) {
        dialogs.setOutputFormat(QPrinter::PdfFormat);
        dialogs.setCopyCount(2);
        dialogs.setPageSize(QPageSize(QPageSize::A4)); // as Qt's dialog does with a print queue's default paper
        return true;
    };
    platform::PrintJob tags;
    tags.title = QStringLiteral("Tray/Sack Tags");
    tags.drawPage = [](QPainter &canvas) { canvas.fillRect(QRect(100, 100, 300, 50), Qt::black); };
    ASSERT_EQ(platform::runPrintJob(nullptr, tags, printer), platform::PrintOutcome::Printed);
    EXPECT_EQ(printer.proposedDocNames, QStringList{QStringLiteral("Tray-Sack Tags")});
    EXPECT_EQ(printer.proposedFiles, QStringList{docs + QStringLiteral("Tray-Sack Tags.pdf")});

    for (const QString &name : {QStringLiteral("Tray-Sack Tags.pdf"), QStringLiteral("Tray-Sack Tags (3).pdf")}) {
        const QString info = testsupport::run(QStringLiteral("pdfinfo"), {docs + name});
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
            << name.toStdString() << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Tray/Sack Tags\\n"))))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+612 x 792 pts"))))
            << info.toStdString();
    }
    ASSERT_TRUE(already.open(QIODevice::ReadOnly));
    EXPECT_EQ(already.readAll(), QByteArray("kept"));
    EXPECT_FALSE(QFileInfo::exists(docs + QStringLiteral("Tray-Sack Tags (4).pdf")));
    EXPECT_EQ(qprinter.pageLayout().pageSize().id(), QPageSize::Letter);

    printer.answer = [](QPrinter &) { return false; };
    platform::PrintJob placard;
    placard.title = QStringLiteral("Container Placard");
    EXPECT_EQ(platform::runPrintJob(nullptr, placard, printer), platform::PrintOutcome::Cancelled);
    EXPECT_EQ(printer.proposedFiles.last(), docs + QStringLiteral("Container Placard.pdf"));
}

// A page whose PDF is larger than a few pages of the file system: an image of noise, which does not compress.
platform::PrintJob pageOfNoise()
{
    platform::PrintJob job;
    job.title = QStringLiteral("Tray/Sack Tags");
    job.drawPage = [](QPainter &canvas) {
        QImage noise(160, 160, QImage::Format_RGB32);
        quint32 state = 12345;
        for (int y = 0; y < noise.height(); ++y) {
            for (int x = 0; x < noise.width(); ++x) {
                state = state * 1664525u + 1013904223u;
                noise.setPixel(x, y, state >> 8);
            }
        }
        canvas.drawImage(QRect(100, 100, 640, 640), noise);
    };
    return job;
}

// Answers the print dialog as a user printing `copies` copies to the PDF file `path`.
std::function<bool(QPrinter &)> printToFile(const QString &path, int copies)
{
    return [path, copies](QPrinter &dialogs) {
        dialogs.setOutputFormat(QPrinter::PdfFormat);
        dialogs.setOutputFileName(path);
        dialogs.setCopyCount(copies);
        return true;
    };
}

void letterAt300Dpi(QPrinter &qprinter)
{
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setResolution(300);
    qprinter.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                       QMarginsF(1.0, 1.0, 1.0, 1.0), QPageLayout::Inch));
}

QString pdfNotWritten(const QString &path)
{
    return QStringLiteral("The PDF file could not be written to ") + path +
           QStringLiteral(". The disk may be full, or the folder may not take new files. A file of that name that was "
                          "there before is unchanged.");
}

// A PDF file that cannot be written, on a full disk, one with a page of room (too little for the page) or a folder
// that takes no files, is reported as such; nothing is printed and the file the user had under that name is whole,
// no temporary file left beside it.
TEST(QtPrinterTest, PdfFileThatCannotBeWrittenIsReportedAndTheOlderFileStays)
{
    enum class Room { None, OnePage, ReadOnly };
    for (const Room room : {Room::None, Room::OnePage, Room::ReadOnly}) {
        SCOPED_TRACE(int(room));
        TARNWICK_FULL_DISK(disk);
        const QString path = disk.path() + QStringLiteral("/Tags.pdf");
        const QByteArray older("%PDF-1.4 the tags printed last week\n");
        ASSERT_TRUE(testsupport::writeFile(path, older));
        ASSERT_TRUE(disk.fill());
        if (room == Room::OnePage) {
            ASSERT_TRUE(disk.release(4096));
        } else if (room == Room::ReadOnly) {
            ASSERT_TRUE(disk.makeReadOnly());
        }

        QPrinter qprinter(QPrinter::HighResolution);
        letterAt300Dpi(qprinter);
        AnsweredPrinter printer(qprinter);
        printer.answer = printToFile(path, 2);
        testsupport::messages().boxes.clear();
        EXPECT_EQ(platform::runPrintJob(nullptr, pageOfNoise(), printer), platform::PrintOutcome::Failed);
        ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
        EXPECT_EQ(testsupport::messages().boxes[0].kind, platform::MessageKind::Warning);
        EXPECT_EQ(testsupport::messages().boxes[0].text, pdfNotWritten(path));
        EXPECT_EQ(testsupport::readFile(path), older);
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("filler"), QStringLiteral("Tags.pdf")}));
    }
}

// Room for the first copy and not the second: the first is a whole one-page file, the second (numbered past the copy
// file already there, which stays as it was) is reported by its own name and left out.
TEST(QtPrinterTest, CopyFileThatCannotBeWrittenIsReportedByItsName)
{
    REQUIRE_TOOL("pdfinfo");
    // How large the page is as a file.
    qint64 size = 0;
    {
        QTemporaryDir dir;
        QPrinter qprinter(QPrinter::HighResolution);
        letterAt300Dpi(qprinter);
        AnsweredPrinter printer(qprinter);
        printer.answer = printToFile(dir.filePath(QStringLiteral("Tags.pdf")), 1);
        ASSERT_EQ(platform::runPrintJob(nullptr, pageOfNoise(), printer), platform::PrintOutcome::Printed);
        size = QFileInfo(dir.filePath(QStringLiteral("Tags.pdf"))).size();
    }
    ASSERT_GT(size, 3 * 4096);

    TARNWICK_FULL_DISK(disk);
    const QString first = disk.path() + QStringLiteral("/Tags.pdf");
    const QString second = disk.path() + QStringLiteral("/Tags (2).pdf");
    const QByteArray older("%PDF-1.4 the second copy printed last week\n");
    ASSERT_TRUE(testsupport::writeFile(second, older));
    ASSERT_TRUE(disk.fill());
    ASSERT_TRUE(disk.release((size + 4095) / 4096 * 4096 + 4096));

    QPrinter qprinter(QPrinter::HighResolution);
    letterAt300Dpi(qprinter);
    AnsweredPrinter printer(qprinter);
    printer.answer = printToFile(first, 3);
    testsupport::messages().boxes.clear();
    EXPECT_EQ(platform::runPrintJob(nullptr, pageOfNoise(), printer), platform::PrintOutcome::Failed);
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].text, pdfNotWritten(disk.path() + QStringLiteral("/Tags (3).pdf")));

    const QString info = testsupport::run(QStringLiteral("pdfinfo"), {first});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_EQ(QFileInfo(first).size(), size);
    EXPECT_EQ(testsupport::readFile(second), older);
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("filler"), QStringLiteral("Tags (2).pdf"), QStringLiteral("Tags.pdf")}));
}

// A PDF writer offered as the system's one printer, so that Qt's own print dialog runs; it notes the copy count the
// printer holds as each document begins.
class DialogPdfPrinter final : public platform::QtPrinter
{
public:
    explicit DialogPdfPrinter(QPrinter &printer) : QtPrinter(printer) {}
    bool beginDocument() override
    {
        copiesAtBegin.push_back(qprinter().copyCount());
        return QtPrinter::beginDocument();
    }
    std::vector<int> copiesAtBegin;

protected:
    QStringList printerNames() const override { return {QStringLiteral("PDF")}; }
};

// Stands in for the user at Qt's own print dialog once it shows. The user first picks "Print to File (PDF)", the
// last entry of the printer list, so that nothing is ever sent to a print queue the machine has (the dialog starts
// on the system's default queue), then does the rest and confirms; a dialog that does not look as expected is
// cancelled. False until the user has confirmed.
class PrintDialogUser
{
public:
    explicit PrintDialogUser(std::function<void(QPrintDialog &)> rest = {})
    {
        QTimer::singleShot(0, [this, rest] {
            QWidget *modal = QApplication::activeModalWidget();
            auto *dialog = qobject_cast<QPrintDialog *>(modal);
            auto *printers = dialog ? dialog->findChild<QComboBox *>(QStringLiteral("printers")) : nullptr;
            if (!printers || printers->count() == 0 ||
                printers->itemText(printers->count() - 1) != QLatin1String("Print to File (PDF)")) {
                if (modal)
                    modal->close();
                return;
            }
            printers->setCurrentIndex(printers->count() - 1);
            if (rest)
                rest(*dialog);
            m_confirmed = true;
            dialog->accept();
        });
    }
    bool confirmed() const { return m_confirmed; }

private:
    bool m_confirmed = false;
};

// Opens the printer's properties from the print dialog; `answer` is the user there, who confirms them.
void inPrinterProperties(QPrintDialog &dialog, const std::function<void(QComboBox &papers)> &answer)
{
    auto *button = dialog.findChild<QPushButton *>(QStringLiteral("properties"));
    ASSERT_NE(button, nullptr);
    QTimer::singleShot(0, [answer] {
        auto *properties = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        auto *papers = properties ? properties->findChild<QComboBox *>(QStringLiteral("pageSizeCombo")) : nullptr;
        if (papers)
            answer(*papers);
        if (properties)
            properties->accept();
    });
    button->click();
}

QStringList pdfFilesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
}

// Three copies chosen in Qt's print dialog are three documents, each sent with the printer's copy count back at 1:
// left at 3, every one of them would come out three times.
TEST(QtPrinterTest, CopiesChosenInThePrintDialogPrintOnceEach)
{
    QTemporaryDir dir;
    QPrinter qprinter(QPrinter::HighResolution);
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setOutputFileName(dir.filePath(QStringLiteral("copies.pdf")));
    DialogPdfPrinter printer(qprinter);
    const PrintDialogUser user([](QPrintDialog &dialog) {
        if (auto *copies = dialog.findChild<QSpinBox *>(QStringLiteral("copies")))
            copies->setValue(3);
    });
    platform::PrintJob job;
    job.title = QStringLiteral("Tray/Sack Tags");
    job.drawPage = [](QPainter &canvas) { canvas.fillRect(QRect(100, 100, 200, 50), Qt::black); };
    ASSERT_EQ(platform::runPrintJob(nullptr, job, printer), platform::PrintOutcome::Printed);
    ASSERT_TRUE(user.confirmed());
    EXPECT_EQ(printer.copiesAtBegin, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(qprinter.copyCount(), 1);
    EXPECT_EQ(pdfFilesIn(dir.path()),
              (QStringList{QStringLiteral("Tray-Sack Tags (2).pdf"), QStringLiteral("Tray-Sack Tags (3).pdf"),
                           QStringLiteral("Tray-Sack Tags.pdf")}));
}

// Qt's print dialog, printing to a file: the printer's properties open on the page setup's paper, also when the
// printer holds it under the name a print queue gives it ("US Legal"); a paper chosen there is what this printout
// prints on; the next print dialog opens on the page setup's paper again, and prints on it.
TEST(QtPrinterTest, PrintDialogOpensOnThePaperThatPrintsAndPrintsThePaperChosenThere)
{
    REQUIRE_TOOL("pdfinfo");
    const testsupport::TempHome home;
    QPrinter qprinter(QPrinter::HighResolution);
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setResolution(300);
    const QPageSize usLegal(QSize(612, 1008), QStringLiteral("US Legal"));
    ASSERT_EQ(usLegal.id(), QPageSize::Legal);
    qprinter.setPageLayout(
        QPageLayout(usLegal, QPageLayout::Portrait, QMarginsF(1.0, 1.0, 1.0, 1.0), QPageLayout::Inch));
    DialogPdfPrinter printer(qprinter);

    std::vector<QPageSize> shown;
    const auto print = [&](const QString &title, const std::function<void(QPrintDialog &)> &user) {
        const PrintDialogUser answer(user);
        platform::PrintJob job;
        job.title = title;
        job.drawPage = [](QPainter &canvas) { canvas.fillRect(QRect(100, 100, 200, 50), Qt::black); };
        EXPECT_EQ(platform::runPrintJob(nullptr, job, printer), platform::PrintOutcome::Printed) << title.toStdString();
        EXPECT_TRUE(answer.confirmed()) << title.toStdString();
        const QString info =
            testsupport::run(QStringLiteral("pdfinfo"), {home.documentsDir() + title + QStringLiteral(".pdf")});
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+(\\d+ x \\d+) pts")).match(info);
        return size.captured(1);
    };
    const auto chooseExecutive = [&](QPrintDialog &dialog) {
        inPrinterProperties(dialog, [&](QComboBox &papers) {
            shown.push_back(papers.currentData().value<QPageSize>());
            for (int i = 0; i < papers.count(); ++i) {
                if (papers.itemData(i).value<QPageSize>().id() == QPageSize::Executive)
                    papers.setCurrentIndex(i);
            }
        });
    };
    // Executive as Qt lists it, 7.5 by 10 inches.
    EXPECT_EQ(print(QStringLiteral("Tags 1"), chooseExecutive), QStringLiteral("540 x 720"));
    EXPECT_EQ(print(QStringLiteral("Tags 2"),
                    [&](QPrintDialog &dialog) {
                        inPrinterProperties(dialog, [&](QComboBox &papers) {
                            shown.push_back(papers.currentData().value<QPageSize>());
                        });
                    }),
              QStringLiteral("612 x 1008"));
    // Not looked at, the properties hold the page setup's paper too.
    EXPECT_EQ(print(QStringLiteral("Tags 3"), {}), QStringLiteral("612 x 1008"));

    ASSERT_EQ(shown.size(), 2u);
    for (const QPageSize &paper : shown)
        EXPECT_TRUE(paper.isEquivalentTo(QPageSize(QPageSize::Legal))) << paper.name().toStdString();
    EXPECT_TRUE(qprinter.pageLayout().pageSize().isEquivalentTo(QPageSize(QPageSize::Legal)));

    // Executive once more, and then Page Setup puts Letter on the printer: the next printout is on Letter.
    EXPECT_EQ(print(QStringLiteral("Tags 4"), chooseExecutive), QStringLiteral("540 x 720"));
    qprinter.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                       QMarginsF(1.0, 1.0, 1.0, 1.0), QPageLayout::Inch));
    EXPECT_EQ(print(QStringLiteral("Tags 5"), {}), QStringLiteral("612 x 792"));

    // Executive once more, and then Page Setup puts that same paper on the printer: every later printout is on it.
    EXPECT_EQ(print(QStringLiteral("Tags 6"), chooseExecutive), QStringLiteral("540 x 720"));
    qprinter.setPageLayout(QPageLayout(QPageSize(QPageSize::Executive), QPageLayout::Portrait,
                                       QMarginsF(1.0, 1.0, 1.0, 1.0), QPageLayout::Inch));
    EXPECT_EQ(print(QStringLiteral("Tags 7"), {}), QStringLiteral("540 x 720"));
    EXPECT_EQ(print(QStringLiteral("Tags 8"), {}), QStringLiteral("540 x 720"));
}

// A paper chosen in the printer's properties that the printout refuses leaves the printer as a cancelled dialog
// does: on the page setup's paper, which Page Setup then opens on and the next printout prints on.
TEST(QtPrinterTest, PaperChosenInTheDialogAndRefusedLeavesThePageSetups)
{
    const testsupport::TempHome home;
    QPrinter qprinter(QPrinter::HighResolution);
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setResolution(300);
    const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(1.0, 1.0, 1.0, 1.0),
                             QPageLayout::Inch);
    qprinter.setPageLayout(letter);
    DialogPdfPrinter printer(qprinter);
    std::vector<QSizeF> judged;
    platform::PrintJob job;
    job.title = QStringLiteral("Tray/Sack Tags");
    job.pageProblem = [&](const platform::PrintPage &page) {
        judged.push_back(page.paper);
        return page.paper.width() > page.paper.height() ? QStringLiteral("Not across.") : QString();
    };
    job.drawPage = [](QPainter &canvas) { canvas.fillRect(QRect(100, 100, 200, 50), Qt::black); };
    testsupport::messages().boxes.clear();
    {
        const PrintDialogUser user([](QPrintDialog &dialog) {
            inPrinterProperties(dialog, [](QComboBox &papers) {
                if (auto *across = papers.window()->findChild<QRadioButton *>(QStringLiteral("landscape")))
                    across->click();
            });
        });
        EXPECT_EQ(platform::runPrintJob(nullptr, job, printer), platform::PrintOutcome::DoesNotFit);
        EXPECT_TRUE(user.confirmed());
    }
    ASSERT_EQ(judged.size(), 1u);
    EXPECT_EQ(judged[0], QSizeF(792, 612));
    EXPECT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_TRUE(qprinter.pageLayout().pageSize().isEquivalentTo(letter.pageSize()));
    EXPECT_EQ(qprinter.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_TRUE(pdfFilesIn(home.documentsDir()).isEmpty());
}

// A machine without a print queue: the dialog does not run and reports that there is no printer.
class NoQueuePrinter final : public platform::QtPrinter
{
public:
    explicit NoQueuePrinter(QPrinter &printer) : QtPrinter(printer) {}
    int dialogsRun = 0;

protected:
    QStringList printerNames() const override { return {}; }
    bool execPrintDialog(QPrintDialog &) override
    {
        ++dialogsRun;
        return true;
    }
};

TEST(QtPrinterTest, DialogReportsNoPrinterOnAMachineWithout)
{
    QPrinter qprinter(QPrinter::HighResolution);
    NoQueuePrinter printer(qprinter);
    const auto answer = printer.runPrintDialog(nullptr, {});
    EXPECT_EQ(answer.outcome, platform::PrintDialogResult::Outcome::NoPrinter);
    EXPECT_EQ(answer.copies, 0);
    EXPECT_EQ(printer.dialogsRun, 0);
}

} // namespace
