#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString helpFolder()
{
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
    static const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)\""));
    for (const QString &page : pages) {
        const QString text = QString::fromUtf8(testsupport::readFile(helpFolder() + page));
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
