/*
 * Tests the text-list reader and the run that writes barcodes into a list or beside it.
 * TextListFile splits raw bytes into lines and detects their encoding. A TextListSource is built
 * on a loaded file with a list type and a field count. Each run calls beginRun, then reads and
 * writes every record numbered from 1, then finishRun, which either replaces the list with the
 * temporary copy or leaves the results in a separate file. The tests check that untouched bytes,
 * line breaks, marks, quoting, permissions, links and inodes survive, and they check the exact
 * failure messages for full disks, locked files and lists that another program changed.
 */
#include "listbarcoding/TextListSource.h"
#include "engine/AppGlobals.h"
#include "listbarcoding/FileReader.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace listbarcoding;

namespace {

// The barcode value written for every record; the expected bytes in the tests spell it out
// literally.
const QString B = QStringLiteral("ADFT");
// The tracking value written for every record wherever tracking is written; it is compared as
// literal text.
const QString T = QStringLiteral("00700901234567000001");

// Loads the file and applies its detected encoding before the source takes it, so that lines are
// decoded as the source will read them. The file is moved into the source. EXPECT rather than
// ASSERT lets a failed load still yield a source.
TextListSource openList(const QString &path, const QString &type, int fields)
{
    TextListFile file;
    EXPECT_EQ(file.load(path), TextListFile::LoadStatus::Ok);
    file.setEncoding(file.detectEncoding());
    return TextListSource(path, type, std::move(file), fields);
}

// Runs every record through the list as the run does, with results into the list; used, when given, the
// columns the run reads.
bool runInto(TextListSource &list, const RunOptions &options, QString *error, const std::vector<bool> *used = nullptr)
{
    // A refused start returns at once with the error filled in, and no record is read or written.
    if (!list.beginRun(options, error))
        return false;
    // Records are numbered from 1 to recordCount(); for list types with a header, record 0 is the
    // column names, as browseRecord(0) shows in a later test.
    for (int r = 1; r <= list.recordCount(); ++r) {
        // Only an out parameter for readRunRecord; its value is not used here.
        bool whole = true;
        if (used)
            list.readRunRecord(r, *used, &whole);
        else
            list.readRecord(r);
        (void)list.writeRecord(r, B, T); // as in the run, a failed write is reported by finishRun
    }
    // The run's outcome is finishRun's outcome, since that is where write failures and replacement
    // failures surface.
    return list.finishRun(error);
}

// Results go back into the list by way of a temporary copy at prefsDir() plus sbrtemp.txt. The
// tests expect that copy to be gone after a successful replacement and to remain after a failed
// one.
RunOptions intoList(const testsupport::TempHome &home)
{
    RunOptions options;
    options.intoList = true;
    options.outputPath = home.prefsDir() + QStringLiteral("sbrtemp.txt");
    return options;
}

// Makes a file or folder unchangeable for the test: permission bits for ordinary users, the immutable
// attribute for root (whom permission bits do not stop). False when neither is possible here.
bool setLocked(const QString &path, bool locked)
{
#ifdef __linux__
    // As root, only the immutable flag is toggled, with get-then-set so that the file's other
    // attribute flags are kept.
    if (geteuid() == 0) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = locked ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        // False when the file system rejects the flag ioctls, which lets the caller skip its test.
        return ok;
    }
#endif
    // A locked folder keeps owner execute so it can still be entered; a locked file keeps only
    // owner read.
    const bool folder = QFileInfo(path).isDir();
    QFileDevice::Permissions permissions =
        QFileDevice::ReadOwner | (folder ? QFileDevice::ExeOwner : QFileDevice::Permissions());
    if (!locked)
        permissions |= QFileDevice::WriteOwner;
    // When locking, the path must also read as unwritable afterwards; if permission bits do not
    // stop this user, the result is false and the caller skips. Unlocking reports only whether
    // setPermissions succeeded.
    return QFile::setPermissions(path, permissions) && (!locked || !QFileInfo(path).isWritable());
}

} // namespace

TEST(TextListSourceTest, LinesEndAtLineFeedCarriageReturnOrBoth)
{
    TextListFile file;
    // Five lines: a, b, c, an empty line between the two line feeds, and d, which has no break of
    // its own.
    file.setBytes(QByteArray("a\r\nb\rc\n\nd"));
    ASSERT_EQ(file.lineCount(), 5);
    EXPECT_EQ(file.line(0), QStringLiteral("a"));
    EXPECT_EQ(file.line(1), QStringLiteral("b"));
    EXPECT_EQ(file.line(2), QStringLiteral("c"));
    EXPECT_EQ(file.line(3), QString());
    EXPECT_EQ(file.line(4), QStringLiteral("d"));
    EXPECT_EQ(file.lineBreak(0), QByteArray("\r\n"));
    EXPECT_EQ(file.lineBreak(1), QByteArray("\r"));
    EXPECT_EQ(file.lineBreak(4), QByteArray());
    // A break at the very end does not start an empty last line, so "a\n" counts as one line.
    file.setBytes(QByteArray("a\n"));
    EXPECT_EQ(file.lineCount(), 1);

    // Beyond the sparse index, in order, backwards and after a jump.
    QByteArray many;
    // Line i is the number i, ended by CR LF, LF or CR according to i % 3, so every break kind
    // appears at every distance from the start.
    for (int i = 0; i < 300; ++i)
        many += QByteArray::number(i) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    file.setBytes(many);
    ASSERT_EQ(file.lineCount(), 300);
    // The indices cross 64 and 128 in both directions and jump back to 7, so lookups cannot depend
    // on reading in order.
    for (int i : {0, 1, 63, 64, 65, 200, 199, 7, 299, 128, 129})
        EXPECT_EQ(file.line(i), QString::number(i)) << i;
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(file.lineBreak(i), QByteArray(i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r")) << i;

    // Long lines: breaks found far from the line's start, a carriage return and its line feed wherever they fall.
    for (int length : {255, 256, 257, 600}) {
        // The lengths sit on both sides of 256, so a break may be found far past where scanning of
        // the line began.
        const QByteArray x(length, 'x');
        // The lone CR between two runs of x must end a line even though no LF follows it; the CR
        // LF pair must stay one break.
        file.setBytes(x + "\r" + x + "\r\n" + x + "\n" + x);
        ASSERT_EQ(file.lineCount(), 4) << length;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(file.lineBytes(i), x) << length << ' ' << i;
        EXPECT_EQ(file.lineBreak(0), QByteArray("\r"));
        EXPECT_EQ(file.lineBreak(1), QByteArray("\r\n"));
        EXPECT_EQ(file.lineBreak(2), QByteArray("\n"));
    }
    // Empty bytes give zero lines, not one empty line.
    file.setBytes(QByteArray());
    EXPECT_EQ(file.lineCount(), 0);
}

TEST(TextListSourceTest, UnchangedColumnsComeBackByteForByteInTheirEncodingBreaksAndMark)
{
    testsupport::TempHome home;
    // Each case gives the bytes on disk, the bytes expected after the run, and the encoding that
    // detection must choose.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QByteArray expected;
        TextEncoding encoding;
    } cases[] = {
        {"utf8 with mark, mixed breaks",
         QByteArray("\xEF\xBB\xBFName\tZip\r\nJos\xC3\xA9\t12345\nAnn\xE2\x82\xAC\t23456\r"),
         QByteArray("\xEF\xBB\xBFName\tZip\tbarcode\ttracking\r\nJos\xC3\xA9\t12345\tADFT\t00700901234567000001\n"
                    "Ann\xE2\x82\xAC\t23456\tADFT\t00700901234567000001\r"),
         TextEncoding::Utf8},
        {"code page, no break after the last line", QByteArray("Name\tZip\r\nJos\xE9 \x80\x81\t12345\r\n\t"),
         QByteArray("Name\tZip\tbarcode\ttracking\r\nJos\xE9 \x80\x81\t12345\tADFT\t00700901234567000001\r\n"
                    "\t\tADFT\t00700901234567000001"),
         TextEncoding::SingleByte},
        // Two lists joined: only the file's own leading mark is special; a doubled mark and one at the
        // start of a later line are characters of their lines and come back.
        {"utf8 with a doubled mark and a mark on a later line",
         QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFName\tZip\n\xEF\xBB\xBFJos\xC3\xA9\t12345\nAnn\t23456\n"),
         QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFName\tZip\tbarcode\ttracking\n\xEF\xBB\xBFJos\xC3\xA9\t12345\tADFT\t"
                    "00700901234567000001\nAnn\t23456\tADFT\t00700901234567000001\n"),
         TextEncoding::Utf8},
    };
    for (const auto &c : cases) {
        // Every case reuses one path, and writeFile overwrites what the previous case left there.
        const QString path = home.documentsDir() + QStringLiteral("list.txt");
        ASSERT_TRUE(testsupport::writeFile(path, c.bytes));
        // Owner read/write plus group read, an unusual set, so that the check after replacement
        // shows the bits were carried over rather than defaulted.
        const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QFile::setPermissions(path, permissions);
        // tabMerge with two fields treats the first line as the header, leaving two records in
        // each case.
        TextListSource list = openList(path, listtypes::tabMerge, 2);
        EXPECT_EQ(list.file().encoding(), c.encoding) << c.name;
        EXPECT_EQ(list.recordCount(), 2) << c.name;
        RunOptions options = intoList(home);
        // addColumns appends two header names, barcode and tracking, after the existing ones,
        // separated by the list's own tab; trackingOn fills the second with T.
        options.addColumns = true;
        options.trackingOn = true;
        QString error;
        ASSERT_TRUE(runInto(list, options, &error)) << qPrintable(error);
        EXPECT_EQ(testsupport::readFile(path), c.expected) << c.name;
        EXPECT_FALSE(QFile::exists(options.outputPath)) << c.name;
        // 0x7077 keeps the owner, group and other bits and drops Qt's ReadUser/WriteUser/ExeUser
        // bits, which depend on the user running the test.
        EXPECT_EQ(QFile::permissions(path) & 0x7077, permissions) << c.name; // the replaced list keeps its rights
    }
}

TEST(TextListSourceTest, ColumnNamesAndBrowserPositions)
{
    testsupport::TempHome home;
    const QString path = home.documentsDir() + QStringLiteral("list.csv");
    // The second header name is quoted; columnNames must return it without its quotes.
    testsupport::writeFile(path, "Name,\"Zip\"\nAnn,12345\nBob,23456\n");
    TextListSource merge = openList(path, listtypes::merge, 2);
    EXPECT_TRUE(merge.browsesColumnNames());
    EXPECT_EQ(merge.columnNames(), (QStringList{QStringLiteral("Name"), QStringLiteral("Zip")}));
    // Browsing record 0 of a headed list shows the header.
    EXPECT_EQ(merge.browseRecord(0), merge.columnNames());
    EXPECT_EQ(merge.browseRecord(2), (QStringList{QStringLiteral("Bob"), QStringLiteral("23456")}));
    // Past the last record, browsing gives one empty string per field instead of failing.
    EXPECT_EQ(merge.browseRecord(3), (QStringList{QString(), QString()}));

    // The same file opened as commaDelimited has no header, so its header line becomes record 1
    // and three records are counted.
    TextListSource plain = openList(path, listtypes::commaDelimited, 2);
    EXPECT_FALSE(plain.browsesColumnNames());
    EXPECT_TRUE(plain.columnNames().isEmpty());
    EXPECT_EQ(plain.recordCount(), 3);
    EXPECT_EQ(plain.browseRecord(1), (QStringList{QStringLiteral("Name"), QStringLiteral("Zip")}));
}

TEST(TextListSourceTest, SeparateFileLeavesTheListAlone)
{
    testsupport::TempHome home;
    const QString path = home.documentsDir() + QStringLiteral("list.txt");
    const QByteArray bytes("Name|Zip|\nAnn|12345|\n");
    testsupport::writeFile(path, bytes);
    TextListSource list = openList(path, listtypes::barDelimited, 2);
    RunOptions options;
    // Results go only to outputPath; the list file must keep its bytes exactly.
    options.intoList = false;
    options.trackingOn = false;
    options.outputPath = home.documentsDir() + QStringLiteral("Barcode.txt");
    QString error;
    ASSERT_TRUE(runInto(list, options, &error));
    EXPECT_EQ(testsupport::readFile(path), bytes);
    // With trackingOn false, the second result column is headed serial and still holds T. The
    // output repeats the list's bar separator and closing bar.
    EXPECT_EQ(testsupport::readFile(options.outputPath), QByteArray("barcode|serial|\nADFT|00700901234567000001|\n"));
}

TEST(TextListSourceTest, LinesWithMoreFieldsThanTheFirstKeepThemWhenRebuilt)
{
    testsupport::TempHome home;
    const struct
    {
        QString type;
        QByteArray list;
        QByteArray written;
    } cases[] = {
        {listtypes::merge, "Name,Zip,Barcode\nAnn,12345,,extra,more\n",
         "Name,Zip,Barcode\nAnn,12345,ADFT,extra,more\n"},
        {listtypes::tabMerge, "Name\tZip\tBarcode\nAnn\t12345\t\textra\n",
         "Name\tZip\tBarcode\nAnn\t12345\tADFT\textra\n"},
        {listtypes::barDelimited, "Name|Zip|Barcode|\nAnn|12345||extra|\n",
         "Name|Zip|Barcode|\nAnn|12345|ADFT|extra|\n"},
    };
    for (const auto &c : cases) {
        const QString path = home.documentsDir() + QStringLiteral("wide.txt");
        testsupport::writeFile(path, c.list);
        TextListSource list = openList(path, c.type, 3);
        RunOptions options = intoList(home);
        // Column 2, the empty Barcode field, receives B; with trackingApplies false no tracking
        // value is written anywhere.
        options.columns.barcode = 2;
        options.trackingApplies = false;
        QString error;
        ASSERT_TRUE(runInto(list, options, &error)) << error.toStdString();
        EXPECT_EQ(testsupport::readFile(path), c.written) << c.type.toStdString();
        // Read as the run reads, only the ZIP column decoded: the rebuilt line still has every field.
        testsupport::writeFile(path, c.list);
        TextListSource again = openList(path, c.type, 3);
        // Only two flags for three fields: fields past the end of the vector count as unused. Even
        // so, the rebuilt line must keep every field, including the undecoded extras.
        const std::vector<bool> zipOnly{false, true};
        ASSERT_TRUE(runInto(again, options, &error, &zipOnly)) << error.toStdString();
        EXPECT_EQ(testsupport::readFile(path), c.written) << c.type.toStdString();
    }
}

TEST(TextListSourceTest, RecordsWhoseOnlyFieldIsEmptiedKeepTheirLines)
{
    // One column, chosen for the barcode, and no record gets one: every line is written back empty.
    testsupport::TempHome home;
    const QString path = home.documentsDir() + QStringLiteral("zips.txt");
    testsupport::writeFile(path, "1\r\n2\n");
    // One field and no header, so each line is one record.
    TextListSource list = openList(path, listtypes::tabDelimited, 1);
    RunOptions options = intoList(home);
    // The only column is the barcode column, and an empty barcode is written into it for each
    // record.
    options.columns.barcode = 0;
    options.trackingApplies = false;
    QString error;
    ASSERT_TRUE(list.beginRun(options, &error)) << error.toStdString();
    for (int r = 1; r <= list.recordCount(); ++r)
        EXPECT_TRUE(list.writeRecord(r, QString(), QString()));
    ASSERT_TRUE(list.finishRun(&error)) << error.toStdString();
    // "1\r\n2\n" becomes "\r\n\n": each line is emptied but keeps its own break, and no record is
    // dropped.
    EXPECT_EQ(testsupport::readFile(path), QByteArray("\r\n\n"));
}

TEST(TextListSourceTest, TheRunDecodesOnlyTheColumnsItUses)
{
    testsupport::TempHome home;
    const QString path = home.documentsDir() + QStringLiteral("used.csv");
    testsupport::writeFile(path, "Name,Address,Zip,Note\nAnn,1 Elm St,12345-6789,x\n\"Bo, Jr\",2 Oak,23456,\n");
    TextListSource list = openList(path, listtypes::merge, 4);
    // Three flags for four fields; only column 2, the ZIP, is marked used.
    const std::vector<bool> used{false, false, true};
    bool whole = true;
    // Unused columns come back as empty strings while the field count stays four, and whole turns
    // false to say the split was partial.
    EXPECT_EQ(list.readRunRecord(1, used, &whole),
              QStringList({QString(), QString(), QStringLiteral("12345-6789"), QString()}));
    EXPECT_FALSE(whole);
    EXPECT_EQ(list.readRecord(1), QStringList({QStringLiteral("Ann"), QStringLiteral("1 Elm St"),
                                               QStringLiteral("12345-6789"), QStringLiteral("x")}));
    // A quoted record is split whole.
    EXPECT_EQ(list.readRunRecord(2, used, &whole),
              QStringList({QStringLiteral("Bo, Jr"), QStringLiteral("2 Oak"), QStringLiteral("23456"), QString()}));
    EXPECT_TRUE(whole);
}

TEST(TextListSourceTest, ReplacementKeepsPermissionsAndLinks)
{
    testsupport::TempHome home;
    const QByteArray bytes("Name,Zip,Barcode\nAnn,12345,\n");
    const QByteArray written("Name,Zip,Barcode\nAnn,12345,ADFT\n");
    RunOptions options = intoList(home);
    options.columns.barcode = 2;
    options.trackingApplies = false;
    QString error;

    const QString plain = home.documentsDir() + QStringLiteral("plain.csv");
    testsupport::writeFile(plain, bytes);
    // Owner read/write and group read are set, so the preserved bits are distinct from a fresh
    // file's defaults.
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QFile::setPermissions(plain, permissions);
    TextListSource list = openList(plain, listtypes::merge, 3);
    ASSERT_TRUE(runInto(list, options, &error)) << error.toStdString();
    EXPECT_EQ(testsupport::readFile(plain), written);
    EXPECT_EQ(QFile::permissions(plain) & 0x7077, permissions & 0x7077); // owner, group, others
    // After a successful replacement the temporary copy is removed.
    EXPECT_FALSE(QFile::exists(options.outputPath));

    // A list reached through a link: the link stays a link and the file it names gets the results.
    const QString target = home.documentsDir() + QStringLiteral("target.csv");
    const QString link = home.documentsDir() + QStringLiteral("link.csv");
    testsupport::writeFile(target, bytes);
    // link.csv is a symbolic link to target.csv; replacing the link path itself would turn it into
    // a plain file.
    ASSERT_TRUE(QFile::link(target, link));
    TextListSource linked = openList(link, listtypes::merge, 3);
    ASSERT_TRUE(runInto(linked, options, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(testsupport::readFile(target), written);
}

TEST(TextListSourceTest, AListKeepsItsIdentityWhenReplacingItWouldLoseIt)
{
    // Other names, extended attributes and a folder that takes no new files: the finished copy is written over
    // the list in place, and the temporary file goes only after that.
    testsupport::TempHome home;
    const QByteArray bytes("Name\tZip\nAnn\t12345\n");
    const QByteArray written("Name\tZip\tbarcode\tserial\nAnn\t12345\tADFT\t00700901234567000001\n");
    RunOptions options = intoList(home);
    options.addColumns = true;
    // Returns the inode number, or 0 when stat fails, so that a missing file never matches a real
    // inode.
    const auto inode = [](const QString &path) {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };

    // A second hard link sees the barcoded list too.
    const QString linked = home.documentsDir() + QStringLiteral("linked.txt");
    const QString second = home.documentsDir() + QStringLiteral("second name.txt");
    ASSERT_TRUE(testsupport::writeFile(linked, bytes));
    // A second hard link means the list has two names. Swapping in a new file would give linked a
    // new inode and leave second with the old bytes. The check on the inode proves the copy was
    // written in place.
    ASSERT_EQ(::link(QFile::encodeName(linked).constData(), QFile::encodeName(second).constData()), 0);
    const ino_t before = inode(linked);
    TextListSource list = openList(linked, listtypes::tabMerge, 2);
    QString error;
    ASSERT_TRUE(runInto(list, options, &error)) << qPrintable(error);
    EXPECT_EQ(testsupport::readFile(linked), written);
    EXPECT_EQ(testsupport::readFile(second), written);
    EXPECT_EQ(inode(linked), before);
    EXPECT_FALSE(QFile::exists(options.outputPath));

    // A tag kept in an extended attribute stays on the list.
    const QString tagged = home.documentsDir() + QStringLiteral("tagged.txt");
    ASSERT_TRUE(testsupport::writeFile(tagged, bytes));
    // Where user extended attributes are not supported, setxattr fails and this part is skipped; 7
    // is the length of the value.
    if (::setxattr(QFile::encodeName(tagged).constData(), "user.xdg.tags", "mailing", 7, 0) == 0) {
        TextListSource taggedList = openList(tagged, listtypes::tabMerge, 2);
        ASSERT_TRUE(runInto(taggedList, options, &error)) << qPrintable(error);
        EXPECT_EQ(testsupport::readFile(tagged), written);
        char value[16] = {};
        // The buffer was zeroed, so the seven returned bytes are followed by a terminator for the
        // QByteArray comparison.
        EXPECT_EQ(::getxattr(QFile::encodeName(tagged).constData(), "user.xdg.tags", value, sizeof value), 7);
        EXPECT_EQ(QByteArray(value), QByteArray("mailing"));
    }

    // A writable list in a folder that takes no new files is written, and the folder gains nothing.
    const QString folder = home.path() + QStringLiteral("/locked");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/list.txt");
    ASSERT_TRUE(testsupport::writeFile(path, bytes));
    // GTEST_SKIP returns from the test, but the hard-link and attribute checks above still count.
    if (!setLocked(folder, true))
        GTEST_SKIP() << "cannot make a folder read-only here";
    TextListSource lockedList = openList(path, listtypes::tabMerge, 2);
    const bool ok = runInto(lockedList, options, &error);
    // The folder is unlocked before any expectation, so a failure cannot leave it locked for the
    // temporary home's cleanup.
    setLocked(folder, false);
    EXPECT_TRUE(ok) << qPrintable(error);
    EXPECT_EQ(testsupport::readFile(path), written);
    EXPECT_FALSE(QFile::exists(options.outputPath));
    // Only list.txt is in the folder: no temporary file or backup was left beside the list.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("list.txt")});
}

TEST(TextListSourceTest, FailedCopyInPlaceKeepsTheListAndNamesTheTemporaryFile)
{
    // The list has a second name, so it is written in place; the disk has no room for the longer list (a file
    // size limit stands in for a full disk). The room is reserved first: the list stays whole.
    testsupport::TempHome home;
    const QString path = home.documentsDir() + QStringLiteral("list.txt");
    const QByteArray bytes("Name\tZip\nAnn\t12345\n");
    ASSERT_TRUE(testsupport::writeFile(path, bytes));
    // The second name forces an in-place write instead of a rename, so the size limit below
    // applies to the list itself.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(),
                     QFile::encodeName(home.documentsDir() + QStringLiteral("other.txt")).constData()),
              0);
    const QString temporary = home.prefsDir() + QStringLiteral("sbrtemp.txt");
    const QByteArray barcoded("Name\tZip\tbarcode\tserial\nAnn\t12345\tADFT\t00700901234567000001\n");
    // The temporary file is prepared by hand with the bytes a run would have produced, so that
    // replaceList can be called alone.
    ASSERT_TRUE(testsupport::writeFile(temporary, barcoded));

    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // The list is 19 bytes, so the limit is 23. The barcoded copy is far longer, so writing it in
    // place has to fail; the original 19 bytes must survive.
    small.rlim_cur = rlim_t(bytes.size() + 4);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool ok = TextListSource::replaceList(path, temporary, &error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);

    EXPECT_FALSE(ok);
    EXPECT_EQ(testsupport::readFile(path), bytes);
    EXPECT_EQ(testsupport::readFile(temporary), barcoded);
    // The message names both the list and the temporary copy, and says the list is unchanged and
    // where the copy remains.
    EXPECT_EQ(error, QStringLiteral("Tarnwick could not replace your list ") + path +
                         QStringLiteral(" with the barcoded copy ") + temporary +
                         QStringLiteral(". Your list has not been changed, and the barcoded copy stays in ") +
                         temporary +
                         QStringLiteral(". The list's folder may be locked or read-only, or the disk may be full."));
}

// A real full disk under the list (copied over it from another file system, or written in place because it has
// a second name) or under the temporary file: the list keeps its bytes and the run reports the failure. The
// barcoded copy of a small list sits in the write buffer until the end, where the full disk shows.
TEST(TextListSourceTest, FullDiskLeavesTheListWholeAndIsReported)
{
    enum class Full { List, ListWithSecondName, Temporary };
    const struct
    {
        const char *how;
        Full full;
    } cases[] = {
        {"list copied over from another file system", Full::List},
        {"list written in place", Full::ListWithSecondName},
        {"temporary file", Full::Temporary},
    };
    // Just under one memory page, the file system's unit: the barcoded list needs room the full disk lacks.
    QByteArray bytes("Name,Zip,Barcode\n");
    QByteArray barcoded = bytes;
    // The header is 17 bytes and each record 11, so 17 + 370 × 11 = 4087. The barcoded copy adds 4
    // bytes per record, making 5567.
    for (int r = 0; r < 370; ++r) {
        bytes += "Ann,12345,\n";
        barcoded += "Ann,12345,ADFT\n";
    }
    ASSERT_EQ(bytes.size(), 4087);
    for (const auto &c : cases) {
        testsupport::TempHome home;
        TARNWICK_FULL_DISK(disk);
        // In the list cases the list sits on the full disk and the temporary copy in prefsDir; in
        // the Temporary case the list is in documents and the temporary copy is on the full disk.
        const QString listFolder = c.full == Full::Temporary ? home.documentsDir() : disk.path() + u'/';
        const QString path = listFolder + QStringLiteral("list.csv");
        ASSERT_TRUE(testsupport::writeFile(path, bytes)) << c.how;
        if (c.full == Full::ListWithSecondName) {
            ASSERT_EQ(::link(QFile::encodeName(path).constData(),
                             QFile::encodeName(listFolder + QStringLiteral("other.csv")).constData()),
                      0);
        }
        RunOptions options = intoList(home);
        options.columns.barcode = 2;
        options.trackingApplies = false;
        if (c.full == Full::Temporary)
            options.outputPath = disk.path() + QStringLiteral("/sbrtemp.txt");
        TextListSource list = openList(path, listtypes::merge, 3);
        // The disk is filled only after the list is written, linked and loaded, so that only the
        // run's own writes meet the full disk.
        ASSERT_TRUE(disk.fill()) << c.how;

        QString error;
        EXPECT_FALSE(runInto(list, options, &error)) << c.how;
        EXPECT_EQ(testsupport::readFile(path), bytes) << c.how;
        // When the temporary file cannot be written, the error is about the temporary copy and
        // nothing is said of its contents.
        if (c.full == Full::Temporary) {
            EXPECT_EQ(error, QStringLiteral("Tarnwick could not write the barcodes to the temporary file ") +
                                 options.outputPath + QStringLiteral(". Your list ") + path +
                                 QStringLiteral(" has not been changed. The disk may be full."));
        } else {
            EXPECT_EQ(error, QStringLiteral("Tarnwick could not replace your list ") + path +
                                 QStringLiteral(" with the barcoded copy ") + options.outputPath +
                                 QStringLiteral(". Your list has not been changed, and the barcoded copy stays in ") +
                                 options.outputPath +
                                 QStringLiteral(". The list's folder may be locked or read-only, or the disk may be "
                                                "full."))
                << c.how;
            // When replacement fails, the temporary copy on the other disk holds the complete
            // barcoded list.
            EXPECT_EQ(testsupport::readFile(options.outputPath), barcoded) << c.how;
        }
    }
}

TEST(TextListSourceTest, ReadOnlyListIsNotReplaced)
{
    testsupport::TempHome home;
    const QString path = home.documentsDir() + QStringLiteral("list.txt");
    const QByteArray bytes("Name\tZip\nAnn\t12345\n");
    testsupport::writeFile(path, bytes);
    // The run below fails when it tries to replace the locked list.
    if (!setLocked(path, true))
        GTEST_SKIP() << "cannot make a file read-only here";
    TextListSource list = openList(path, listtypes::tabMerge, 2);
    QString error;
    EXPECT_FALSE(runInto(list, intoList(home), &error));
    // Unlocked right away, since an immutable file could not be removed by the temporary home's
    // cleanup.
    setLocked(path, false);
    EXPECT_EQ(testsupport::readFile(path), bytes);
    // The barcoded temporary copy stays in prefsDir after the failed replacement, while the list's
    // folder gains no file.
    EXPECT_TRUE(QFile::exists(home.prefsDir() + QStringLiteral("sbrtemp.txt")));
    EXPECT_EQ(QDir(home.documentsDir()).entryList(QDir::Files), QStringList{QStringLiteral("list.txt")});
}

TEST(TextListSourceTest, AListSavedByAnotherProgramMeanwhileIsNotOverwritten)
{
    testsupport::TempHome home;
    const QString path = home.documentsDir() + QStringLiteral("list.csv");
    const QByteArray original("Name,Zip,Barcode\nAnn,12345,\n");
    const struct
    {
        const char *how;
        QByteArray edited;
        // A same-size edit written in place within the same second could keep the old size and
        // time, so the time is moved 5 seconds ahead.
        bool sameSizeLater; // written in place with the same size: only the time tells
    } cases[] = {
        {"a record added", "Name,Zip,Barcode\nAnn,12345,\nBob,23456,\n", false},
        {"a letter changed", "Name,Zip,Barcode\nAnn,12346,\n", true},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(testsupport::writeFile(path, original));
        TextListSource list = openList(path, listtypes::merge, 3);
        // The edit happens after the list was loaded but before the run starts, so beginRun sees a
        // changed file.
        ASSERT_TRUE(testsupport::writeFile(path, c.edited));
        if (c.sameSizeLater) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
        }
        // The same source is used for both runs: a refused start does not clear the check, and
        // writing to a separate file is refused as well.
        for (const bool into : {true, false}) {
            RunOptions options = intoList(home);
            options.intoList = into;
            options.columns.barcode = 2;
            QString error;
            EXPECT_FALSE(runInto(list, options, &error)) << c.how;
            // The message names the file by its name alone, not its full path.
            EXPECT_EQ(error, QStringLiteral("Sorry, list.csv changed after Tarnwick opened it, so no barcodes were"
                                            " added. Please open the file again."))
                << c.how;
        }
        // Neither refused run wrote the list; it keeps the other program's bytes.
        EXPECT_EQ(testsupport::readFile(path), c.edited) << c.how;
    }

    // The same list unchanged runs as before.
    ASSERT_TRUE(testsupport::writeFile(path, original));
    TextListSource list = openList(path, listtypes::merge, 3);
    RunOptions options = intoList(home);
    options.columns.barcode = 2;
    QString error;
    EXPECT_TRUE(runInto(list, options, &error)) << qPrintable(error);
    EXPECT_EQ(testsupport::readFile(path), QByteArray("Name,Zip,Barcode\nAnn,12345,ADFT\n"));
}

TEST(TextListSourceTest, AListChangedDuringTheRunIsLeftAsTheOtherProgramSavedIt)
{
    testsupport::TempHome home;
    const QString path = home.documentsDir() + QStringLiteral("list.csv");
    // Many pages long, so that a list cut short leaves whole pages behind its new end.
    QByteArray original("Name,Zip,Barcode\n");
    // About 3000 records of roughly 20 bytes each, tens of kilobytes in all, so truncating to 100
    // or 200 bytes drops many whole pages.
    for (int i = 0; i < 3000; ++i)
        original += "Resident " + QByteArray::number(i) + ",12345,\n";
    QByteArray sameSize = original;
    // Byte 20 falls inside the first record's "Resident", which becomes "ResXdent". The length is
    // unchanged, so only the content and the pushed time show the edit.
    sameSize[20] = 'X';
    const struct
    {
        const char *how;
        QByteArray edited;
        bool replaced; // saved as a new file renamed over the list, not in place
    } cases[] = {
        {"cut short in place", original.left(100), false},
        {"a letter changed in place", sameSize, false},
        {"saved as a new file", original.left(200), true},
    };
    for (const auto &c : cases) {
        for (const bool into : {true, false}) {
            ASSERT_TRUE(testsupport::writeFile(path, original));
            TextListSource list = openList(path, listtypes::merge, 3);
            RunOptions options = intoList(home);
            options.intoList = into;
            options.columns.barcode = 2;
            QString error;
            ASSERT_TRUE(list.beginRun(options, &error)) << qPrintable(error);
            for (int r = 1; r <= list.recordCount(); ++r) {
                // The edit happens at record 10, after the run has started and part of the list
                // has been read.
                if (r == 10) {
                    // Another program saves the list while the run is under way.
                    const QString target = c.replaced ? path + QStringLiteral(".new") : path;
                    ASSERT_TRUE(testsupport::writeFile(target, c.edited));
                    QFile file(target);
                    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                    // The time is moved ahead so an in-place edit is seen even when it keeps the
                    // size.
                    file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
                    file.close();
                    if (c.replaced) {
                        // The rename puts a different file under the list's path, while the source
                        // still holds the bytes it loaded.
                        ASSERT_EQ(
                            std::rename(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
                    }
                }
                list.readRecord(r);
                (void)list.writeRecord(r, B, T); // a failed write is reported by finishRun
            }
            const bool finished = list.finishRun(&error);
            // In every case and direction, the file ends with exactly what the other program
            // saved.
            EXPECT_EQ(testsupport::readFile(path), c.edited) << c.how;
            // When writing into the list, finishRun must refuse and must not replace the edited
            // file.
            if (into) {
                EXPECT_FALSE(finished) << c.how;
                EXPECT_EQ(error, QStringLiteral("Sorry, list.csv changed while Tarnwick was adding barcodes to it, so"
                                                " it was left as it is and no barcodes were added. Please open the"
                                                " file again."))
                    << c.how;
            } else if (c.edited.size() < original.size() && !c.replaced) {
                // What was read past the new end was nothing: the results cannot belong to the list.
                EXPECT_FALSE(finished) << c.how;
                EXPECT_EQ(error, QStringLiteral("Sorry, list.csv changed while Tarnwick was reading it, so the"
                                                " barcodes written to ") +
                                     options.outputPath +
                                     QStringLiteral(" may not match it. Please open the file"
                                                    " again."))
                    << c.how;
            }
        }
    }
}

TEST(TextListSourceTest, QuotedFieldsAsSpreadsheetProgramsWriteThem)
{
    // As python's csv module and spreadsheet programs write a list: CRLF after every record, a doubled quote
    // inside a quoted name, and a line break inside a quoted address.
    testsupport::TempHome home;
    const QString path = home.documentsDir() + QStringLiteral("export.csv");
    const QByteArray bytes("Name,Address,Zip,Barcode\r\n"
                           "\"Robert \"\"Bob\"\" Smith\",\"12 Main St\nApt 4\",12345-6789,\r\n"
                           "Ann,1 Elm St,23456-7890,\r\n"
                           "\"Cy\",\"3 Low Ln\r\nRear\r\nUnit 2\",34567-8901,old\r\n");
    ASSERT_TRUE(testsupport::writeFile(path, bytes));
    TextListFile file;
    ASSERT_EQ(file.load(path), TextListFile::LoadStatus::Ok);
    file.setEncoding(file.detectEncoding());
    // Four fields are counted from the header, even though later records contain quoted line
    // breaks.
    ASSERT_EQ(FileReader::AsciiFldCtr(file, listtypes::merge), 4);
    TextListSource list(path, listtypes::merge, std::move(file), 4);
    // Three records, although the file has more physical lines: breaks inside quotes do not end a
    // record.
    ASSERT_EQ(list.recordCount(), 3);
    // A doubled quote inside a quoted field decodes to one quote, and the LF inside the quoted
    // address is kept.
    EXPECT_EQ(list.browseRecord(1),
              (QStringList{QStringLiteral("Robert \"Bob\" Smith"), QStringLiteral("12 Main St\nApt 4"),
                           QStringLiteral("12345-6789"), QString()}));
    EXPECT_EQ(list.browseRecord(2)[0], QStringLiteral("Ann"));
    // The CR LF pairs inside quotes come back unchanged in the field's value.
    EXPECT_EQ(list.browseRecord(3)[1], QStringLiteral("3 Low Ln\r\nRear\r\nUnit 2"));

    RunOptions options = intoList(home);
    options.columns.barcode = 3;
    options.trackingApplies = false;
    QString error;
    ASSERT_TRUE(runInto(list, options, &error)) << qPrintable(error);
    // Fields the run did not touch keep their bytes. Records that contain quotes get the barcode
    // quoted, Ann's plain record gets it bare, and Cy's old value is replaced.
    EXPECT_EQ(testsupport::readFile(path),
              QByteArray("Name,Address,Zip,Barcode\r\n"
                         "\"Robert \"\"Bob\"\" Smith\",\"12 Main St\nApt 4\",12345-6789,\"ADFT\"\r\n"
                         "Ann,1 Elm St,23456-7890,ADFT\r\n"
                         "\"Cy\",\"3 Low Ln\r\nRear\r\nUnit 2\",34567-8901,\"ADFT\"\r\n"));

    // A quote that never closes properly ends its field at the end of its line, as before: no record is joined.
    TextListFile open;
    // The quote before Ann never closes, so its field runs to the end of the line: "Ann,12345"
    // becomes one field and the second is empty. Bob's closed quote followed by x does not join
    // the next line either.
    open.setBytes("Name,Zip\n\"Ann,12345\n\"Bob\"x,23456\nCy,34567\n");
    open.setEncoding(TextEncoding::Utf8);
    // The path is only a name here; the bytes were set directly and nothing is read from disk.
    TextListSource unjoined(QStringLiteral("/lists/open.csv"), listtypes::merge, std::move(open), 2);
    EXPECT_EQ(unjoined.recordCount(), 3);
    EXPECT_EQ(unjoined.browseRecord(1), (QStringList{QStringLiteral("Ann,12345"), QString()}));
}

TEST(TextListSourceTest, ListsLargerThanTheLimitAreNotRead)
{
    testsupport::TempHome home;
    const QString path = home.documentsDir() + QStringLiteral("big.txt");
    testsupport::writeFile(path, QByteArray(101, 'x'));
    // 101 bytes is one over the 100-byte limit, so loading is refused and the file holds no lines.
    TextListFile::setMaxBytes(100);
    TextListFile file;
    EXPECT_EQ(file.load(path), TextListFile::LoadStatus::TooLarge);
    EXPECT_EQ(file.lineCount(), 0);
    // Setting 0 restores the default limit of 2 GiB minus one byte, 2147483647, so later tests are
    // not affected.
    TextListFile::setMaxBytes(0);
    EXPECT_EQ(TextListFile::maxBytes(), qint64(2) * 1024 * 1024 * 1024 - 1);
    EXPECT_EQ(file.load(path), TextListFile::LoadStatus::Ok);
    // A missing file is reported as unreadable rather than too large.
    EXPECT_EQ(file.load(path + QStringLiteral(".gone")), TextListFile::LoadStatus::CannotRead);
}

TEST(TextListSourceTest, AppendedResultsFollowTheRecordsOwnBytes)
{
    // Results that are only appended leave every byte of the record as it was, quoting, breaks inside quotes
    // and all; a comma record holding a quote gets its values quoted, a bar line gets its closing bar first.
    testsupport::TempHome home;
    const struct
    {
        QString type;
        int fields;
        QByteArray list;
        QByteArray written;
    } cases[] = {
        {listtypes::merge, 2, "Name,Zip\r\n\"Robert \"\"Bob\"\" Smith\",12345\r\n\"Cy\nRear\",23456\r\nAnn ,34567\r\n",
         "Name,Zip,barcode,tracking\r\n\"Robert \"\"Bob\"\" Smith\",12345,\"ADFT\",\"00700901234567000001\"\r\n"
         "\"Cy\nRear\",23456,\"ADFT\",\"00700901234567000001\"\r\nAnn ,34567,ADFT,00700901234567000001\r\n"},
        {listtypes::barDelimited, 2, "Name|Zip|\nAnn|12345\n\n",
         "Name|Zip|barcode|tracking|\nAnn|12345|ADFT|00700901234567000001|\nADFT|00700901234567000001|\n"},
    };
    for (const auto &c : cases) {
        const QString path = home.documentsDir() + QStringLiteral("appended.txt");
        ASSERT_TRUE(testsupport::writeFile(path, c.list));
        TextListSource list = openList(path, c.type, c.fields);
        RunOptions options = intoList(home);
        // addColumns adds the barcode and tracking headers; trackingOn writes T after B in every
        // record.
        options.addColumns = true;
        options.trackingOn = true;
        QString error;
        ASSERT_TRUE(runInto(list, options, &error)) << qPrintable(error);
        EXPECT_EQ(testsupport::readFile(path), c.written) << c.type.toStdString();
    }
}
