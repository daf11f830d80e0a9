#pragma once

#include <QString>

// Service Type IDs, barcode identifiers and the mailing's 20-digit tracking code.
namespace engine {

// The Service Type ID for a mailing's settings. The codes are the digit codes of settings lines 11 (mail class),
// 13 (address correction), 22 (notification) and 12 (service level); the two switches (lines 14 and 23) are off
// when exactly "f". Returns false when a code that the choice depends on is not a whole number (serviceTypeId
// is then empty); an empty serviceTypeId with true means no ID exists for the combination.
bool FindServiceCode(const QString &mailClass, const QString &acsType, const QString &notification,
                     const QString &serviceLevel, const QString &ivTracking, const QString &secureDestruction,
                     QString &serviceTypeId);

// The two-digit barcode identifier that an optional endorsement line asks for: "10" to "50" by its leading
// words (after leading stars and blanks, in any letter case), "00" otherwise.
QString barcodeIdentifier(const QString &oel);

// The mailing's tracking code: barcode identifier + Service Type ID of the settings + Mailer ID (line 9) +
// serial, joined without testing or padding anything. Returns false (with an empty trackingCode) only when
// FindServiceCode reports a conversion error.
bool CreateTracking(const QString &oel, const QString &serial, QString &trackingCode);

// The reply-mail Service Type ID for reply type 0 to 4 and the reply dialog's three check boxes; the ballot box
// wins over the Mailer-ID-based box, which wins over tracking. Empty for a reply type outside 0 to 4.
QString replyServiceTypeId(int replyType, bool ballot, bool midBased, bool ivTracking);

} // namespace engine
