#include "listbarcoding/TextListFormat.h"
#include "listbarcoding/SeparateResultsFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace listbarcoding;

namespace {
const QString tab = listtypes::tabDelimited;
const QString tabMerge = listtypes::tabMerge;
const QString bar = listtypes::barDelimited;
const QString comma = listtypes::commaDelimited;
const QString merge = listtypes::merge;
QString q(const char *s)
{
    return QString::fromUtf8(s);
}
} // namespace

TEST(TextListFormatTest, FirstLineDecidesTheTextType)
{
    const struct
    {
        const char *line;
        QString type;
    } cases[] = {
        {"Name\tAddress\tZip", tabMerge},
        {"Name\tAddress\tPostal Code", tabMerge},
        {"John\t12 Main St\t12345", tab},
        {"Name|Address|ZIP|", bar},
        {"Name|Address|City|", bar},
        {"Name|Addr\tZip", tabMerge}, // a tab wins over the bar
        {"Name,Address,Zip", merge},
        {"Name,Address,Postal", comma}, // only tab lists look for POSTAL
        {"\"Smith\"", comma},
        // "Ò" and "Ó" are letters of names, not quotes: alone they make no comma list.
        {"\xC3\x92"
         "SCAR CONCEPCI"
         "\xC3\x93N",
         QString()},
        {"\xC3\x93SCAR,CONCEPCI\xC3\x93N,ZIP", merge},
        {"12345", tab},
        {"12345-6789", tab},
        {"12345 6789", tab},
        {"Name;Address;Zip", QString()},
        {"Name", QString()},
        {"", QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextListFormat::classify(q(c.line)), c.type) << c.line;
}

TEST(TextListFormatTest, FieldCountsOfTheThreeFamilies)
{
    const struct
    {
        const char *line0;
        const char *line1;
        ListFamily family;
        int count;
    } cases[] = {
        {"a\tb\tc\td", "1\t2\t3\t4", ListFamily::Tab, 4},
        {"a\tb|c", "1\t2\t3", ListFamily::Tab, 3}, // bars separate tab lists too
        {"a|b|c|", "1|2|3|", ListFamily::Bar, 3},
        {"a|b\tc|", "1|2|3|", ListFamily::Bar, 3}, // tabs separate bar lists too
        {"\"Smith, John\",Zip", "\"Doe, Jane\",12345", ListFamily::Comma, 2},
        // "Ò", "Ó" and curly quotes are letters: the commas after them count.
        {"\xC3\x93SCAR,CONCEPCI\xC3\x93N,12345", "a,b,c", ListFamily::Comma, 3},
        {"\xC3\x92Smith, John\xC3\x93,Zip", "a,b,c", ListFamily::Comma, 3},
        {"\xE2\x80\x9C"
         "Bob, Jr\xE2\x80\x9D,Zip",
         "a,b,c", ListFamily::Comma, 3},
        {"a,b,c", "a,b", ListFamily::Comma, 0},
        {"a\tb", "1\t2\t3", ListFamily::Tab, 0},
        {"|", "|", ListFamily::Bar, 1},
        {"abc", "abc", ListFamily::Bar, 0},
        {"12345", "54321", ListFamily::Tab, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextListFormat::commonFieldCount(q(c.line0), q(c.line1), c.family), c.count) << c.line0;
}

TEST(TextListFormatTest, ParsesTheThreeFamilies)
{
    const struct
    {
        QString type;
        int fields;
        const char *line;
        std::vector<const char *> expectedFields;
    } cases[] = {
        {tab, 3, "a\t\tc", {"a", "", "c"}},
        {tab, 3, "\"quoted\"\tb\t\"", {"quoted", "b", ""}},
        {tab, 2, "a\"b\"\tc", {"a\"b\"", "c"}},
        {tab, 3, "a|b\tc", {"a", "b", "c"}},
        {tab, 3, "a", {"a", "", ""}},
        {tab, 2, "a\tb\tc\td", {"a", "b"}},
        {tab, 2, " a \t b ", {" a ", " b "}},
        {bar, 3, "a|b|c|", {"a", "b", "c"}},
        {bar, 3, "a||c|", {"a", "", "c"}},
        {comma, 3, ",a,b", {"", "a", "b"}},
        {comma, 3, "a,b,", {"a", "b", ""}},
        {comma, 3, "\"x, y\",b,c", {"x, y", "b", "c"}},
        // A doubled quote inside a quoted field is one literal quote; a quoted line break belongs to the field.
        {comma, 2, "\"a\"\"b\",c", {"a\"b", "c"}},
        {comma, 3, "\"Robert \"\"Bob\"\" Smith\",12345,x", {"Robert \"Bob\" Smith", "12345", "x"}},
        {comma, 2, "\"\"\"Bob\"\"\",\"\"", {"\"Bob\"", ""}},
        {comma, 2, "\"12 Main St\r\nApt 4\",12345", {"12 Main St\r\nApt 4", "12345"}},
        {comma, 2, "\"a\"x,b", {"a", ""}}, // a closing quote still takes the character after it along
        {comma, 3, "\xC3\x93SCAR,CONCEPCI\xC3\x93N,12345", {"\xC3\x93SCAR", "CONCEPCI\xC3\x93N", "12345"}},
        {comma, 2, "\xC3\x92Smith\xC3\x93,12345", {"\xC3\x92Smith\xC3\x93", "12345"}},
        {comma,
         2,
         "\xE2\x80\x9C"
         "Bob\xE2\x80\x9D,12345",
         {"\xE2\x80\x9C"
          "Bob\xE2\x80\x9D",
          "12345"}},
        {comma, 2, "\"open to the end", {"open to the end", ""}},
        {merge, 3, "a,,c", {"a", "", "c"}},
        {listtypes::dBase, 2, "a,b", {"", ""}},
    };
    for (const auto &c : cases) {
        QStringList expected;
        for (const char *f : c.expectedFields)
            expected.append(q(f));
        while (expected.size() < c.fields)
            expected.append(QString());
        EXPECT_EQ(TextListFormat::parseAsciiRecord(c.fields, q(c.line), c.type), expected) << c.line;

        // Cut from the line's bytes into the list of the record before, which a caller still holds: the same
        // fields, the entry beyond them emptied, the caller's copy untouched. Quoted comma lines are left to
        // the text.
        const QStringList before(c.fields + 1, QStringLiteral("earlier record"));
        QStringList reused = before;
        const ListFamily family = TextListFormat::family(c.type);
        const bool cut =
            TextListFormat::parseLineBytes(c.fields, QByteArrayView(c.line), TextEncoding::Utf8, reused, family);
        if (family == ListFamily::Comma && QByteArrayView(c.line).contains('"')) {
            EXPECT_FALSE(cut) << c.line;
            EXPECT_EQ(reused, before) << c.line;
        } else {
            EXPECT_TRUE(cut) << c.line;
            EXPECT_EQ(reused, expected + QStringList{QString()}) << c.line;
        }
        EXPECT_EQ(before, QStringList(c.fields + 1, QStringLiteral("earlier record"))) << c.line;
    }
}

TEST(TextListFormatTest, FieldsCutFromBytesInEitherEncoding)
{
    QStringList fields;
    // The code page: every byte is one character, 0x80 the euro sign.
    ASSERT_TRUE(TextListFormat::parseLineBytes(3, QByteArrayView("Jos\xE9,\x80uro,12345"), TextEncoding::SingleByte,
                                               fields, ListFamily::Comma));
    EXPECT_EQ(fields, (QStringList{q("Jos\xC3\xA9"),
                                   q("\xE2\x82\xAC"
                                     "uro"),
                                   q("12345")}));
    // UTF-8: a byte-order mark at the start of a later field or line is a character of it.
    ASSERT_TRUE(TextListFormat::parseLineBytes(3,
                                               QByteArrayView("\xEF\xBB\xBF"
                                                              "Ann|\xEF\xBB\xBF\xC3\x93scar|"),
                                               TextEncoding::Utf8, fields, ListFamily::Bar));
    EXPECT_EQ(fields, (QStringList{QChar(0xFEFF) + q("Ann"), QChar(0xFEFF) + q("\xC3\x93scar"), QString()}));
    // A long field after a short one, and back.
    for (const char *line : {"a,b,c", "a much longer name than before,b,c", "x,,c"}) {
        ASSERT_TRUE(
            TextListFormat::parseLineBytes(3, QByteArrayView(line), TextEncoding::Utf8, fields, ListFamily::Comma));
        EXPECT_EQ(fields, TextListFormat::parseAsciiRecord(3, q(line), ListFamily::Comma)) << line;
    }
}

TEST(TextListFormatTest, FieldsCutFromBytesOfEveryLengthOnlyWhereUsed)
{
    // Fields of 0 to 40 characters, so that separators fall on every place of the sixteen-byte blocks the bytes
    // are searched in; a run's columns decoded alone, the others and those after the last used one left empty.
    const std::vector<bool> used{false, true, false, true};
    for (const ListFamily family : {ListFamily::Comma, ListFamily::Tab, ListFamily::Bar}) {
        const char separator = family == ListFamily::Comma ? ',' : family == ListFamily::Tab ? '\t' : '|';
        for (int length = 0; length <= 40; ++length) {
            QByteArray line;
            for (int f = 0; f < 6; ++f) {
                if (f > 0)
                    line += separator;
                for (int k = 0; k < (length + f * 7) % 41; ++k)
                    line += char('a' + (k + f) % 26);
            }
            const QStringList all = TextListFormat::parseAsciiRecord(6, QString::fromLatin1(line), family);
            QStringList fields;
            ASSERT_TRUE(TextListFormat::parseLineBytes(6, QByteArrayView(line), TextEncoding::Utf8, fields, family));
            EXPECT_EQ(fields, all) << line.constData();
            QStringList expected(6);
            expected[1] = all.at(1);
            expected[3] = all.at(3);
            fields = QStringList(7, QStringLiteral("earlier record"));
            ASSERT_TRUE(
                TextListFormat::parseLineBytes(6, QByteArrayView(line), TextEncoding::Utf8, fields, family, &used));
            EXPECT_EQ(fields, expected + QStringList{QString()}) << line.constData();
        }
    }
}

TEST(TextListFormatTest, ParseEmptiesALongerListAndKeepsItsLength)
{
    QStringList fields(4, QStringLiteral("old"));
    TextListFormat::parseAsciiRecord(2, QStringLiteral("a\tb"), fields, tab);
    EXPECT_EQ(fields, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString(), QString()}));
}

TEST(TextListFormatTest, HeaderGainsTheMissingOutputColumns)
{
    const struct
    {
        const char *header;
        ListFamily family;
        bool add;
        int barcode, tracking;
        bool applies, on;
        const char *expected;
    } cases[] = {
        {"Name\tZip", ListFamily::Tab, true, -1, -1, true, true, "Name\tZip\tbarcode\ttracking"},
        {"Name\tZip", ListFamily::Tab, true, -1, -1, true, false, "Name\tZip\tbarcode\tserial"},
        {"Name\tZip", ListFamily::Tab, true, -1, -1, false, false, "Name\tZip\tbarcode"},
        {"Name\tZip\tBC", ListFamily::Tab, true, 2, -1, true, true, "Name\tZip\tBC\ttracking"},
        {"Name\tZip", ListFamily::Tab, false, -1, -1, true, true, "Name\tZip"},
        {"Name|Zip|", ListFamily::Bar, true, -1, -1, true, false, "Name|Zip|barcode|serial|"},
        {"Name|Zip", ListFamily::Bar, true, -1, -1, true, false,
         "Name|Zip|barcode|serial|"}, // the last name stays whole
        {"\"Name\",\"Zip\"", ListFamily::Comma, true, -1, -1, true, true, "\"Name\",\"Zip\",barcode,tracking"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextListFormat::outputHeader(q(c.header), c.family, c.add, c.barcode, c.tracking, c.applies, c.on),
                  q(c.expected))
            << c.header;
}

TEST(TextListFormatTest, RecordsWrittenBack)
{
    const QString B = QStringLiteral("FADT");
    const QString T = QStringLiteral("00270123456000000001");
    const struct
    {
        QString type;
        int fields;
        const char *raw;
        bool add;
        int barcode, tracking;
        bool applies;
        QString b, t;
        const char *expected;
    } cases[] = {
        // No output columns chosen: appended in the family's form, barcode first.
        {tab, 2, "John\t12345", true, -1, -1, true, B, T, "John\t12345\tFADT\t00270123456000000001"},
        {tab, 2, "John\t12345", true, -1, -1, false, B, T, "John\t12345\tFADT"},
        {bar, 2, "John|12345|", true, -1, -1, true, B, T, "John|12345|FADT|00270123456000000001|"},
        // A bar line without its closing bar gets one first: the ZIP code keeps its value.
        {bar, 2, "John|12345", true, -1, -1, true, B, T, "John|12345|FADT|00270123456000000001|"},
        {bar, 2, "", true, -1, -1, true, B, T, "FADT|00270123456000000001|"},
        {comma, 2, "John,12345", true, -1, -1, true, B, T, "John,12345,FADT,00270123456000000001"},
        {comma, 2, "\"John\",12345", true, -1, -1, true, B, T, "\"John\",12345,\"FADT\",\"00270123456000000001\""},
        // Chosen columns: the line is rebuilt from its fields.
        {tab, 3, "John\t\"12345\"\told", false, 2, -1, true, B, T, "John\t12345\tFADT"},
        {bar, 3, "John|12345|old|", false, 2, -1, true, B, T, "John|12345|FADT|"},
        // A value that is itself quoted keeps its quotes: read again it is still the same value.
        {tab, 3, "\"\"Jo\"\"\t\"\"\"\told", false, 2, -1, true, B, T, "\"\"Jo\"\"\t\"\"\"\tFADT"},
        {bar, 3, "\"\"\"|12345|old|", false, 2, -1, true, B, T, "\"\"\"|12345|FADT|"},
        {comma, 3, "\"John, Jr\",12345,old", false, 2, -1, true, B, T, "\"John, Jr\",\"12345\",\"FADT\""},
        {comma, 3, "John,12345,old", false, 2, -1, true, B, T, "John,12345,FADT"},
        // A quote inside an unquoted field is doubled when the line is written quoted, or the name would end there.
        {comma, 3, "Dwayne \"The Rock\" Johnson,12345,old", false, 2, -1, true, B, T,
         "\"Dwayne \"\"The Rock\"\" Johnson\",\"12345\",\"FADT\""},
        // Doubled quotes or quoted line breaks: only the chosen fields change, every other byte stays as read.
        {comma, 3, "\"Robert \"\"Bob\"\" Smith\",12345,old", false, 2, -1, true, B, T,
         "\"Robert \"\"Bob\"\" Smith\",12345,\"FADT\""},
        {comma, 4, "\"12 Main\nApt 4\",Ann,12345,", false, 3, 1, true, B, T,
         "\"12 Main\nApt 4\",\"00270123456000000001\",12345,\"FADT\""},
        {comma, 4, "\"12 Main\nApt 4\",12345", false, 3, -1, true, B, T, "\"12 Main\nApt 4\",12345,\"\",\"FADT\""},
        {comma, 2, "\"Bob \"\"B\"\"\",12345", true, -1, -1, true, B, T,
         "\"Bob \"\"B\"\"\",12345,\"FADT\",\"00270123456000000001\""},
        // Names with "Ò" and "Ó" keep every letter and their columns.
        {comma, 3, "\xC3\x93SCAR,12345,old", false, 2, -1, true, B, T, "\xC3\x93SCAR,12345,FADT"},
        {comma, 3, "CONCEPCI\xC3\x93N,12345,old", false, 2, -1, true, B, T, "CONCEPCI\xC3\x93N,12345,FADT"},
        {tab, 4, "John\t12345\tb\tt", false, 2, 3, true, B, T, "John\t12345\tFADT\t00270123456000000001"},
        {tab, 4, "John\t12345\tb\tt", false, 2, 3, false, B, T, "John\t12345\tFADT\tt"},
        // Tracking chosen, barcode appended: the rebuilt line gets the barcode once more.
        {tab, 3, "John\t12345\tt", true, -1, 2, true, B, T, "John\t12345\t00270123456000000001\tFADT"},
        // A record without barcode empties the chosen output fields.
        {tab, 4, "John\t1\told\told", false, 2, 3, true, QString(), QString(), "John\t1\t\t"},
        {tab, 2, "John\t1", true, -1, -1, true, QString(), QString(), "John\t1\t\t"},
        // Extra fields are kept when only appending, lost when rebuilding.
        {tab, 2, "a\tb\textra", true, -1, -1, true, B, T, "a\tb\textra\tFADT\t00270123456000000001"},
        {tab, 2, "a\tb\textra", false, 1, -1, true, B, T, "a\tFADT"},
    };
    for (const auto &c : cases) {
        const QStringList fields = TextListFormat::parseAsciiRecord(c.fields, q(c.raw), c.type);
        EXPECT_EQ(TextListFormat::outputRecord(q(c.raw), fields, TextListFormat::family(c.type), c.add, c.barcode,
                                               c.tracking, c.applies, c.b, c.t),
                  q(c.expected))
            << c.raw;
    }
}

TEST(TextListFormatTest, SeparateFileLines)
{
    const QString B = QStringLiteral("FADT");
    const QString T = QStringLiteral("123");
    using S = SeparateResultsFile;
    EXPECT_EQ(S::headerLine(ListFamily::Comma, true, false), QStringLiteral("barcode,serial"));
    EXPECT_EQ(S::headerLine(ListFamily::Tab, true, true), QStringLiteral("barcode\ttracking"));
    EXPECT_EQ(S::headerLine(ListFamily::Bar, true, true), QStringLiteral("barcode|tracking|"));
    EXPECT_EQ(S::headerLine(ListFamily::Bar, false, false), QStringLiteral("barcode|"));
    EXPECT_EQ(S::headerLine(ListFamily::Tab, false, false), QStringLiteral("barcode"));

    EXPECT_EQ(S::recordLine(ListFamily::Comma, true, B, T, true), QStringLiteral("\"FADT\",\"123\""));
    EXPECT_EQ(S::recordLine(ListFamily::Comma, false, B, T, true), QStringLiteral("\"FADT\""));
    EXPECT_EQ(S::recordLine(ListFamily::Comma, true, B, T, false), QStringLiteral("FADT,123"));
    EXPECT_EQ(S::recordLine(ListFamily::Tab, true, B, T, false), QStringLiteral("FADT\t123"));
    EXPECT_EQ(S::recordLine(ListFamily::NotText, true, B, T, false), QStringLiteral("FADT\t123"));
    EXPECT_EQ(S::recordLine(ListFamily::NotText, true, QString(), QString(), false), QStringLiteral("\t"));
    EXPECT_EQ(S::recordLine(ListFamily::NotText, false, B, T, false), QStringLiteral("FADT"));
    EXPECT_EQ(S::recordLine(ListFamily::Bar, true, B, T, false), QStringLiteral("FADT|123|"));
    EXPECT_EQ(S::recordLine(ListFamily::Bar, false, B, T, false), QStringLiteral("FADT|"));
}

TEST(TextListFormatTest, SeparateFileForAWorkbookHasNoHeader)
{
    testsupport::TempHome home;
    const QString path = home.documentsDir() + QStringLiteral("Barcode.txt");
    testsupport::writeFile(path, "earlier results\n");
    SeparateResultsFile file(ListFamily::NotText, true, true);
    QString error;
    ASSERT_TRUE(file.open(path, false, &error));
    EXPECT_TRUE(file.writeRecord(QStringLiteral("FADT"), QStringLiteral("12")));
    EXPECT_TRUE(file.writeRecord(QString(), QString()));
    ASSERT_TRUE(file.close(&error));
    EXPECT_EQ(testsupport::readFile(path), QByteArray("FADT\t12\n\t\n"));

    SeparateResultsFile nowhere(ListFamily::Tab, true, true);
    EXPECT_FALSE(nowhere.open(home.path() + QStringLiteral("/no/folder/x.txt"), true, &error));
    EXPECT_EQ(error, QStringLiteral("Tarnwick could not create this output file."));
}
