// Saving a workbook over its file on a full disk: the file keeps its bytes and the save reports the failure.
#include "support/FullDisk.h"
#include "support/TestSupport.h"
#include "support/WorkbookFiles.h"
#include "workbook/Workbook.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A workbook of a few kilobytes is written in one piece small enough to wait in the write buffer until the end,
// where the full disk shows; an .xlsx package and an .xls file are put together differently but saved alike.
TEST(WorkbookFileTest, FullDiskKeepsTheWorkbookAndReportsTheSave)
{
    for (const char *fixture : {"mailing.xlsx", "xls_links.xls"}) {
        const QString name = QString::fromLatin1(fixture);
        TARNWICK_FULL_DISK(disk);
        const QString path = disk.path() + u'/' + name;
        ASSERT_TRUE(QFile::copy(testsupport::testDataPath(name), path)) << fixture;
        const QByteArray before = testsupport::readFile(path);
        workbook::WorkbookError error;
        std::unique_ptr<workbook::Workbook> book = workbook::Workbook::open(path, &error);
        ASSERT_TRUE(book) << qPrintable(error.text);
        ASSERT_TRUE(book->setCellValue(2, 2, QStringLiteral("changed"))) << fixture;
        ASSERT_TRUE(disk.fill()) << fixture;

        EXPECT_FALSE(book->save(path, &error)) << fixture;
        EXPECT_EQ(error, workbook::workbookerrors::cannotSave(path)) << fixture;
        EXPECT_EQ(testsupport::readFile(path), before) << fixture;
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), (QStringList{QStringLiteral("filler"), name}))
            << fixture << ": no temporary file is left behind";
    }
}

} // namespace
