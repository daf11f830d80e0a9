// USPS Intelligent Mail barcode (USPS-B-3200): binary conversion, CRC-11 frame check sequence, codewords,
// characters and the bar-to-character mapping.
#include "engine/ImbEncoder.h"

#include "engine/CharTables.h"
#include "engine/ServiceTypes.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"

namespace engine {

QString lastImbDigits;

namespace {

constexpr int kTrackingDigits = 20;
constexpr int kBars = 65;

// For each bar from left to right: the descender's character (0 = A ... 9 = J) and bit, then the ascender's.
struct BarSource
{
    std::uint8_t descender, descenderBit, ascender, ascenderBit;
};

enum : std::uint8_t { A, B, C, D, E, F, G, H, I, J };

constexpr BarSource kBarMap[kBars] = {
    {H, 2, E, 3},  {B, 10, A, 0},  {J, 12, C, 8}, {F, 5, G, 11}, {I, 9, D, 1},  // bars 1-5
    {A, 1, F, 12}, {C, 5, B, 8},   {E, 4, J, 11}, {G, 3, I, 10}, {D, 9, H, 6},  // bars 6-10
    {F, 11, B, 4}, {I, 5, C, 12},  {J, 10, A, 2}, {H, 1, G, 7},  {D, 6, E, 9},  // bars 11-15
    {A, 3, I, 6},  {G, 4, C, 7},   {B, 1, J, 9},  {H, 10, F, 2}, {E, 0, D, 8},  // bars 16-20
    {G, 2, A, 4},  {I, 11, B, 0},  {J, 8, D, 12}, {C, 6, H, 7},  {F, 1, E, 10}, // bars 21-25
    {B, 12, G, 9}, {H, 3, I, 0},   {F, 8, J, 7},  {E, 6, C, 10}, {D, 4, A, 5},  // bars 26-30
    {I, 4, F, 7},  {H, 11, B, 9},  {G, 0, J, 6},  {A, 6, E, 8},  {C, 1, D, 2},  // bars 31-35
    {F, 9, I, 12}, {E, 11, G, 1},  {J, 5, H, 4},  {D, 3, B, 2},  {A, 7, C, 0},  // bars 36-40
    {B, 3, E, 1},  {G, 10, D, 5},  {I, 7, J, 4},  {C, 11, F, 6}, {A, 8, H, 12}, // bars 41-45
    {E, 2, I, 1},  {F, 10, D, 0},  {J, 3, A, 9},  {G, 5, C, 4},  {H, 8, B, 7},  // bars 46-50
    {F, 0, E, 5},  {C, 3, A, 10},  {G, 12, J, 2}, {D, 11, B, 6}, {I, 8, H, 9},  // bars 51-55
    {F, 4, A, 11}, {B, 5, C, 2},   {J, 1, E, 12}, {I, 3, G, 6},  {H, 0, D, 7},  // bars 56-60
    {E, 7, H, 5},  {A, 12, B, 11}, {C, 9, J, 0},  {G, 8, F, 3},  {D, 10, I, 2}, // bars 61-65
};

constexpr unsigned kPolynomial = 0x0F35;

// The frame check sequence a byte adds, for each value of the register's top 8 bits XOR the byte: the standard's
// bit-by-bit rule applied 8 times, worked out once.
struct CrcTable
{
    unsigned entries[256];
    CrcTable()
    {
        for (unsigned i = 0; i < 256; ++i) {
            unsigned fcs = i << 3;
            for (int bit = 0; bit < 8; ++bit)
                fcs = ((fcs << 1) ^ ((fcs & 0x400) ? kPolynomial : 0u)) & 0x07FF;
            entries[i] = fcs;
        }
    }
};

const CrcTable &crcTable()
{
    static const CrcTable table;
    return table;
}

bool asciiDigits(QStringView text, qsizetype count)
{
    if (text.size() < count)
        return false;
    const QChar *p = text.constData();
    for (qsizetype i = 0; i < count; ++i) {
        if (p[i].unicode() < u'0' || p[i].unicode() > u'9')
            return false;
    }
    return true;
}

bool encodeBars(QStringView tracking, QStringView routing, QString &barLetters);

bool isMailerId(const QString &text)
{
    return (text.size() == 6 && asciiDigits(text, 6)) ||
           (text.size() == 9 && text.at(0) == u'9' && asciiDigits(text, 9));
}

} // namespace

std::uint16_t frameCheckSequence(const ImbNumber &number)
{
    // The 13 bytes, most significant first; the first byte carries only its 6 low bits, taken bit by bit.
    const std::uint64_t hi = std::uint64_t(number >> 64);
    const std::uint64_t lo = std::uint64_t(number);
    const unsigned first = unsigned(hi >> 32) & 0xFF;
    unsigned fcs = 0x07FF;
    for (int bit = 5; bit >= 0; --bit) {
        // Shift, and XOR the polynomial in when the data bit differs from bit 10 (branch-free: the data bits are
        // random, so a branch here would be mispredicted half the time).
        const unsigned differs = ((first >> bit) ^ (fcs >> 10)) & 1u;
        fcs = ((fcs << 1) ^ (kPolynomial & (0u - differs))) & 0x07FF;
    }
    for (int byte = 11; byte >= 0; --byte) {
        const unsigned data = unsigned(byte >= 8 ? hi >> (8 * (byte - 8)) : lo >> (8 * byte)) & 0xFF;
        fcs = (((fcs << 8) & 0x07FF) ^ crcTable().entries[((fcs >> 3) ^ data) & 0xFF]);
    }
    return std::uint16_t(fcs);
}

QString createFCS(const ImbNumber &number)
{
    const unsigned fcs = frameCheckSequence(number);
    QString text(11, u'0');
    for (int b = 0; b < 11; ++b) {
        if (fcs & (1u << b))
            text[10 - b] = u'1';
    }
    return text;
}

QString negatebits(const QString &character)
{
    QString result(character.size(), u'0');
    for (qsizetype i = 0; i < character.size(); ++i) {
        if (character.at(i) == u'0')
            result[i] = u'1';
    }
    return result;
}

QChar bartype(const QString &descender, int descenderBit, const QString &ascender, int ascenderBit)
{
    const auto bitSet = [](const QString &character, int bit) {
        const qsizetype at = 12 - bit;
        return at >= 0 && at < character.size() && character.at(at) == u'1';
    };
    const bool down = bitSet(descender, descenderBit);
    const bool up = bitSet(ascender, ascenderBit);
    return QLatin1Char(down ? (up ? 'F' : 'D') : (up ? 'A' : 'T'));
}

bool createIMBarcode(const QString &zip, const QString &dp, const QString &oel, const QString &serial,
                     const QString &replyFlag, QString &barLetters, const ReplyOptions &reply,
                     QString *replyServiceTypeId)
{
    // The digits are assembled once, in lastImbDigits (which keeps its buffer from call to call), and encoded
    // from there: tracking code first, routing digits after it.
    const QStringView routingDp = zip.size() == 9 ? QStringView(dp) : QStringView();
    const qsizetype routingLength = (zip.size() == 5 || zip.size() == 9) ? zip.size() + routingDp.size() : 0;

    bool trackingMade = true;
    if (replyFlag == QLatin1String("y")) {
        const QString id = engine::replyServiceTypeId(reply.replyType, reply.ballot, reply.midBased, reply.ivTracking);
        if (replyServiceTypeId)
            *replyServiceTypeId = id;
        const QString mailerId = prefs ? prefs->line(prefMailerID) : QString();
        lastImbDigits =
            QLatin1String("00") + id + (isMailerId(mailerId) ? mailerId : QStringLiteral("000000")) + serial;
    } else {
        trackingMade = CreateTracking(oel, serial, lastImbDigits);
    }
    const qsizetype trackingLength = lastImbDigits.size();
    if (routingLength > 0) {
        lastImbDigits.append(zip);
        lastImbDigits.append(routingDp);
    }
    if (!trackingMade) {
        barLetters.clear();
        return false;
    }
    const QStringView digits(lastImbDigits);
    const bool made = encodeBars(digits.first(trackingLength), digits.sliced(trackingLength), barLetters);
    if (!made)
        barLetters.clear();
    return made;
}

bool encodeImb(const QString &tracking, const QString &routing, QString &barLetters)
{
    // barLetters keeps its buffer until the letters are written (one allocation less per barcode); every failure
    // empties it.
    const bool made = encodeBars(tracking, routing, barLetters);
    if (!made)
        barLetters.clear();
    return made;
}

namespace {

bool encodeBars(QStringView tracking, QStringView routing, QString &barLetters)
{
    // Only the first 20 characters are encoded; they must all be digits.
    if (!asciiDigits(tracking, kTrackingDigits))
        return false;

    std::uint64_t routingValue = 0;
    const qsizetype routingLength = routing.size();
    if (routingLength == 5 || routingLength == 9 || routingLength == 11) {
        if (!asciiDigits(routing, routingLength))
            return false;
        for (qsizetype i = 0; i < routingLength; ++i)
            routingValue = routingValue * 10 + (routing.at(i).unicode() - u'0');
        routingValue += routingLength == 5 ? 1 : routingLength == 9 ? 100001 : 1000100001;
    }

    if (!charTablesBuilt())
        codewordtochartable();

    // Binary value: routing value, then the tracking digits (the second barcode-identifier digit counts 0 to 4).
    const QChar *digits = tracking.data();
    ImbNumber value = routingValue;
    binhexMultiplybyTen(value);
    binhexAdd(digits[0].unicode() - u'0', value);
    binhexMultiplybyFive(value);
    binhexAdd(digits[1].unicode() - u'0', value);
    for (int i = 2; i < kTrackingDigits; ++i) {
        binhexMultiplybyTen(value);
        binhexAdd(digits[i].unicode() - u'0', value);
    }

    const unsigned fcs = frameCheckSequence(value);

    int codewords[10]; // A to J
    codewords[9] = divideby636(value);
    for (int i = 8; i >= 1; --i)
        codewords[i] = divideby1365(value);
    if (value > 658) // cannot happen for 20 digits and 11 routing digits; refuse rather than read past a table
        return false;
    codewords[0] = int(value);
    codewords[9] *= 2;
    if (fcs & 0x400)
        codewords[0] += 659;

    unsigned characters[10];
    for (int i = 0; i < 10; ++i) {
        characters[i] = codewordCharacters[codewords[i]];
        if (fcs & (1u << i)) // FCS bit 0 belongs to A, bit 9 to J
            characters[i] = ~characters[i] & 0x1FFF;
    }

    static const char kLetters[4] = {'T', 'D', 'A', 'F'};
    barLetters.resize(kBars);
    QChar *out = barLetters.data();
    for (int bar = 0; bar < kBars; ++bar) {
        const BarSource &s = kBarMap[bar];
        const unsigned down = (characters[s.descender] >> s.descenderBit) & 1u;
        const unsigned up = (characters[s.ascender] >> s.ascenderBit) & 1u;
        out[bar] = QLatin1Char(kLetters[down | (up << 1)]);
    }
    return true;
}

} // namespace

} // namespace engine
