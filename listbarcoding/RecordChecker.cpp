#include "listbarcoding/RecordChecker.h"

#include "engine/DeliveryPoint.h"
#include "engine/ImbEncoder.h"

#include <algorithm>

namespace listbarcoding {
namespace {

constexpr int kTrackingDigits = 20;

bool allDigits(QStringView text)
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

// The same without a copy, for a text that is used at once.
const QString &fieldAt(const QStringList &fields, int column)
{
    static const QString none;
    return column >= 0 && column < fields.size() ? fields.at(column) : none;
}

// True when QString::trimmed would give the text back as it is: both ends are printable ASCII, as they are in
// almost every field, so that the common case costs two comparisons.
bool nothingToTrim(const QString &text)
{
    if (text.isEmpty())
        return true;
    const char16_t first = text.front().unicode();
    const char16_t last = text.back().unicode();
    return first > u' ' && first < 0x7f && last > u' ' && last < 0x7f;
}

// Trims a field in place and returns it (an empty text for a column the record does not have).
const QString &trimmedField(QStringList &fields, int column)
{
    static const QString none;
    if (column < 0 || column >= fields.size())
        return none;
    if (!nothingToTrim(fields.at(column))) {
        QString trimmed = fields.at(column).trimmed();
        // Fields with nothing to trim are left alone, so that the record's list is not copied.
        if (trimmed.size() != fields.at(column).size())
            fields[column] = trimmed;
    }
    return fields.at(column);
}

// Gives text these characters, in its own storage: the result's texts are refilled record after record, and
// sharing a field's storage would make the list copy that field when it reads the next record into it.
void assignChars(QString &text, QStringView chars)
{
    if (text.size() != chars.size())
        text.resize(chars.size());
    std::copy(chars.cbegin(), chars.cend(), text.data());
}

// With a 6-digit Mailer ID the serial has 9 digits, otherwise 6 (a 9-digit Mailer ID) - the tracking code
// has room for 15 digits of the two together.
int serialWidth(const QString &mailerId)
{
    return mailerId.size() == 9 ? 6 : 9;
}

} // namespace

RecordChecker::RecordChecker(RecordRules rules, qint64 serialCounter)
    : m_rules(std::move(rules)), m_serialSource(m_rules.serials == QStringLiteral("2")   ? SerialSource::FromList
                                                : m_rules.serials == QStringLiteral("0") ? SerialSource::PerPiece
                                                                                         : SerialSource::PerMailing),
      m_counter(serialCounter), m_serialWidth(serialWidth(m_rules.mailerId))
{
}

void RecordChecker::counterInto(QString &serial)
{
    // The counter as padSerial would give it, written straight into the text instead of being formatted,
    // trimmed and padded.
    if (m_counter < 0) {
        assignChars(serial, padSerial(QString::number(m_counter), m_rules.mailerId));
        return;
    }
    if (m_counter != m_digitsOfCounter) {
        // The next number: the last digit counts up, nines carrying over. Any other, or one digit more, is
        // written out.
        int i = m_counterDigitCount - 1;
        if (m_digitsOfCounter >= 0 && m_counter == m_digitsOfCounter + 1) {
            while (i >= 0 && m_counterDigits[i] == '9')
                m_counterDigits[i--] = '0';
            if (i >= 0)
                ++m_counterDigits[i];
        }
        if (i < 0 || m_counter != m_digitsOfCounter + 1) {
            char reversed[20];
            int n = 0;
            for (qint64 counter = m_counter; n == 0 || counter > 0; counter /= 10)
                reversed[n++] = char('0' + counter % 10);
            std::reverse_copy(reversed, reversed + n, m_counterDigits);
            m_counterDigitCount = n;
        }
        m_digitsOfCounter = m_counter;
    }
    const int n = m_counterDigitCount;
    const int width = std::max(n, m_serialWidth);
    if (serial.size() != width)
        serial.resize(width);
    QChar *out = serial.data();
    const int zeros = width - n;
    for (int i = 0; i < zeros; ++i)
        out[i] = QLatin1Char('0');
    for (int i = 0; i < n; ++i)
        out[zeros + i] = QLatin1Char(m_counterDigits[i]);
}

void RecordChecker::zipPlus4Into(QStringList &fields, const ColumnChoice &columns, QString &zip)
{
    char16_t digits[9];
    qsizetype length = 0;
    bool formed = false;
    if (columns.zip < 0) {
        // The first part is taken before the second is trimmed, which may give the list new storage.
        const QString &first = trimmedField(fields, columns.zip5);
        length = first.size();
        if (length <= 9)
            std::copy(first.cbegin(), first.cend(), reinterpret_cast<QChar *>(digits));
        const QString &second = trimmedField(fields, columns.zip4);
        formed = length + second.size() == 9;
        if (formed)
            std::copy(second.cbegin(), second.cend(), reinterpret_cast<QChar *>(digits) + length);
    } else {
        const QString &whole = trimmedField(fields, columns.zip);
        if (whole.size() == 9) {
            std::copy(whole.cbegin(), whole.cend(), reinterpret_cast<QChar *>(digits));
            formed = true;
        } else if (whole.size() == 10 && whole.at(5) == QLatin1Char('-')) {
            // "12345-6789" without its hyphen.
            std::copy_n(whole.constData(), 5, reinterpret_cast<QChar *>(digits));
            std::copy_n(whole.constData() + 6, 4, reinterpret_cast<QChar *>(digits) + 5);
            formed = true;
        }
    }
    const QStringView view(digits, formed ? 9 : 0);
    if (formed && allDigits(view))
        assignChars(zip, view);
    else
        zip.resize(0);
}

QString RecordChecker::zipPlus4(QStringList &fields, const ColumnChoice &columns)
{
    QString zip;
    zipPlus4Into(fields, columns, zip);
    return zip;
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

std::vector<bool> RecordChecker::columnsUsed() const
{
    const ColumnChoice &columns = m_rules.columns;
    std::vector<bool> used(size_t(std::max(columns.highest() + 1, 0)), false);
    const auto use = [&](int column) {
        if (column >= 0)
            used[size_t(column)] = true;
    };
    // The address only serves to work out a delivery point, the list's serial only when serials come from it.
    if (columns.dp < 0)
        use(columns.address);
    use(columns.zip5);
    use(columns.zip4);
    use(columns.zip);
    use(columns.dp);
    use(columns.oel);
    if (m_serialSource == SerialSource::FromList)
        use(columns.serialread);
    return used;
}

const RecordResult &RecordChecker::check(int r, QStringList &fields, const std::function<QStringList(int)> *wholeRecord)
{
    const ColumnChoice &columns = m_rules.columns;
    RecordResult &result = m_result;
    result.skip = RecordSkip::None;
    // The address as read: should it share a ZIP column, it is taken before the ZIP fields are trimmed.
    const bool addressIsZip =
        columns.address >= 0 &&
        (columns.address == columns.zip || columns.address == columns.zip5 || columns.address == columns.zip4);
    const QString addressBeforeTrim = addressIsZip ? field(fields, columns.address) : QString();
    zipPlus4Into(fields, columns, result.zip4);
    if (columns.dp >= 0) {
        const QString &value = fieldAt(fields, columns.dp);
        if (value.size() == 2 && allDigits(value))
            assignChars(result.deliveryPoint, value); // the usual two digits, as readDeliveryPoint keeps them
        else
            assignChars(result.deliveryPoint, readDeliveryPoint(value, result.zip4));
    } else if (result.zip4.isEmpty()) {
        result.deliveryPoint.resize(0); // worked out below only for a record with a ZIP+4
    }

    // The counter's value when the serial is the counter's: digits only, as counterInto writes them.
    qint64 counterSerial = -1;
    if (m_serialSource == SerialSource::FromList) {
        assignChars(result.serial,
                    padSerial(listSerial(field(fields, columns.serialread), m_rules.mailerId), m_rules.mailerId));
    } else {
        counterInto(result.serial);
        counterSerial = m_counter;
    }

    if (!result.zip4.isEmpty()) {
        if (columns.dp < 0) {
            // The two digits Highrise would frame, without the frame.
            const int digits =
                engine::highriseDigits(addressIsZip ? addressBeforeTrim : fieldAt(fields, columns.address));
            result.deliveryPoint.resize(2);
            result.deliveryPoint[0] = QLatin1Char(char('0' + digits / 10));
            result.deliveryPoint[1] = QLatin1Char(char('0' + digits % 10));
        }
        if (result.deliveryPoint.isEmpty()) {
            result.skip = RecordSkip::DeliveryPoint;
        } else if (result.serial.isEmpty() || (counterSerial < 0 && !allDigits(result.serial)) ||
                   result.serial.size() > m_serialWidth) {
            // A serial too long for its place would be cut short inside the barcode.
            result.skip = RecordSkip::SerialNumber;
        } else if (!engine::createIMBarcode(result.zip4, result.deliveryPoint, fieldAt(fields, columns.oel),
                                            result.serial, QStringLiteral("n"), result.barcode) ||
                   engine::lastImbDigits.size() != kTrackingDigits + 11) {
            // The barcode must carry the whole tracking code: a Mailer ID of another length than 6 or 9
            // digits would lose digits.
            result.skip = RecordSkip::Settings;
        } else if (!m_rules.trackingOff) {
            // The encoder has just built the tracking code with CreateTracking from this endorsement line and
            // serial, and keeps it in front of the routing digits: taking it from there saves a second build.
            assignChars(result.tracking, QStringView(engine::lastImbDigits).first(kTrackingDigits));
        }
    } else {
        if (wholeRecord) {
            // Every field, with the ZIP fields trimmed as above.
            fields = (*wholeRecord)(r);
            QString none;
            zipPlus4Into(fields, columns, none);
        }
        bool blank = true;
        bool header = false;
        for (const QString &text : std::as_const(fields)) {
            blank = blank && text.isEmpty();
            header = header || (r == 1 && text.toUpper().contains(QStringLiteral("ZIP")));
        }
        result.skip = blank || header ? RecordSkip::Uncounted : RecordSkip::ZipCode;
    }

    // Only a record that got its barcode keeps one; createIMBarcode wrote it.
    if (result.skip != RecordSkip::None)
        result.barcode.resize(0);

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

    if (result.barcode.isEmpty()) {
        result.serial.resize(0);
        result.tracking.resize(0);
    } else if (m_rules.trackingOff) {
        assignChars(result.tracking, result.serial);
    }

    if (!result.serial.isEmpty()) {
        // A serial that stays with a barcode is all digits and fits its place (checked above).
        qint64 value = counterSerial;
        if (value < 0) {
            value = 0;
            for (const QChar c : std::as_const(result.serial))
                value = value * 10 + (c.unicode() - u'0');
        }
        m_totals.lowestSerial = std::min(m_totals.lowestSerial, value);
        m_totals.highestSerial = std::max(m_totals.highestSerial, value);
    }
    if (m_serialSource == SerialSource::PerPiece && !result.barcode.isEmpty())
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
