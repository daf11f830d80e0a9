#include "mailpieces/TagPrintout.h"

#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "mailpieces/PlacardPrintout.h"
#include "mailpieces/PlacardRules.h"
#include "mailpieces/TagsRules.h"

#include "platform/PrintJob.h"
#include "platform/PrintSettings.h"
#include "platform/PrintingHelpers.h"
#include "platform/QtPrinter.h"
#include "support/BarcodeScan.h"
#include "support/TestSupport.h"

#include <QFile>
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

// Page Setup on Letter in landscape, printing through Qt's printer into a PDF file: the page of tags is refused once
// the print dialog is confirmed, with a message naming the page and what tags need, and no file is written. A placard
// of six mailer-area lines fits that page and prints whole: its last line ends above 8 inches (576 pt) and its
// container barcode scans. With seven lines it is refused as well.
TEST(PageSetupPrintoutTest, LetterLandscapeRefusesTagsAndHoldsASixLinePlacard)
{
    TARNWICK_REQUIRE_PDFTOPPM();
    QPrinter &shared = platform::sharedPrinter();
    shared.setOutputFormat(QPrinter::PdfFormat);
    shared.setResolution(300);
    const QPageLayout kept = platform::pageSetupLayout();
    platform::setPageSetupLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                             QMarginsF(1.0, 1.0, 1.0, 1.0), QPageLayout::Inch));
    testsupport::messages().boxes.clear();
    QTemporaryDir dir;

    const QString tagsPdf = dir.filePath(QStringLiteral("tags.pdf"));
    ConfirmingPrinter tagsPrinter(shared, tagsPdf);
    const mailpieces::TagSheet sheet = firstTagOnly();
    platform::PrintJob tags;
    tags.title = QStringLiteral("Tray/Sack Tags");
    tags.pageProblem = [](const platform::PrintPage &page) { return mailpieces::TagsRules::pageProblem(page); };
    tags.drawPage = [&](QPainter &canvas) {
        mailpieces::drawTagPage(canvas, sheet, platform::dotsPerPointX(), platform::dotsPerPointY(),
                                platform::getoffsets(tagsPrinter));
    };
    EXPECT_EQ(platform::runPrintJob(nullptr, tags, tagsPrinter), platform::PrintOutcome::DoesNotFit);
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].text,
              QStringLiteral("The tags do not fit on the page in use, which is 11 by 8.5 inches. Tags need a portrait "
                             "page of at least 8.25 by 11 inches, such as Letter or A4. Please choose one in Page "
                             "Setup or in the print dialog."));
    EXPECT_FALSE(QFile::exists(tagsPdf));

    engine::SettingsStore prefs{QStringList(engine::prefsMinLines, QString())};
    prefs.setLine(engine::prefMailCategory, QStringLiteral("101"));
    prefs.setLine(engine::prefOriginName, QStringLiteral("ACME LETTERSHOP"));
    prefs.setLine(engine::prefOriginCitystate, QStringLiteral("HUB IL"));
    prefs.setLine(engine::prefMailerID, QStringLiteral("123456"));
    mailpieces::PlacardRules rules;
    rules.show(prefs, 101);
    rules.setDestination(QStringLiteral("SOUTH SAN FRANCISCO CA 94080"));
    rules.selectSortLevel(QStringLiteral("SCF"));
    rules.setContainerID(QStringLiteral("1"));
    for (const int lines : {7, 6}) {
        QStringList memo;
        for (int i = 1; i <= lines; ++i)
            memo << QStringLiteral("PALLET %1 OF 6 gjpqy").arg(i);
        rules.setMemoLines(memo);
        testsupport::messages().boxes.clear();
        const QString pdf = dir.filePath(QStringLiteral("placard%1.pdf").arg(lines));
        ConfirmingPrinter printer(shared, pdf);
        platform::PrintJob placard;
        placard.title = QStringLiteral("Container Placard");
        placard.pageProblem = [&](const platform::PrintPage &page) { return rules.pageProblem(prefs, page); };
        placard.drawPage = [&](QPainter &canvas) {
            mailpieces::drawPlacardPage(canvas, rules.placard(prefs), platform::dotsPerPointX(),
                                        platform::dotsPerPointY(), platform::getoffsets(printer));
        };
        const platform::PrintOutcome outcome = platform::runPrintJob(nullptr, placard, printer);
        if (lines == 7) {
            EXPECT_EQ(outcome, platform::PrintOutcome::DoesNotFit);
            ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
            EXPECT_EQ(testsupport::messages().boxes[0].text,
                      QStringLiteral("On the page in use, which is 11 by 8.5 inches, the mailer area of the placard "
                                     "has room for 6 lines. Please shorten it to at most 6 lines, or choose a larger "
                                     "page in Page Setup or in the print dialog."));
            EXPECT_FALSE(QFile::exists(pdf));
            continue;
        }
        ASSERT_EQ(outcome, platform::PrintOutcome::Printed);
        EXPECT_TRUE(testsupport::messages().boxes.empty());
        const QImage page = testsupport::renderPdfPage(pdf, 1, 300);
        ASSERT_EQ(page.size(), QSize(3300, 2550));
        if (qEnvironmentVariableIsSet("TARNWICK_KEEP_PAGES"))
            page.save(qEnvironmentVariable("TARNWICK_KEEP_PAGES") + QStringLiteral("/placard-landscape.png"));
        // The name, set smaller, from 1 inch to no further than 7.5 inches; the last line above 8 inches, below
        // 396 + 5 x 28 pt (its top) plus its capitals.
        const QRect ink = testsupport::inkOf(page);
        EXPECT_GE(ink.left(), 300 - 2);
        EXPECT_LE(ink.right(), 7.5 * 300);
        EXPECT_LE(ink.bottom(), 8 * 300);
        EXPECT_GT(ink.bottom(), (396 + 5 * 28 + 23) * 300 / 72);
        const testsupport::ScanResult scan =
            testsupport::scanBarcode(page, QRect(0, 130 * 300 / 72, 2550, 130 * 300 / 72));
        ASSERT_TRUE(scan.found);
        EXPECT_EQ(scan.text, QStringLiteral("99M123456000000000001"));
    }
    platform::setPageSetupLayout(kept);
}

} // namespace
