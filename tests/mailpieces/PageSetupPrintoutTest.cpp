#include "mailpieces/TagPrintout.h"

#include "platform/PrintJob.h"
#include "platform/PrintSettings.h"
#include "platform/PrintingHelpers.h"
#include "platform/QtPrinter.h"
#include "support/BarcodeScan.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <vector>

#include <gtest/gtest.h>

namespace {

// The application's printer with its print dialog confirmed for one copy into the given file.
class ConfirmingPrinter final : public platform::QtPrinter
{
public:
    ConfirmingPrinter(QPrinter &printer, const QString &file) : QtPrinter(printer), m_file(file) {}

protected:
    QStringList printerNames() const override { return {QStringLiteral("PDF")}; }
    bool execPrintDialog(QPrintDialog &dialog) override
    {
        dialog.printer()->setOutputFileName(m_file);
        return true;
    }

private:
    QString m_file;
};

mailpieces::TagSheet firstTagOnly()
{
    mailpieces::TrayTag tag;
    tag.prints = true;
    tag.destinationName = QStringLiteral("SPRINGFIELD IL");
    tag.zip = QStringLiteral("62704");
    tag.contentLine = QStringLiteral("STD LTR 5D BC");
    tag.sideText = QStringLiteral("AUTO");
    tag.trayData = QStringLiteral("627045421123456000000421");
    tag.humanReadable = QStringLiteral("627045421 123456 000000421");
    mailpieces::TagSheet sheet;
    sheet.faces[0] = tag;
    sheet.companyName = QStringLiteral("ACME LETTERSHOP");
    sheet.cityState = QStringLiteral("HUB IL");
    sheet.mailerId = QStringLiteral("123456");
    sheet.cuttingBox = true;
    return sheet;
}

// Page Setup opens on Letter with 1-inch margins; the user picks US Legal with half-inch margins on a paper whose
// printable area begins 0.25 inch across and 0.5 inch down. The dialog opens on that choice again, a change cancelled
// there is forgotten, and the next printout is a Legal page whose tags stand where they belong on the paper: the
// printout reads the printable area's offset of the layout chosen and subtracts it.
TEST(PageSetupPrintoutTest, TheLayoutChosenInPageSetupIsWhatThePrintoutPrintsOn)
{
    for (const char *tool : {"pdfinfo", "pdftoppm"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            TARNWICK_SKIP_WITHOUT_TOOL(std::string(tool) + " is missing (poppler-utils)");
    }
    QPrinter &shared = platform::sharedPrinter();
    shared.setOutputFormat(QPrinter::PdfFormat); // printing to a file, as the print dialog can choose
    shared.setResolution(300);

    std::vector<QPageLayout> opened;
    const QPageLayout legal(QPageSize(QPageSize::Legal), QPageLayout::Portrait, QMarginsF(0.5, 0.5, 0.5, 0.5),
                            QPageLayout::Inch, QMarginsF(0.25, 0.5, 0.25, 0.5));
    platform::setPageSetupDialogRun([&](QPrinter &printer, QWidget *) {
        opened.push_back(printer.pageLayout());
        printer.setPageLayout(legal);
        return true;
    });
    platform::showPageSetup(nullptr);
    platform::setPageSetupDialogRun([&](QPrinter &printer, QWidget *) {
        opened.push_back(printer.pageLayout());
        printer.setPageSize(QPageSize(QPageSize::A4));
        return false;
    });
    platform::showPageSetup(nullptr);
    platform::setPageSetupDialogRun({});

    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(opened[0].orientation(), QPageLayout::Portrait);
    EXPECT_EQ(opened[0].margins(QPageLayout::Inch), QMarginsF(1.0, 1.0, 1.0, 1.0));
    EXPECT_EQ(opened[1].pageSize().id(), QPageSize::Legal);
    EXPECT_EQ(opened[1].margins(QPageLayout::Inch), QMarginsF(0.5, 0.5, 0.5, 0.5));
    EXPECT_EQ(platform::pageSetupLayout().pageSize().id(), QPageSize::Legal);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tags.pdf"));
    ConfirmingPrinter printer(shared, pdf);
    EXPECT_EQ(platform::getoffsets(printer), QPointF(18, 36));
    const mailpieces::TagSheet sheet = firstTagOnly();
    platform::PrintJob job;
    job.title = QStringLiteral("Tray/Sack Tags");
    job.drawPage = [&](QPainter &canvas) {
        mailpieces::drawTagPage(canvas, sheet, platform::dotsPerPointX(), platform::dotsPerPointY(),
                                platform::getoffsets(printer));
    };
    ASSERT_EQ(platform::runPrintJob(nullptr, job, printer), platform::PrintOutcome::Printed);

    const QString info = testsupport::run(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+612 x 1008 pts"))))
        << info.toStdString();
    const QImage page = testsupport::renderPdfPage(pdf, 1, 300);
    ASSERT_EQ(page.size(), QSize(2550, 4200)); // 8.5 by 14 inches at 300 dpi
    // Tag 1's cutting box, 4 pt left of the tag's edge at 58 pt and at the grid's top at 36 pt: 54 by 36 pt on the
    // paper, 225 by 150 dots.
    const QRect ink = testsupport::inkOf(page);
    EXPECT_NEAR(ink.left(), 225, 1);
    EXPECT_NEAR(ink.top(), 150, 1);
}

} // namespace
