/*
 * Drives runPrintJob against a ScriptedPrinter that answers the print dialog from a script and
 * records dialog requests, resolution choices and finished documents. Each test scripts the
 * dialog's outcome and copy count, then checks the returned PrintOutcome, the messages captured by
 * the test message sink, and the order in which the job's hooks ran. The hooks tell copies apart
 * by counting documents already finished, so "draw 2" means one copy was done. Together the tests
 * pin down that warnings come before the undo hook and that the wait cursor is removed after
 * printing, failing or throwing.
 */
#include "platform/PrintJob.h"

#include "platform/PrintingHelpers.h"
#include "support/ScriptedPrinter.h"

#include "support/TestSupport.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using Outcome = platform::PrintDialogResult::Outcome;

const QString NoPrinterWarning = QStringLiteral(
    "Sorry, no printer is selected as default. Please set a default printer in your system preferences and try again.");

// A printer at 600 dpi and a job that records what happens in which order and draws a square 1 inch from the corner.
class PrintJobTest : public testing::Test
{
protected:
    // The shared message log outlives each test, so it must be cleared here. One listed resolution
    // of 600 by 600 dpi puts the square drawn at (600, 600) exactly 1 inch from the corner.
    void SetUp() override
    {
        testsupport::messages().boxes.clear();
        m_printer.listed = {{600, 600}};
        m_job.title = QStringLiteral("Tray/Sack Tags");
        m_job.beforeFirstCopy = [this] { m_events << QStringLiteral("before"); };
        // documents.size() + 1 is the number of the copy whose document is still open when the
        // hook runs.
        m_job.afterEachCopy = [this] { m_events << QStringLiteral("after %1").arg(m_printer.documents.size() + 1); };
        m_job.drawPage = [this](QPainter &canvas) {
            m_events << QStringLiteral("draw %1").arg(m_printer.documents.size() + 1);
            // Recorded during drawing, so the test can check that the wait cursor is up then,
            // separately from its being gone afterwards.
            m_busyWhileDrawing =
                QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
            canvas.fillRect(QRect(600, 600, 60, 60), Qt::black);
        };
    }

    platform::PrintOutcome run() { return platform::runPrintJob(nullptr, m_job, m_printer); }

    testsupport::ScriptedPrinter m_printer;
    platform::PrintJob m_job;
    QStringList m_events;
    bool m_busyWhileDrawing = false;
};

TEST_F(PrintJobTest, NoPrinterWarnsAndPrintsNothing)
{
    // NoPrinter comes from the dialog step itself, so the job stops before a resolution is chosen
    // or any hook is called.
    m_printer.dialogAnswers = {{Outcome::NoPrinter, 0}};
    EXPECT_EQ(run(), platform::PrintOutcome::NoPrinter);

    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(testsupport::messages().boxes[0].text, NoPrinterWarning);
    EXPECT_TRUE(m_printer.documents.empty());
    EXPECT_TRUE(m_printer.selectionRequests.empty()); // no resolution chosen either
    EXPECT_TRUE(m_events.isEmpty());
}

TEST_F(PrintJobTest, CancelledPrintsNothingAndSaysNothing)
{
    m_printer.dialogAnswers = {{Outcome::Cancelled, 0}};
    EXPECT_EQ(run(), platform::PrintOutcome::Cancelled);
    EXPECT_TRUE(testsupport::messages().boxes.empty());
    EXPECT_TRUE(m_printer.documents.empty());
    EXPECT_TRUE(m_printer.selectionRequests.empty());
    EXPECT_TRUE(m_events.isEmpty());
}

TEST_F(PrintJobTest, EachCopyIsADocumentOfOnePageUnderTheTitle)
{
    // Three copies are confirmed, yet the dialog was asked for pages 1 to 1 and one copy; the
    // copies come from the job making separate documents.
    m_printer.dialogAnswers = {{Outcome::Confirmed, 3}};
    EXPECT_EQ(run(), platform::PrintOutcome::Printed);

    ASSERT_EQ(m_printer.dialogRequests.size(), 1u);
    EXPECT_EQ(m_printer.dialogRequests[0].fromPage, 1);
    EXPECT_EQ(m_printer.dialogRequests[0].toPage, 1);
    EXPECT_EQ(m_printer.dialogRequests[0].copies, 1);
    EXPECT_EQ(m_printer.selectionRequests.size(), 1u); // the resolution is chosen once for all copies
    // 600 dpi divided by 72 points per inch gives about 8.33 device dots per point.
    EXPECT_FLOAT_EQ(platform::dotsPerPointX(), 600 / 72.0f);

    ASSERT_EQ(m_printer.documents.size(), 3u);
    for (const auto &document : m_printer.documents) {
        EXPECT_EQ(document.title, QStringLiteral("Tray/Sack Tags"));
        // Letter paper inside 1-inch margins at 600 dpi.
        EXPECT_EQ(document.page.size(), QSize(3900, 5400));
        // Pixel 630 lies inside the square, which covers 600 to 659; 599 is just outside it, so
        // the page is drawn one dot per pixel with no offset.
        EXPECT_EQ(qGray(document.page.pixel(630, 630)), 0);
        EXPECT_EQ(qGray(document.page.pixel(599, 630)), 255);
    }
    // The hook after a copy runs while that copy's document is still open.
    EXPECT_EQ(m_events, QStringList({QStringLiteral("before"), QStringLiteral("draw 1"), QStringLiteral("after 1"),
                                     QStringLiteral("draw 2"), QStringLiteral("after 2"), QStringLiteral("draw 3"),
                                     QStringLiteral("after 3")}));
    EXPECT_TRUE(m_busyWhileDrawing);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(testsupport::messages().boxes.empty());
}

TEST_F(PrintJobTest, CopiesCanGoToPdfFilesOneEach)
{
    QTemporaryDir folder;
    m_printer.pdfFolder = folder.path();
    m_printer.dialogAnswers = {{Outcome::Confirmed, 2}};
    EXPECT_EQ(run(), platform::PrintOutcome::Printed);
    ASSERT_EQ(m_printer.documents.size(), 2u);
    EXPECT_NE(m_printer.documents[0].pdfPath, m_printer.documents[1].pdfPath);
    for (const auto &document : m_printer.documents)
        EXPECT_TRUE(testsupport::readFile(document.pdfPath).startsWith("%PDF")) << document.pdfPath.toStdString();
}

// The page is judged once the dialog is confirmed, on the paper and printable area the printer then holds; a page
// that does not hold the printout is warned of with the job's own message, and nothing is printed, saved or chosen.
TEST_F(PrintJobTest, PageThatDoesNotHoldThePrintoutPrintsNothing)
{
    // pageProblem receives each PrintPage; it returns an empty string when the page holds the
    // printout and a message otherwise.
    std::vector<platform::PrintPage> judged;
    m_job.pageProblem = [&](const platform::PrintPage &page) {
        judged.push_back(page);
        m_events << QStringLiteral("page");
        return page.paper.height() < 792 ? QStringLiteral("Too short.") : QString();
    };
    // Landscape Letter is 792 by 612 points, and 612 is less than 792, so the check fails. Margins
    // of 0.25 and 0.5 inch become 18 and 36 points, which leaves a printable area of 756 by 540.
    m_printer.layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                   QMarginsF(0.25, 0.5, 0.25, 0.5), QPageLayout::Inch);
    m_printer.dialogAnswers = {{Outcome::Confirmed, 2}};
    EXPECT_EQ(run(), platform::PrintOutcome::DoesNotFit);
    ASSERT_EQ(judged.size(), 1u);
    EXPECT_EQ(judged[0].paper, QSizeF(792, 612));
    EXPECT_EQ(judged[0].printable, QRectF(18, 36, 756, 540));
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(testsupport::messages().boxes[0].text, QStringLiteral("Too short."));
    EXPECT_TRUE(m_printer.documents.empty());
    EXPECT_TRUE(m_printer.selectionRequests.empty());
    EXPECT_EQ(m_events, QStringList{QStringLiteral("page")}); // no "before": nothing saved
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Cancelled, the page is not judged; on a page that holds it, the job prints as ever.
    m_printer.dialogAnswers = {{Outcome::Cancelled, 0}};
    EXPECT_EQ(run(), platform::PrintOutcome::Cancelled);
    EXPECT_EQ(judged.size(), 1u);
    testsupport::messages().boxes.clear();
    m_events.clear();
    // Portrait makes the paper 792 points high, which passes; the same job then prints normally,
    // with the page check before the before hook.
    m_printer.layout.setOrientation(QPageLayout::Portrait);
    m_printer.dialogAnswers = {{Outcome::Confirmed, 1}};
    EXPECT_EQ(run(), platform::PrintOutcome::Printed);
    EXPECT_EQ(m_events, QStringList({QStringLiteral("page"), QStringLiteral("before"), QStringLiteral("draw 1"),
                                     QStringLiteral("after 1")}));
    EXPECT_TRUE(testsupport::messages().boxes.empty());
    EXPECT_EQ(m_printer.documents.size(), 1u);
}

TEST_F(PrintJobTest, RefusedDocumentWarnsAndGivesTheCursorBack)
{
    m_printer.dialogAnswers = {{Outcome::Confirmed, 2}};
    m_printer.refuseDocuments = true;
    EXPECT_EQ(run(), platform::PrintOutcome::Failed);

    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].text,
              QStringLiteral("The printer did not accept the document. Please check the printer and try again."));
    EXPECT_TRUE(m_printer.documents.empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A job that fails before any copy was sent (the first document refused, or not written) undoes what it changed, after
// the warning; one that fails after a copy was sent keeps it, as that copy printed.
TEST_F(PrintJobTest, FailureBeforeAnyCopyWasSentUndoesTheJob)
{
    // The three failure points: the first document refused at its start, the first document
    // failing at its end, and the second failing at its end after one copy was sent.
    enum class Fails { AtFirstBegin, AtFirstEnd, AtSecondEnd };
    const struct
    {
        Fails fails;
        std::size_t sent;
        QStringList events;
    } cases[] = {
        {Fails::AtFirstBegin, 0, {QStringLiteral("before"), QStringLiteral("warned, undo")}},
        {Fails::AtFirstEnd, 0,
         {QStringLiteral("before"), QStringLiteral("draw 1"), QStringLiteral("after 1"), QStringLiteral("warned, undo")}},
        {Fails::AtSecondEnd, 1,
         {QStringLiteral("before"), QStringLiteral("draw 1"), QStringLiteral("after 1"), QStringLiteral("draw 2"),
          QStringLiteral("after 2")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.fails));
        testsupport::ScriptedPrinter printer;
        printer.listed = {{600, 600}};
        printer.dialogAnswers = {{Outcome::Confirmed, 3}};
        printer.refuseDocuments = c.fails == Fails::AtFirstBegin;
        printer.failEnds = c.fails == Fails::AtFirstEnd;
        testsupport::messages().boxes.clear();
        m_events.clear();
        m_job.afterEachCopy = [&] {
            m_events << QStringLiteral("after %1").arg(printer.documents.size() + 1);
            // failEnds is switched on from inside the hook while the second copy's document is
            // open, so only that copy's end fails.
            printer.failEnds = printer.failEnds || (c.fails == Fails::AtSecondEnd && printer.documents.size() == 1);
        };
        m_job.drawPage = [&](QPainter &) { m_events << QStringLiteral("draw %1").arg(printer.documents.size() + 1); };
        // Records whether the warning was already shown when the undo hook runs, which proves that
        // the warning comes first.
        m_job.afterNothingSent = [this] {
            m_events << (testsupport::messages().boxes.size() == 1 ? QStringLiteral("warned, undo")
                                                                   : QStringLiteral("undo"));
        };
        EXPECT_EQ(platform::runPrintJob(nullptr, m_job, printer), platform::PrintOutcome::Failed);
        EXPECT_EQ(m_events, c.events);
        EXPECT_EQ(printer.documents.size(), c.sent);
        ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
        EXPECT_EQ(testsupport::messages().boxes[0].text,
                  QStringLiteral("The printer did not accept the document. Please check the printer and try again."));
    }
}

TEST_F(PrintJobTest, FailureWhileDrawingThrowsTheDocumentAwayAndGivesTheCursorBack)
{
    m_printer.dialogAnswers = {{Outcome::Confirmed, 3}};
    // The throw happens while the second document is open. The exception reaches the caller, that
    // document is aborted rather than finished, and the wait cursor is still removed.
    m_job.afterEachCopy = [this] {
        if (m_printer.documents.size() == 1)
            throw std::runtime_error("settings could not be saved");
    };
    EXPECT_THROW(run(), std::runtime_error);
    EXPECT_EQ(m_printer.documents.size(), 1u);
    EXPECT_EQ(m_printer.abortedDocuments, 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
