#include "listbarcoding/RecordChecker.h"

#include "engine/ImbEncoder.h"
#include "engine/DeliveryPoint.h"

#include <algorithm>

namespace listbarcoding {
namespace {

constexpr int kTrackingDigits = 20;

bool allDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString field(const QStringList &fields, int column)
{
    return column >= 0 && column < fields.size() ? fields.at(column) : QString();
}

// Trims a field in place and returns it.
QString trimField(QStringList &fields, int column)
{
    if (column < 0 || column >= fields.size())
        return QString();
    QString trimmed = fields.at(column).trimmed();
    // Most fields have nothing to trim: they are left alone, so that the record's list is not copied.
    if (trimmed.size() != fields.at(column).size())
        fields[column] = trimmed;
    return trimmed;
}

// With a 6-digit Mailer ID the serial has 9 digits, otherwise 6 (a 9-digit Mailer ID) - the tracking code
// has room for 15 digits of the two together.
int serialWidth(const QString &mailerId)
{
    return mailerId.size() == 9 ? 6 : 9;
}

// The counter as padSerial would give it, written once instead of being formatted, trimmed and padded.
QString paddedCounter(qint64 counter, const QString &mailerId)
{
    if (counter < 0)
        return RecordChecker::padSerial(QString::number(counter), mailerId);
    const int width = serialWidth(mailerId);
    char digits[20];
    int n = 0;
    do {
        digits[n++] = char('0' + counter % 10);
        counter /= 10;
    } while (counter > 0);
    QString text(std::max(n, width), QLatin1Char('0'));
    QChar *out = text.data() + text.size();
    for (int i = 0; i < n; ++i)
        *--out = QLatin1Char(digits[i]);
    return text;
}

} // namespace

RecordChecker::RecordChecker(RecordRules rules, qint64 serialCounter)
    : m_rules(std::move(rules)), m_counter(serialCounter), m_serialWidth(serialWidth(m_rules.mailerId))
{
}

QString RecordChecker::zipPlus4(QStringList &fields, const ColumnChoice &columns)
{
    QString zip;
    if (columns.zip < 0) {
        const QString first = trimField(fields, columns.zip5);
        zip = first + trimField(fields, columns.zip4);
    } else {
        const QString whole = trimField(fields, columns.zip);
        if (whole.size() == 9)
            zip = whole;
        else if (whole.size() == 10 && whole.at(5) == QLatin1Char('-')) {
            // "12345-6789" without its hyphen, made in one piece.
            zip = QString(9, Qt::Uninitialized);
            std::copy_n(whole.constData(), 5, zip.data());
            std::copy_n(whole.constData() + 6, 4, zip.data() + 5);
        }
    }
    return zip.size() == 9 && allDigits(zip) ? zip : QString();
}

QString RecordChecker::readDeliveryPoint(const QString &value, const QString &zip4)
{
    const QString dp = value.trimmed();
    if (dp.isEmpty() || dp.size() > 3 || !allDigits(dp))
        return QString();
    if (dp.size() == 3) {
        // The third digit is the check digit of ZIP+4 and the first two.
        if (zip4.isEmpty())
            return QString();
        const QString framed = engine::dpFromAddress(QString(), zip4, dp.left(2));
        return framed.size() > 12 && framed.at(12) == dp.at(2) ? dp.left(2) : QString();
    }
    if (dp.size() == 1)
        return QLatin1Char('0') + dp;
    return dp;
}

QString RecordChecker::listSerial(const QString &value, const QString &mailerId)
{
    if (value.isEmpty() || value.size() > 9 || !allDigits(value))
        return QString();
    const qint64 serial = value.toLongLong();
    const qint64 highest = mailerId.size() == 6 ? 999999999 : 999999;
    return serial >= 1 && serial <= highest ? QString::number(serial) : QString();
}

QString RecordChecker::padSerial(const QString &serial, const QString &mailerId)
{
    const QString trimmed = serial.trimmed();
    if (trimmed.isEmpty())
        return trimmed;
    return trimmed.rightJustified(serialWidth(mailerId), QLatin1Char('0')); // a longer serial is not cut
}

RecordResult RecordChecker::check(int r, QStringList &fields)
{
    const ColumnChoice &columns = m_rules.columns;
    RecordResult result;
    const QString address = field(fields, columns.address);
    result.zip4 = zipPlus4(fields, columns);
    if (columns.dp >= 0)
        result.deliveryPoint = readDeliveryPoint(field(fields, columns.dp), result.zip4);
    const QString oel = field(fields, columns.oel);

    if (m_rules.serials == QStringLiteral("2"))
        result.serial = padSerial(listSerial(field(fields, columns.serialread), m_rules.mailerId), m_rules.mailerId);
    else
        result.serial = paddedCounter(m_counter, m_rules.mailerId);

    QString trackingCode;
    if (!result.zip4.isEmpty()) {
        if (columns.dp < 0)
            result.deliveryPoint = engine::Highrise(address, result.zip4).mid(10, 2);
        if (result.deliveryPoint.isEmpty()) {
            result.skip = RecordSkip::DeliveryPoint;
        } else if (result.serial.isEmpty() || !allDigits(result.serial) || result.serial.size() > m_serialWidth) {
            // A serial too long for its place would be cut short inside the barcode.
            result.skip = RecordSkip::SerialNumber;
        } else if (!engine::createIMBarcode(result.zip4, result.deliveryPoint, oel, result.serial, QStringLiteral("n"),
                                            m_bars) ||
                   engine::lastImbDigits.size() != kTrackingDigits + 11) {
            // The barcode must carry the whole tracking code: a Mailer ID of another length than 6 or 9
            // digits would lose digits.
            result.skip = RecordSkip::Settings;
        } else if (!m_rules.trackingOff) {
            // The encoder has just built the tracking code with CreateTracking from this endorsement line and
            // serial, and keeps it in front of the routing digits: taking it from there saves a second build.
            trackingCode = engine::lastImbDigits.left(kTrackingDigits);
        }
        // The bars are made in the checker's own string, whose storage serves record after record once the
        // caller has let go of the last result.
        if (result.skip == RecordSkip::None)
            result.barcode = m_bars;
    } else {
        bool blank = true;
        bool header = false;
        for (const QString &text : std::as_const(fields)) {
            blank = blank && text.isEmpty();
            header = header || (r == 1 && text.toUpper().contains(QStringLiteral("ZIP")));
        }
        result.skip = blank || header ? RecordSkip::Uncounted : RecordSkip::ZipCode;
    }

    switch (result.skip) {
    case RecordSkip::None:
        ++m_totals.barcodes;
        break;
    case RecordSkip::ZipCode:
        ++m_totals.skippedZip;
        break;
    case RecordSkip::DeliveryPoint:
        ++m_totals.skippedDeliveryPoint;
        break;
    case RecordSkip::SerialNumber:
        ++m_totals.skippedSerial;
        break;
    case RecordSkip::Settings:
        ++m_totals.skippedSettings;
        break;
    case RecordSkip::Uncounted:
        break;
    }

    if (result.barcode.isEmpty())
        result.serial.clear();
    if (!result.serial.isEmpty())
        result.tracking = m_rules.trackingOff ? result.serial : trackingCode;

    if (!result.serial.isEmpty()) {
        // A serial that stays with a barcode is all digits and fits its place (checked above).
        qint64 value = 0;
        for (const QChar c : std::as_const(result.serial))
            value = value * 10 + (c.unicode() - u'0');
        m_totals.lowestSerial = std::min(m_totals.lowestSerial, value);
        m_totals.highestSerial = std::max(m_totals.highestSerial, value);
    }
    if (m_rules.serials == QStringLiteral("0") && !result.barcode.isEmpty())
        advanceCounter();
    return result;
}

void RecordChecker::advanceCounter()
{
    ++m_counter;
    // The highest serial is never handed out after counting up to it: ...998 is followed by 1.
    const int length = m_rules.mailerId.size();
    if ((length == 6 && m_counter >= 999999999) || (length == 9 && m_counter >= 999999))
        m_counter = 1;
}

} // namespace listbarcoding
