// Telling whether two paths lead to one file, as the guards against writing over a file still needed use it.
#include "platform/SystemInfo.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(SameFile, OneFileWhateverPathLeadsToIt)
{
    testsupport::TempHome home;
    const QString folder = home.documentsDir();
    ASSERT_TRUE(testsupport::writeFile(folder + QStringLiteral("list.txt"), "a\n"));
    ASSERT_TRUE(testsupport::writeFile(folder + QStringLiteral("other.txt"), "a\n"));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("list.txt"), folder + QStringLiteral("link.txt")));
    const struct
    {
        const char *a;
        const char *b;
        bool same;
    } cases[] = {
        {"list.txt", "list.txt", true},
        {"list.txt", "./list.txt", true},
        {"list.txt", "link.txt", true},
        {"list.txt", "other.txt", false}, // the same contents, another file
        {"list.txt", "missing.txt", false},
        {"missing.txt", "missing.txt", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::sameFile(folder + QString::fromLatin1(c.a), folder + QString::fromLatin1(c.b)), c.same)
            << c.a << " and " << c.b;
    EXPECT_FALSE(platform::sameFile(QString(), folder + QStringLiteral("list.txt")));
}
