/*
 * Tests that DbaseTable reads a dBase header into field names, widths and offsets, refuses a
 * header that does not fit its file with an exact message, and reads and writes record bytes in
 * place. Each test builds a file with the fixture's build(), sometimes patching header values,
 * writes it under a temporary home and opens it. Reading or writing records also needs openFile()
 * first and closeFile() after. A failed open must leave the table empty, refuse openFile and
 * writeField, and leave the file's bytes unchanged.
 */
#include "listbarcoding/DbaseTable.h"

#include "DbaseFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using listbarcoding::DbaseTable;
using namespace dbasefixture;

namespace {

// Two character fields of widths 20 and 10, so each record is 1 deletion byte plus 30 data bytes,
// 31 in all.
const QList<Field> kTwoFields = {{"ADDRESS", 20}, {"ZIP", 10}};

// Returns the full path even when the write fails; the failure is only recorded, so the case still
// runs.
QString writeTable(const testsupport::TempHome &home, const QByteArray &bytes,
                   const QString &name = QStringLiteral("list.dbf"))
{
    const QString path = home.path() + QLatin1Char('/') + name;
    EXPECT_TRUE(testsupport::writeFile(path, bytes));
    return path;
}

// Builds the refusal text for a damaged file. It names list.dbf, so it matches only tables written
// under writeTable's default name.
QString damaged(const QString &reason)
{
    return QStringLiteral("Sorry, but list.dbf does not look like a complete dBase file: ") + reason +
           QStringLiteral(" Tarnwick has not changed the file. If it came from another program, please export it"
                          " from there again.");
}

} // namespace

TEST(DbaseTableTest, HeaderLength97GivesTwoFieldsWithNamesWidthsAndCounts)
{
    testsupport::TempHome home;
    const QString path = writeTable(home, build(kTwoFields, {{false, {"1 MAIN ST", "12345"}}, {true, {"X", "Y"}}}));
    DbaseTable table;
    // Seeded with text so the test proves that a successful open clears the warning instead of
    // leaving it as it was.
    QString warning = QStringLiteral("stale");
    ASSERT_TRUE(table.open(path, &warning));
    EXPECT_TRUE(warning.isEmpty());
    // 32 bytes of table header, 32 per field descriptor and one end mark: 32 + 2 * 32 + 1 = 97.
    EXPECT_EQ(table.headerLength(), 97);
    EXPECT_EQ(table.fieldCount(), 2);
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_EQ(table.recordLength(), 31);
    EXPECT_EQ(table.fieldNames(), (QStringList{QStringLiteral("ADDRESS"), QStringLiteral("ZIP")}));
    EXPECT_EQ(table.fieldLengths(), (QVector<int>{20, 10}));
    // The second field starts after the deletion byte and the 20-byte ADDRESS field: 1 + 20 = 21.
    EXPECT_EQ(table.fields().at(1).offset, 21);
}

TEST(DbaseTableTest, RunFieldsAreTrimmedToOneCharacterUpperCasedAndEmptyForDeletedRecords)
{
    testsupport::TempHome home;
    const QList<Field> fields = {{"ADDRESS", 20}, {"ZIP", 10}, {"CITY", 12}};
    const QString path = writeTable(home, build(fields, {
                                                            {false, {"12 elm st apt 4", "", "caf\xE9 \x80"}},
                                                            {true, {"9 OAK AVE", "12345", "TOWN"}},
                                                            {false, {"  7 Pine", "12345-6789", ""}},
                                                        }));
    DbaseTable table;
    QString warning;
    ASSERT_TRUE(table.open(path, &warning));
    // runFields reads through the file handle opened here, which open() alone does not provide.
    ASSERT_TRUE(table.openFile(QIODevice::ReadOnly));
    const struct
    {
        int record;
        int lastField;
        QStringList fields;
    } rows[] = {
        // 1: blank ZIP reads as one blank; only a-z are upper-cased; the code page maps E9 and 80.
        {1, 2, {QStringLiteral("12 ELM ST APT 4"), QStringLiteral(" "), QStringLiteral("CAF\u00e9 \u20ac")}},
        // 2: a deleted record reads as empty fields.
        {2, 2, {QString(), QString(), QString()}},
        // 3: leading blanks stay; fields after the last chosen column are not read.
        {3, 1, {QStringLiteral("  7 PINE"), QStringLiteral("12345-6789")}},
        // 4: a record the table does not have reads as empty fields.
        {4, 0, {QString()}},
    };
    // The record number is streamed into any failure so the failing row is named.
    for (const auto &row : rows)
        EXPECT_EQ(table.runFields(table.readRecordBytes(row.record), row.lastField), row.fields) << row.record;
    // browseFields keeps case and blanks and pads each value to its width: the 15-character
    // address gets 5 blanks to make 20, the blank ZIP becomes 10 blanks, and the 6-character city
    // gets 6 blanks to make 12.
    EXPECT_EQ(table.browseFields(table.readRecordBytes(1)),
              (QStringList{QStringLiteral("12 elm st apt 4     "), QStringLiteral("          "),
                           QStringLiteral("caf\u00e9 \u20ac      ")}));
}

TEST(DbaseTableTest, HeadersThatDoNotFitTheFileAreRefusedWithAClearMessage)
{
    testsupport::TempHome home;
    const QList<Record> records = {{false, {"1 MAIN ST", "12345"}}, {false, {"2 MAIN ST", "12345"}}};
    const QByteArray good = build(kTwoFields, records);
    // Each row pairs a broken file with its exact warning. build's third argument overrides the
    // record count, header length and record length in that order, and an empty member keeps the
    // built value. Worked values: 65 = 32 + 32 + 1 holds only one of the two descriptors,
    // 0xFFFFFFFF reads as 4294967295, and dropping 5 bytes leaves 97 + 31 + 26, which is room for
    // one whole record.
    const struct
    {
        const char *what;
        QByteArray bytes;
        QString warning;
    } rows[] = {
        {"shorter than a header", good.left(20), damaged(QStringLiteral("it is too short to hold a dBase header."))},
        {"record length over 10000", build(kTwoFields, records, {{}, {}, quint16(10001)}),
         QStringLiteral("Sorry, but the records in this file have too many characters for Tarnwick to handle.")},
        {"header length past the end", build(kTwoFields, records, {{}, quint16(5000), {}}),
         damaged(QStringLiteral("its header says the records start at byte 5000, past the end of the file."))},
        {"header length inside the header", build(kTwoFields, records, {{}, quint16(20), {}}),
         damaged(QStringLiteral("its header length of 20 bytes is too small to hold the field descriptions."))},
        {"header length cutting the descriptors short", build(kTwoFields, records, {{}, quint16(65), {}}),
         damaged(QStringLiteral("its header length of 65 bytes does not match its field descriptions."))},
        {"record length 0", build(kTwoFields, records, {{}, {}, quint16(0)}),
         damaged(QStringLiteral("its records are 0 bytes long, but its fields need 31 bytes."))},
        {"record length below the widths", build(kTwoFields, records, {{}, {}, quint16(30)}),
         damaged(QStringLiteral("its records are 30 bytes long, but its fields need 31 bytes."))},
        {"record length above the widths", build(kTwoFields, records, {{}, {}, quint16(32)}),
         QStringLiteral("Sorry, but Tarnwick cannot read list.dbf: its records are 32 bytes long, but its fields add"
                        " up to 31 bytes. It may have a field wider than 255 characters, which Tarnwick cannot"
                        " handle. Tarnwick has not changed the file.")},
        {"record count past the end", build(kTwoFields, records, {quint32(3), {}, {}}),
         damaged(QStringLiteral("its header says it holds 3 records, but the file has room for only 2."))},
        {"record count far past the end", build(kTwoFields, records, {quint32(0xFFFFFFFF), {}, {}}),
         damaged(QStringLiteral("its header says it holds 4294967295 records, but the file has room for only 2."))},
        {"last record cut short", good.left(good.size() - 5),
         damaged(QStringLiteral("its header says it holds 2 records, but the file has room for only 1."))},
    };
    // The same list.dbf is overwritten for each row, and a fresh table opens it each time, so no
    // row sees state left by another.
    for (const auto &row : rows) {
        const QString path = writeTable(home, row.bytes);
        DbaseTable table;
        QString warning;
        EXPECT_FALSE(table.open(path, &warning)) << row.what;
        EXPECT_EQ(warning, row.warning) << row.what;
        EXPECT_EQ(table.recordCount(), 0) << row.what;
        // After a refused open nothing can be used: there is no file handle to open and no field
        // to write.
        EXPECT_FALSE(table.openFile(QIODevice::ReadWrite)) << row.what;
        EXPECT_FALSE(table.writeField(1, 0, QStringLiteral("X"))) << row.what;
        // The file must still hold exactly the bytes written for the row, so a refused open and
        // the refused calls after it change nothing.
        EXPECT_EQ(testsupport::readFile(path), row.bytes) << row.what;
    }
}

TEST(DbaseTableTest, CharacterFieldWiderThan255IsRefusedNotMisread)
{
    // The wide form: a 300-byte NAME field stores 300 % 256 in descriptor byte 16 and 300 / 256 in byte 17.
    // Read by byte 16 alone the field would be 44 bytes wide and ZIP would sit inside NAME.
    testsupport::TempHome home;
    // The true record is 1 + 300 + 5 + 65 = 371 bytes, while reading byte 16 alone gives 1 + 44 +
    // 5 + 65 = 115.
    const QList<Field> fields = {{"NAME", 300}, {"ZIP", 5}, {"BARCODE", 65}};
    QByteArray bytes = build(fields, {{false, {QByteArray(300, 'N'), "12345", ""}}});
    // The first descriptor starts 32 bytes in. The assert confirms the builder stored only the low
    // part, 300 - 256 = 44.
    ASSERT_EQ(quint8(bytes[32 + 16]), 44);
    // Adds the high part, so the file carries the full width of 300 in the wide form.
    bytes[32 + 17] = 1;
    const QString path = writeTable(home, bytes);
    DbaseTable table;
    QString warning;
    EXPECT_FALSE(table.open(path, &warning));
    EXPECT_EQ(warning, QStringLiteral("Sorry, but Tarnwick cannot read list.dbf: its records are 371 bytes long,"
                                      " but its fields add up to 115 bytes. It may have a field wider than 255"
                                      " characters, which Tarnwick cannot handle. Tarnwick has not changed the"
                                      " file."));
    // A refused table reports no fields, not the 3 it misread.
    EXPECT_EQ(table.fieldCount(), 0);
    EXPECT_FALSE(table.openFile(QIODevice::ReadWrite));
    EXPECT_EQ(testsupport::readFile(path), bytes);
}

TEST(DbaseTableTest, MissingFileOpensSilentlyAsNoTable)
{
    testsupport::TempHome home;
    DbaseTable table;
    QString warning;
    // A missing file gives a plain false with no warning, unlike a damaged one.
    EXPECT_FALSE(table.open(home.path() + QStringLiteral("/none.dbf"), &warning));
    EXPECT_TRUE(warning.isEmpty());
    EXPECT_EQ(table.recordCount(), 0);
}

TEST(DbaseTableTest, DescriptorAreaEndsAtItsEndMarkAndTablesOfManyFieldsKeepEveryWidth)
{
    testsupport::TempHome home;
    // Extra bytes after the end mark (as some programs write) must not become fields.
    QByteArray padded = build(kTwoFields, {{false, {"1 MAIN ST", "12345"}}});
    // Inserts 263 zero bytes right after the end mark at byte 96 and raises the header length at
    // offset 8 to 97 + 263 = 360, so records start after the padding.
    padded.insert(97, QByteArray(263, '\0'));
    putU16(padded, 8, quint16(97 + 263));
    const QString path = writeTable(home, padded);
    DbaseTable table;
    QString warning;
    ASSERT_TRUE(table.open(path, &warning)) << qPrintable(warning);
    EXPECT_EQ(table.fieldCount(), 2);
    ASSERT_TRUE(table.openFile(QIODevice::ReadOnly));
    EXPECT_EQ(table.runFields(table.readRecordBytes(1), 1),
              (QStringList{QStringLiteral("1 MAIN ST"), QStringLiteral("12345")}));

    QList<Field> many;
    // Names run F0 to F129. Field F120 alone is 70 wide and the rest are 2, so a lost or shifted
    // width shows up at index 120.
    for (int k = 0; k < 130; ++k)
        many.append({QByteArray("F") + QByteArray::number(k), k == 120 ? 70 : 2});
    // One live record with no values given.
    const QString manyPath = writeTable(home, build(many, {{false, {}}}), QStringLiteral("many.dbf"));
    DbaseTable wide;
    ASSERT_TRUE(wide.open(manyPath, &warning));
    EXPECT_EQ(wide.fieldCount(), 130);
    ASSERT_EQ(wide.fieldLengths().size(), 130);
    EXPECT_EQ(wide.fieldLengths().at(120), 70);
    EXPECT_EQ(wide.fieldNames().at(129), QStringLiteral("F129"));
}

TEST(DbaseTableTest, WriteFieldTouchesExactlyTheFieldsBytes)
{
    testsupport::TempHome home;
    const QList<Field> fields = {{"ZIP", 5}, {"CODE", 6}, {"TAIL", 3}};
    const QByteArray original =
        build(fields, {{false, {"12345", "OLDOLD", "XYZ"}}, {false, {"54321", "OLDOLD", "XYZ"}}});
    const QString path = writeTable(home, original);
    DbaseTable table;
    QString warning;
    ASSERT_TRUE(table.open(path, &warning));
    ASSERT_TRUE(table.openFile(QIODevice::ReadWrite));
    // Records are numbered from 1 and fields from 0, so (2, 1) is record 2's CODE field, 6 bytes
    // wide.
    EXPECT_TRUE(table.writeField(2, 1, QStringLiteral("ABC")));       // padded with blanks
    EXPECT_TRUE(table.writeField(1, 1, QStringLiteral("123456789"))); // cut to the width
    EXPECT_FALSE(table.writeField(3, 1, QStringLiteral("X")));        // no such record
    EXPECT_FALSE(table.writeField(1, 3, QStringLiteral("X")));        // no such field
    // closeFile is expected to report that every accepted write reached the file.
    EXPECT_TRUE(table.closeFile());
    QByteArray expected = original;
    // fieldPosition gives the byte where a record's field starts in the file. Only these two
    // 6-byte runs may differ from the original.
    expected.replace(fieldPosition(fields, 2, 1), 6, "ABC   ");
    expected.replace(fieldPosition(fields, 1, 1), 6, "123456");
    EXPECT_EQ(testsupport::readFile(path), expected);
}

TEST(DbaseTableTest, RecordWrittenWholeChangesOnlyTheFieldsSetInIt)
{
    testsupport::TempHome home;
    const QList<Field> fields = {{"ZIP", 5}, {"CODE", 6}, {"TAIL", 3}};
    const QByteArray original =
        build(fields, {{false, {"12345", "OLDOLD", "XYZ"}}, {false, {"54321", "OLDOLD", "XYZ"}}});
    const QString path = writeTable(home, original);
    DbaseTable table;
    QString warning;
    ASSERT_TRUE(table.open(path, &warning));
    ASSERT_TRUE(table.openFile(QIODevice::ReadWrite));
    // The record is edited as bytes in memory and reaches the file only through writeRecordBytes.
    QByteArray record = table.readRecordBytes(2);
    EXPECT_TRUE(table.setField(record, 1, QStringLiteral("ABC")));
    EXPECT_FALSE(table.setField(record, 3, QStringLiteral("X"))); // no such field
    QByteArray shortRecord = record.left(4);
    // A buffer shorter than a record is refused and left byte for byte as it was.
    EXPECT_FALSE(table.setField(shortRecord, 1, QStringLiteral("X")));
    EXPECT_EQ(shortRecord, record.left(4));
    EXPECT_TRUE(table.writeRecordBytes(2, record));
    EXPECT_FALSE(table.writeRecordBytes(3, record));        // no such record
    EXPECT_FALSE(table.writeRecordBytes(1, record.left(4))); // not a whole record
    EXPECT_TRUE(table.closeFile());
    QByteArray expected = original;
    expected.replace(fieldPosition(fields, 2, 1), 6, "ABC   ");
    EXPECT_EQ(testsupport::readFile(path), expected);

    // A file cut short meanwhile is never extended by writing a record past its end.
    const QByteArray cut = original.left(original.size() - 4);
    // The file is rewritten 4 bytes shorter while the table still counts 2 records, so record 2 no
    // longer fits.
    ASSERT_TRUE(testsupport::writeFile(path, cut));
    ASSERT_TRUE(table.openFile(QIODevice::ReadWrite));
    EXPECT_FALSE(table.writeRecordBytes(2, record));
    EXPECT_TRUE(table.closeFile());
    EXPECT_EQ(testsupport::readFile(path), cut);
}

TEST(DbaseTableTest, RecordsReadTogetherAreWrittenOnlyWhereTheFileStillHoldsThem)
{
    testsupport::TempHome home;
    const QList<Field> fields = {{"ZIP", 5}, {"CODE", 6}, {"TAIL", 3}};
    const QByteArray original = build(fields, {{false, {"12345", "OLDOLD", "XYZ"}},
                                               {true, {"99999", "OLDOLD", "XYZ"}},
                                               {false, {"54321", "OLDOLD", "XYZ"}}});
    const QString path = writeTable(home, original);
    DbaseTable table;
    QString warning;
    ASSERT_TRUE(table.open(path, &warning));
    ASSERT_TRUE(table.openFile(QIODevice::ReadWrite));
    QByteArray first = table.readRecordBytes(1);
    QByteArray third = table.readRecordBytes(3);
    ASSERT_TRUE(table.setField(first, 1, QStringLiteral("NEW1")));
    ASSERT_TRUE(table.setField(third, 1, QStringLiteral("NEW3")));
    EXPECT_TRUE(table.writeRecordBytes(1, first));

    // The file loses part of record 3 (another program cut it) before the records go back.
    const QByteArray cut = original.left(fieldPosition(fields, 3, 2));
    ASSERT_TRUE(testsupport::writeFile(path, cut));
    const bool accepted = table.writeRecordBytes(3, third);
    // Either writeRecordBytes refuses record 3 or closeFile reports the loss; the check accepts
    // either timing.
    EXPECT_FALSE(table.closeFile() && accepted); // the lost record is reported, now or at the end
    QByteArray expected = cut;
    expected.replace(fieldPosition(fields, 1, 1), 6, "NEW1  ");
    EXPECT_EQ(testsupport::readFile(path), expected); // the deleted record 2 as it was, nothing added
}

TEST(DbaseTableTest, FieldsAreReadAndWrittenThroughTheSingleByteCodePage)
{
    testsupport::TempHome home;
    const QList<Field> fields = {{"NAME", 4}, {"CODE", 4}};
    // The four bytes fill NAME, which is 4 wide, leaving no blank padding.
    const QString path = writeTable(home, build(fields, {{false, {"\x80\x81\xE9\x9F", "OLD"}}}));
    DbaseTable table;
    QString warning;
    ASSERT_TRUE(table.open(path, &warning));
    ASSERT_TRUE(table.openFile(QIODevice::ReadWrite));
    const QStringList read = table.browseFields(table.readRecordBytes(1));
    EXPECT_EQ(read.value(0), QString(QChar(0x20AC)) + QChar(0x0081) + QChar(0x00E9) + QChar(0x0178));
    // Every byte comes back as it was; a character the code page lacks becomes "?".
    EXPECT_TRUE(table.writeField(1, 1, read.value(0).left(3) + QChar(0x4E00)));
    EXPECT_TRUE(table.closeFile());
    // CODE gets back the same three bytes read from NAME, then "?" for U+4E00, filling all 4
    // bytes.
    QByteArray expected = build(fields, {{false, {"\x80\x81\xE9\x9F", "\x80\x81\xE9?"}}});
    EXPECT_EQ(testsupport::readFile(path), expected);
}
