// A text list's bytes found again as lines with their own breaks, its encoding judged and its bytes of note
// found, whatever lies between them.
#include "listbarcoding/TextListFile.h"
#include "listbarcoding/TextCodec.h"

#include <gtest/gtest.h>

#include <vector>

using namespace listbarcoding;

namespace {

struct Line
{
    QByteArray content;
    QByteArray lineBreak;
};

// Lines as the rule says: a line ends at a line feed, a carriage return, or a carriage return followed by a line
// feed; nothing after the last break is no line.
std::vector<Line> referenceLines(const QByteArray &bytes)
{
    std::vector<Line> lines;
    Line line;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\n' && c != '\r') {
            line.content += c;
            continue;
        }
        line.lineBreak = QByteArray(1, c);
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n') {
            line.lineBreak += '\n';
            ++i;
        }
        lines.push_back(line);
        line = Line();
    }
    if (!line.content.isEmpty())
        lines.push_back(line);
    return lines;
}

TEST(TextListFileTest, LinesEncodingAndBytesOfNoteWhereverTheyFall)
{
    // Pieces that land on every offset of the sixteen-byte blocks the bytes are looked at in: breaks of each
    // kind, quotes, NULs, UTF-8 sequences of two to four bytes, and bytes that are no UTF-8.
    const QByteArray pieces[] = {"a",
                                 "bcdefghijklmno",
                                 "\n",
                                 "\r",
                                 "\r\n",
                                 "\"",
                                 QByteArray(1, '\0'),
                                 "\xC3\xA9",
                                 "\xE2\x82\xAC",
                                 "\xF0\x9F\x93\xAE",
                                 "\xFF",
                                 "\x80",
                                 "\xC3",
                                 "\xED\xA0\x80"};
    const int validUpTo = 10; // pieces from here on are malformed UTF-8
    quint32 seed = 2024;
    TextListFile file;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        bool malformed = false;
        const int count = 1 + round % 60;
        for (int k = 0; k < count; ++k) {
            seed = seed * 1664525u + 1013904223u;
            // Malformed pieces in every fourth list only, so that most lists stay UTF-8.
            const int choices = round % 4 == 0 ? int(std::size(pieces)) : validUpTo;
            const int piece = int((seed >> 8) % quint32(choices));
            malformed = malformed || piece >= validUpTo;
            bytes += pieces[piece];
        }
        file.setBytes(bytes);
        const std::vector<Line> expected = referenceLines(bytes);
        ASSERT_EQ(file.lineCount(), int(expected.size())) << bytes.toHex().constData();
        for (int i = 0; i < file.lineCount(); ++i) {
            ASSERT_EQ(file.lineBytes(i), expected[size_t(i)].content) << bytes.toHex().constData() << ' ' << i;
            ASSERT_EQ(file.lineBreak(i), expected[size_t(i)].lineBreak) << bytes.toHex().constData() << ' ' << i;
        }
        // A malformed piece may still form a valid sequence with the bytes after it (a lone lead byte before
        // a continuation), so the independent check decides.
        ASSERT_EQ(file.detectEncoding() == TextEncoding::Utf8, TextCodec::isStrictUtf8(bytes))
            << bytes.toHex().constData();
        if (!malformed) {
            ASSERT_EQ(file.detectEncoding(), TextEncoding::Utf8) << bytes.toHex().constData();
        }
        ASSERT_EQ(file.containsNul(), bytes.contains('\0')) << bytes.toHex().constData();
        ASSERT_EQ(file.containsQuote(), bytes.contains('"')) << bytes.toHex().constData();
    }
}

} // namespace
