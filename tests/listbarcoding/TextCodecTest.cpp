#include "listbarcoding/TextCodec.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using listbarcoding::TextCodec;
using listbarcoding::TextEncoding;

TEST(TextCodecTest, EverySingleByteComesBackUnchanged)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = TextCodec::decodeSingleByte(all);
    ASSERT_EQ(text.size(), 256);
    bool ok = false;
    EXPECT_EQ(TextCodec::encodeSingleByte(text, &ok), all);
    EXPECT_TRUE(ok);
    // The code page's own characters where it differs from Latin-1, and the quote letters of comma lists.
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x93), QChar(0x201C));
    EXPECT_EQ(text.at(0x9F), QChar(0x0178));
    EXPECT_EQ(text.at(0x81), QChar(0x0081));
    EXPECT_EQ(text.at(0xD2), QChar(0x00D2));
    EXPECT_EQ(text.at(0xD3), QChar(0x00D3));
}

TEST(TextCodecTest, CharactersOutsideTheCodePageAreMarked)
{
    bool ok = true;
    EXPECT_EQ(TextCodec::encodeSingleByte(QStringLiteral("a\u4E2Db"), &ok), QByteArray("a?b"));
    EXPECT_FALSE(ok);
}

TEST(TextCodecTest, OnlyAllAsciiTextIsCopiedAsItsBytes)
{
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QLatin1Char(char(0x20 + i * 2));
    QByteArray out(text.size(), '\0');
    ASSERT_TRUE(TextCodec::copyAscii(text, out.data()));
    EXPECT_EQ(out, text.toLatin1());
    // One character past ASCII anywhere, in a block of sixteen or after the last one, among them characters
    // whose low byte alone would look like ASCII.
    for (const char16_t c : {char16_t(0x80), char16_t(0xE9), char16_t(0x100), char16_t(0x2041), char16_t(0xFF7F)}) {
        for (int at = 0; at < text.size(); ++at) {
            QString changed = text;
            changed[at] = QChar(c);
            EXPECT_FALSE(TextCodec::copyAscii(changed, out.data())) << int(c) << " at " << at;
        }
    }
}

TEST(TextCodecTest, StrictUtf8RejectsEveryMalformedSequence)
{
    const struct
    {
        const char *bytes;
        bool valid;
    } cases[] = {
        {"plain ascii, 12345", true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xAE", true},
        {"\xEF\xBB\xBFwith mark", true},
        {"caf\xE9", false},              // a code-page byte
        {"\x80", false},                 // stray continuation byte
        {"\xC0\xAF", false},             // overlong
        {"\xE0\x80\xAF", false},         // overlong
        {"\xED\xA0\x80", false},         // surrogate
        {"\xF4\x90\x80\x80", false},     // above U+10FFFF
        {"ab\xE2\x82", false},           // cut off at the end
        {"\xF8\x88\x80\x80\x80", false}, // five-byte form
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextCodec::isStrictUtf8(QByteArray(c.bytes)), c.valid) << c.bytes;
    // The same wherever the sequence stands in a long run of ASCII (which is checked several bytes at a time).
    for (int at = 0; at <= 20; ++at) {
        const QByteArray ascii(24, 'a');
        EXPECT_FALSE(TextCodec::isStrictUtf8(QByteArray(ascii.left(at) + "\xE9" + ascii.mid(at)))) << at;
        EXPECT_FALSE(TextCodec::isStrictUtf8(QByteArray(ascii.left(at) + "\xE2\x82" + ascii.mid(at)))) << at;
        EXPECT_FALSE(TextCodec::isStrictUtf8(QByteArray(ascii.left(at) + "\xE2\x82"))) << at;
        EXPECT_TRUE(TextCodec::isStrictUtf8(QByteArray(ascii.left(at) + "\xE2\x82\xAC" + ascii.mid(at)))) << at;
    }
}

TEST(TextCodecTest, AByteOrderMarkAtTheStartOfALineIsACharacter)
{
    EXPECT_EQ(TextCodec::decode(QByteArray("\xEF\xBB\xBF"
                                           "Ann"),
                                TextEncoding::Utf8),
              QStringLiteral("\uFEFFAnn"));
    EXPECT_EQ(TextCodec::decode(QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"), TextEncoding::Utf8),
              QStringLiteral("\uFEFF\uFEFF"));
    EXPECT_EQ(TextCodec::decode(QByteArray("A\xEF\xBB\xBF"), TextEncoding::Utf8), QStringLiteral("A\uFEFF"));
}
