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

void binhexMultiplybyTen(ImbNumber &number);
void binhexMultiplybyFive(ImbNumber &number);
void binhexAdd(int digit, ImbNumber &number);
// Each returns the remainder and leaves the quotient in number.
int divideby636(ImbNumber &number);
int divideby1365(ImbNumber &number);
// The 11-bit frame check sequence as "0"/"1" characters, bit 10 first.
QString createFCS(const ImbNumber &number);
std::uint16_t frameCheckSequence(const ImbNumber &number);
// "0" becomes "1", every other character "0".
QString negatebits(const QString &character);
// One bar letter from the descender's and ascender's character bits (bit b is character 13 - b of the text).
QChar bartype(const QString &descender, int descenderBit, const QString &ascender, int ascenderBit);

} // namespace engine
