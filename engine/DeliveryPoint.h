#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// The two delivery-point digits of an Intelligent Mail routing code (USPS-B-3200), worked out from the
// address text of a record that has no delivery-point column, and the check digit that goes with them.
// Stateless and called once per record of a run, so everything here avoids heap work except the result.
namespace engine {

// Framed delivery point "/" + zip + two digits + check digit + "/", from the secondary unit (apartment,
// suite, "#" ...) when the address names one, else from the primary address. Never empty. Reads the
// designator list built at start-up (engine::designators); without it only the primary address counts.
QString Highrise(const QString &address, const QString &zip);
// The two digits (0-99) that Highrise frames: they depend on the address alone.
int highriseDigits(QStringView address);

// Framed delivery point for zip + deliveryPoint when deliveryPoint is given (address is then ignored),
// "99" when both are empty, else the digits derived from the primary address (house number, post-office
// box, rural route, highway contract, military box).
QString dpFromAddress(const QString &address, const QString &zip, const QString &deliveryPoint);

// The unit text that follows the designator in the address (one or two words), or empty.
QString checkSecond(const QString &designator, const QString &address);

// Two digits for a unit number of four digits; "99" when s is not four digits.
QString computed(const QString &s);

// The number of a unit letter A to Z as decimal text (A-I 1-9, J 0, K-T 21-30, U-Z 41-46); empty for
// any other character.
QString alpha(QChar letter);

} // namespace engine
