/*
 * Tests three small platform queries: readPlistString pulling one string value out of a
 * property-list file, the shape of osDescription, and secondArgument reading from an overridable
 * argument list. Plists are written into a temporary directory behind a shared XML header, so each
 * case controls the exact bytes on disk.
 */
#include "platform/BundleInfo.h"
#include "platform/CommandLine.h"
#include "platform/OsDescription.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString writePlist(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir.filePath(name);
    testsupport::writeFile(path, body);
    return path;
}

// Only the prolog and the opening plist tag; each test appends its own dict, and the broken case
// leaves it unterminated.
const QByteArray header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n";

} // namespace

TEST(BundleInfo, ReadsAStringOfTheTopLevelDictionary)
{
    QTemporaryDir dir;
    // The same key sits first inside a nested dict, so the expected value shows that only a
    // top-level key is matched; the UTF-8 escape must come back as the single QChar the
    // expectation builds.
    const QString path = writePlist(
        dir, QStringLiteral("Info.plist"),
        header +
            "<dict>\n<key>CFBundleName</key><string>Tarnwick</string>\n"
            "<key>Nested</key><dict><key>NSHumanReadableCopyright</key><string>inner</string></dict>\n"
            "<key>NSHumanReadableCopyright</key>\n<string>Tarnwick 4.1.2, \xC2\xA9 2018 Velloran. Build 77</string>\n"
            "</dict>\n</plist>\n");
    bool ok = false;
    EXPECT_EQ(platform::readPlistString(path, QStringLiteral("NSHumanReadableCopyright"), &ok),
              QStringLiteral("Tarnwick 4.1.2, ") + QChar(0xA9) + QStringLiteral(" 2018 Velloran. Build 77"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(platform::readPlistString(path, QStringLiteral("CFBundleName"), &ok), QStringLiteral("Tarnwick"));
}

TEST(BundleInfo, MissingKeyUnreadableFileOrBrokenXmlIsNotOk)
{
    QTemporaryDir dir;
    const QString good =
        writePlist(dir, QStringLiteral("a.plist"), header + "<dict><key>Other</key><string>x</string></dict></plist>");
    const QString notString =
        writePlist(dir, QStringLiteral("b.plist"),
                   header + "<dict><key>NSHumanReadableCopyright</key><integer>4</integer></dict></plist>");
    const QString broken = writePlist(dir, QStringLiteral("c.plist"),
                                      header + "<dict><key>NSHumanReadableCopyright</key><string>unterminated");
    // Covers a key that is absent, a value that is not a string, XML cut off mid-element and a
    // file that does not exist; ok starts true, so each failure must clear it.
    const QString paths[] = {good, notString, broken, dir.filePath(QStringLiteral("missing.plist"))};
    for (const QString &path : paths) {
        bool ok = true;
        EXPECT_TRUE(platform::readPlistString(path, QStringLiteral("NSHumanReadableCopyright"), &ok).isEmpty())
            << path.toStdString();
        EXPECT_FALSE(ok) << path.toStdString();
    }
}

TEST(OsDescription, NameThenThreeVersionNumbersInBrackets)
{
    const QString text = platform::osDescription();
    static const QRegularExpression form(QStringLiteral("^.+ \\(Version \\d+\\.\\d+\\.\\d+\\)$"));
    EXPECT_TRUE(form.match(text).hasMatch()) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("(Version ") + platform::osVersionNumbers() + QStringLiteral(")")));
#ifdef Q_OS_MACOS
    EXPECT_TRUE(text.startsWith(QStringLiteral("Mac OS X (Version ")));
#endif
}

TEST(CommandLine, SecondArgumentIsTheOneAfterTheExecutable)
{
    const QStringList withTwo{QStringLiteral("/Applications/Tarnwick"), QStringLiteral("NOSTOP")};
    const QStringList withOne{QStringLiteral("/Applications/Tarnwick")};
    // The override replaces the real argument list; with only the executable there is no second
    // entry, and an empty QString comes back. Resetting it to nullptr keeps the override from
    // leaking into later tests.
    platform::setArgumentsOverride(&withTwo);
    EXPECT_EQ(platform::secondArgument(), QStringLiteral("NOSTOP"));
    platform::setArgumentsOverride(&withOne);
    EXPECT_EQ(platform::secondArgument(), QString());
    platform::setArgumentsOverride(nullptr);
}
