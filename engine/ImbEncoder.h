#pragma once

#include <QChar>
#include <QString>

#include <cstdint>

// The USPS Intelligent Mail barcode encoder (USPS-B-3200): routing code + 20-digit tracking code -> 65 bars.
namespace engine {

// The reply-mail dialog's choices, used only in reply mode.
struct ReplyOptions
{
    int replyType = 0; // 0 Business Reply, 1 Qualified Business Reply, 2 Permit Reply, 3 Courtesy, 4 Metered
    bool ballot = false;
    bool midBased = false;
    bool ivTracking = false;
};

// The tracking code followed by the routing digits of the most recent call, exactly as assembled; "" before the
// first call. A presort output line is written from it.
extern QString lastImbDigits;

// Makes the 65 bar letters ("F" full, "A" ascender, "D" descender, "T" tracker) of one barcode.
// zip: "", 5 digits or 9 digits; dp: the delivery point, used only with a 9-digit zip; oel: the endorsement line
// (mailing mode); serial: already padded by the caller. replyFlag exactly "y" selects reply mode, which takes the
// Service Type ID from reply and the Mailer ID from settings line 9, and hands the ID back in
// *replyServiceTypeId. Returns false with empty barLetters when the tracking code is not 20 digits or the
// routing digits are not digits (a conversion error); lastImbDigits is set either way.
bool createIMBarcode(const QString &zip, const QString &dp, const QString &oel, const QString &serial,
                     const QString &replyFlag, QString &barLetters, const ReplyOptions &reply = {},
                     QString *replyServiceTypeId = nullptr);

// The encoding itself: the first 20 characters of trackingCode (all digits) and routing digits of 5, 9 or 11
// digits (any other length counts as no routing code). False with empty barLetters on a conversion error.
bool encodeImb(const QString &trackingCode, const QString &routingDigits, QString &barLetters);

// The working number: an unsigned integer of 104 binary digits (the barcode's 102-bit value plus headroom);
// anything carried beyond digit 103 is dropped.
using ImbNumber = unsigned __int128;
constexpr int imbNumberBits = 104;

inline void binhexMultiplybyTen(ImbNumber &number);  // twice the number plus eight times the number
inline void binhexMultiplybyFive(ImbNumber &number); // the number plus four times the number
inline void binhexAdd(int digit, ImbNumber &number);
// Each returns the remainder and leaves the quotient in number.
inline int divideby636(ImbNumber &number);
inline int divideby1365(ImbNumber &number);
// The 11-bit frame check sequence as "0"/"1" characters, bit 10 first.
QString createFCS(const ImbNumber &number);
std::uint16_t frameCheckSequence(const ImbNumber &number);
// "0" becomes "1", every other character "0".
QString negatebits(const QString &character);
// One bar letter from the descender's and ascender's character bits (bit b is character 13 - b of the text).
QChar bartype(const QString &descender, int descenderBit, const QString &ascender, int ascenderBit);

// Inline: they run some forty times per barcode.

namespace detail {
constexpr ImbNumber imbNumberMask = (ImbNumber(1) << imbNumberBits) - 1;

// Long division by a small constant, 32 binary digits at a time from the top; the same result as ordinary integer
// division, without a 128-bit division call.
template <std::uint32_t Divisor> inline int divideBy(ImbNumber &number)
{
    const std::uint64_t hi = std::uint64_t(number >> 64);
    const std::uint64_t lo = std::uint64_t(number);
    std::uint32_t limbs[4] = {std::uint32_t(hi >> 32), std::uint32_t(hi), std::uint32_t(lo >> 32), std::uint32_t(lo)};
    std::uint64_t remainder = 0;
    for (std::uint32_t &limb : limbs) {
        const std::uint64_t current = (remainder << 32) | limb;
        limb = std::uint32_t(current / Divisor);
        remainder = current % Divisor;
    }
    number =
        (ImbNumber((std::uint64_t(limbs[0]) << 32) | limbs[1]) << 64) | ((std::uint64_t(limbs[2]) << 32) | limbs[3]);
    return int(remainder);
}
} // namespace detail

inline void binhexMultiplybyTen(ImbNumber &number)
{
    number = ((number << 1) + (number << 3)) & detail::imbNumberMask;
}

inline void binhexMultiplybyFive(ImbNumber &number)
{
    number = (number + (number << 2)) & detail::imbNumberMask;
}

inline void binhexAdd(int digit, ImbNumber &number)
{
    number = (number + ImbNumber(unsigned(digit))) & detail::imbNumberMask;
}

inline int divideby636(ImbNumber &number)
{
    return detail::divideBy<636>(number);
}

inline int divideby1365(ImbNumber &number)
{
    return detail::divideBy<1365>(number);
}

} // namespace engine
