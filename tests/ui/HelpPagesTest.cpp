/*
 * Checks the bundled help pages. Each listed page must exist, be a whole HTML document and link
 * only to pages that exist. Showing a help or web page must hand the full address to the installed
 * opener and raise one warning box per request, but only when the opener declines.
 */
#include "ui/HelpPages.h"
#include "engine/AppGlobals.h"
#include "platform/Messages.h"
#include "platform/UrlOpener.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString helpFolder()
{
    // The folder is found relative to the test data folder, two levels up. It ends with a slash so
    // page names can be appended.
    return testsupport::testDataPath(QStringLiteral("../../resources/help/"));
}

} // namespace

// Every page the menus and dialogs open comes with the application, and the pages' links between each
// other lead to pages that exist.
TEST(HelpPages, EveryPageExistsAndEveryLocalLinkResolves)
{
    const QStringList pages{QStringLiteral("contents.html"),   QStringLiteral("ascii.html"),
                            QStringLiteral("dbase.html"),      QStringLiteral("excel.html"),
                            QStringLiteral("fmp.html"),        QStringLiteral("imbsetup.html"),
                            QStringLiteral("fields.html"),     QStringLiteral("reply.html"),
                            QStringLiteral("createtags.html"), QStringLiteral("createplacards.html")};
    // The capture excludes '"', '#' and ':'. Links with a scheme are therefore skipped, and so is
    // any link with a fragment, since the match must reach the closing quote. Only plain relative
    // file links are checked.
    static const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)\""));
    for (const QString &page : pages) {
        const QString text = QString::fromUtf8(testsupport::readFile(helpFolder() + page));
        // ASSERT ends the test at the first missing or empty page, whose other checks would only
        // add noise.
        ASSERT_FALSE(text.isEmpty()) << page.toStdString();
        EXPECT_TRUE(text.startsWith(QStringLiteral("<!DOCTYPE html>"))) << page.toStdString();
        EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("</html>"))) << page.toStdString();
        for (auto it = link.globalMatch(text); it.hasNext();) {
            const QString target = it.next().captured(1);
            EXPECT_TRUE(QFileInfo(helpFolder() + target).isFile())
                << page.toStdString() << " links to " << target.toStdString();
        }
    }
}

// With no program to show a page, the user is told and given the address to open by hand; with one, nothing
// is said.
TEST(HelpPages, APageNoProgramCanShowIsReported)
{
    // The opener is static so it outlives the test; it stays installed, and the global pointer
    // never refers to a destroyed object.
    static testsupport::RecordingUrlOpener opener; // stays installed: later tests must not reach a real browser
    opener.opened.clear();
    opener.accepts = true;
    platform::setUrlOpener(&opener);
    const QString oldHelpDir = engine::helpDir;
    // A fixed help folder makes the expected addresses and message texts exact.
    engine::helpDir = QStringLiteral("/Applications/Tarnwick.app/Contents/Resources/help/");
    // The shared recorder still holds boxes from earlier tests, so it is emptied before counting.
    testsupport::messages().boxes.clear();

    ui::helpReader(QStringLiteral("ascii.html"));
    ui::openMakerPage(ui::onlineHelpPath());
    EXPECT_EQ(opener.opened, (QStringList{engine::helpDir + QStringLiteral("ascii.html"),
                                          QStringLiteral("https://www.velloran.com/vlhelp.html")}));
    EXPECT_TRUE(testsupport::messages().boxes.empty());

    // With accepts false every open reports failure, so the two requests below yield exactly two
    // warning boxes, in call order.
    opener.accepts = false;
    ui::helpReader(QStringLiteral("ascii.html"));
    ui::openMakerPage(ui::bulkmail101Path());
    const auto &boxes = testsupport::messages().boxes;
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto &box : boxes)
        EXPECT_EQ(box.kind, platform::MessageKind::Warning);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Sorry, Tarnwick could not open the help page ascii.html: no program on "
                                            "this computer could show it.\r\rYou can open it yourself in a web "
                                            "browser: /Applications/Tarnwick.app/Contents/Resources/help/ascii.html"));
    EXPECT_EQ(boxes[1].text, QStringLiteral("Sorry, Tarnwick could not open the web page: no program on this computer "
                                            "could show it.\r\rYou can open it yourself in a web browser: "
                                            "https://www.velloran.com/bulkmail101/presort.html"));

    // The folder and the accepting opener are put back for the tests that follow.
    engine::helpDir = oldHelpDir;
    opener.accepts = true;
}
