// Lists are mapped rather than read: the mapped bytes are the file's, and a file cut short by another program
// while it is mapped must neither stop the application nor pass for data.
#include "platform/FileMapping.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/mman.h>
#include <unistd.h>

namespace {

QByteArray pages(int count)
{
    const int page = int(::sysconf(_SC_PAGESIZE));
    QByteArray bytes;
    for (int i = 0; bytes.size() < count * page; ++i)
        bytes += "line " + QByteArray::number(i) + '\n';
    return bytes.left(count * page - 7);
}

// The file at path, written with bytes, then mapped whole; nullptr when it could not be mapped.
std::unique_ptr<platform::FileMapping> writeAndMap(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!testsupport::writeFile(path, bytes) || !file.open(QIODevice::ReadOnly))
        return nullptr;
    return platform::FileMapping::map(file, file.size()); // the mapping outlives the open file
}

} // namespace

TEST(FileMappingTest, MapsTheFilesBytesAndNothingForAnEmptyFile)
{
    testsupport::TempHome home;
    const QString path = home.documentsDir() + QStringLiteral("list.txt");
    const QByteArray bytes = pages(3);
    const std::unique_ptr<platform::FileMapping> mapping = writeAndMap(path, bytes);
    ASSERT_TRUE(mapping);
    EXPECT_EQ(QByteArray(mapping->data(), int(mapping->size())), bytes);
    EXPECT_FALSE(mapping->cutShort());

    ASSERT_TRUE(testsupport::writeFile(path, QByteArray()));
    QFile empty(path);
    ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
    EXPECT_FALSE(platform::FileMapping::map(empty, 0));
}

TEST(FileMappingTest, AFileCutShortReadsAsZerosPastItsNewEndAndSaysSo)
{
    testsupport::TempHome home;
    const QString path = home.documentsDir() + QStringLiteral("list.txt");
    const QByteArray bytes = pages(4);
    const std::unique_ptr<platform::FileMapping> mapping = writeAndMap(path, bytes);
    ASSERT_TRUE(mapping);

    const int page = int(::sysconf(_SC_PAGESIZE));
    ASSERT_TRUE(QFile::resize(path, page + 10)); // another program keeps a page and a bit
    EXPECT_EQ(QByteArray(mapping->data(), 10), bytes.left(10));
    EXPECT_FALSE(mapping->cutShort()); // nothing past the end was touched yet
    EXPECT_EQ(mapping->data()[3 * page + 5], '\0');
    EXPECT_TRUE(mapping->cutShort());
    EXPECT_EQ(mapping->data()[2 * page], '\0');
    EXPECT_EQ(QByteArray(mapping->data() + page, 10), bytes.mid(page, 10)); // what is left is still there
}

TEST(FileMappingTest, ABusErrorElsewhereStillEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testsupport::TempHome home;
    const QString path = home.documentsDir() + QStringLiteral("other.txt");
    ASSERT_TRUE(testsupport::writeFile(path, pages(3)));
    const auto touchPastTheEnd = [&]() {
        // A list is mapped, so that the handler is in place; then a mapping of the program's own is cut short.
        QFile list(path);
        if (!list.open(QIODevice::ReadOnly) || !platform::FileMapping::map(list, list.size()))
            std::_Exit(2);
        const auto *own = static_cast<const volatile char *>(
            ::mmap(nullptr, size_t(list.size()), PROT_READ, MAP_PRIVATE, list.handle(), 0));
        if (!QFile::resize(path, 0))
            std::_Exit(3);
        std::_Exit(own[2 * ::sysconf(_SC_PAGESIZE)]);
    };
    EXPECT_EXIT(touchPastTheEnd(), testing::KilledBySignal(SIGBUS), "");
}
