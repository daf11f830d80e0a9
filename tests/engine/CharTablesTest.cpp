/*
 * Tests that engine::codewordtochartable fills charTableI with every 13-character binary string
 * having five ones and charTableII with every one having two ones. The tests also check fixed
 * entries at both ends, the order of mirror pairs and palindromes, and that
 * engine::codewordCharacters holds the same values as numbers. Each test builds the tables itself
 * before reading them.
 */
#include "engine/CharTables.h"

#include <QSet>

#include <algorithm>

#include <gtest/gtest.h>

using engine::charTableI;
using engine::charTableII;

namespace {

int ones(const QString &entry)
{
    // Entries are checked to hold only '0' and '1', so counting '1' gives the number of set bits.
    return int(entry.count(u'1'));
}

QString mirrored(const QString &entry)
{
    // Reversing a 13-character bit string gives the bit-mirrored value of the same width.
    QString r = entry;
    std::reverse(r.begin(), r.end());
    return r;
}

} // namespace

TEST(CharTablesTest, SizesBitCountsAndNoValueTwice)
{
    engine::codewordtochartable();
    ASSERT_EQ(charTableI.size(), 1287);
    ASSERT_EQ(charTableII.size(), 78);
    QSet<QString> seen;
    const struct
    {
        const QStringList *table;
        int ones;
    } tables[] = {{&charTableI, 5}, {&charTableII, 2}};
    for (const auto &t : tables) {
        for (const QString &entry : *t.table) {
            ASSERT_EQ(entry.size(), 13) << qPrintable(entry);
            EXPECT_EQ(entry.count(u'0') + entry.count(u'1'), 13) << qPrintable(entry);
            EXPECT_EQ(ones(entry), t.ones) << qPrintable(entry);
            seen.insert(entry);
        }
    }
    EXPECT_EQ(seen.size(), 1287 + 78); // C(13,5) + C(13,2): every such value, once
}

TEST(CharTablesTest, KnownEntriesAtBothEnds)
{
    engine::codewordtochartable();
    const struct
    {
        const QStringList *table;
        int index;
        const char *entry;
    } cases[] =
        {
            {&charTableI, 0, "0000000011111"},    {&charTableI, 1, "1111100000000"},
            {&charTableI, 2, "0000000101111"},    {&charTableI, 3, "1111010000000"},
            {&charTableI, 673, "1001000110100"}, // 0x1234, character A of the fourth published example
            {&charTableI, 1286, "0000111110000"}, {&charTableI, 1285, "0001011101000"},
            {&charTableII, 0, "0000000000011"},   {&charTableII, 1, "1100000000000"},
            {&charTableII, 7, "1001000000000"}, // 0x1200, character H of the same example
            {&charTableII, 77, "0000010100000"},  {&charTableII, 76, "0000100010000"},
        };
    for (const auto &c : cases)
        EXPECT_EQ(c.table->at(c.index), QString::fromLatin1(c.entry)) << c.index;
}

TEST(CharTablesTest, MirrorPairsFromTheBottomPalindromesFromTheTop)
{
    engine::codewordtochartable();
    const struct
    {
        const QStringList *table;
        int palindromes;
    } tables[] = {{&charTableI, 15}, {&charTableII, 6}};
    for (const auto &t : tables) {
        // Palindromes sit at the end; for charTableI 1287 - 15 = 1272, so indices 0 to 1271 form
        // 636 mirror pairs.
        const int firstPalindrome = int(t.table->size()) - t.palindromes;
        for (int i = 0; i < firstPalindrome; i += 2) {
            EXPECT_EQ(t.table->at(i + 1), mirrored(t.table->at(i))) << i;
            EXPECT_LT(t.table->at(i), t.table->at(i + 1)) << i; // same length: text order is value order
            if (i > 0) {
                // Each pair's first entry rises from pair to pair, not just within the pair.
                EXPECT_LT(t.table->at(i - 2), t.table->at(i)) << i;
            }
        }
        for (int i = firstPalindrome; i < t.table->size(); ++i) {
            EXPECT_EQ(t.table->at(i), mirrored(t.table->at(i))) << i;
            if (i > firstPalindrome) {
                EXPECT_GT(t.table->at(i - 1), t.table->at(i)) << i; // found later, stored lower
            }
        }
    }
}

TEST(CharTablesTest, NumericCopyMatchesTheTexts)
{
    engine::codewordtochartable();
    ASSERT_TRUE(engine::charTablesBuilt());
    for (int cw = 0; cw < engine::codewordCount; ++cw) {
        // Codewords below 1287 read charTableI, the rest charTableII shifted down; codeword 1294
        // reads charTableII[7].
        const QString text = cw < 1287 ? charTableI.at(cw) : charTableII.at(cw - 1287);
        // Base-2 parsing turns "0000000011111" into 31.
        EXPECT_EQ(engine::codewordCharacters[cw], text.toUInt(nullptr, 2)) << cw;
    }
}
