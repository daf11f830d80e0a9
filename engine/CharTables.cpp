// Character tables of USPS-B-3200: the 5-of-13 and 2-of-13 characters in the standard's generation order.
#include "engine/CharTables.h"

#include <vector>

namespace engine {

QStringList charTableI;
QStringList charTableII;
std::uint16_t codewordCharacters[codewordCount];

namespace {

constexpr int kBits = 13;

QString characterText(unsigned value)
{
    QString text(kBits, u'0');
    for (int b = 0; b < kBits; ++b) {
        if (value & (1u << b))
            text[kBits - 1 - b] = u'1';
    }
    return text;
}

unsigned reversed13(unsigned value)
{
    unsigned r = 0;
    for (int b = 0; b < kBits; ++b) {
        if (value & (1u << b))
            r |= 1u << (kBits - 1 - b);
    }
    return r;
}

int popcount13(unsigned value)
{
    int n = 0;
    for (int b = 0; b < kBits; ++b)
        n += (value >> b) & 1u;
    return n;
}

// Pairs of mirror images fill the table from the bottom, palindromes from the top, until the two indexes meet.
void buildTable(int ones, int size, QStringList &table, std::uint16_t *values)
{
    std::vector<unsigned> entries(size, 0);
    int lower = 0;
    int upper = size - 1;
    for (unsigned v = 0; v < (1u << kBits); ++v) {
        if (popcount13(v) != ones)
            continue;
        const unsigned r = reversed13(v);
        if (r == v) {
            entries[upper--] = v;
        } else if (r > v) {
            entries[lower++] = v;
            entries[lower++] = r;
        }
    }
    table.clear();
    table.reserve(size);
    for (int i = 0; i < size; ++i) {
        table.append(characterText(entries[i]));
        values[i] = std::uint16_t(entries[i]);
    }
}

} // namespace

void codewordtochartable()
{
    buildTable(5, 1287, charTableI, codewordCharacters);
    buildTable(2, 78, charTableII, codewordCharacters + 1287);
}

bool charTablesBuilt()
{
    return charTableI.size() == 1287 && charTableII.size() == 78;
}

} // namespace engine
