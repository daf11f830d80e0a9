#pragma once

#include "listbarcoding/ListSource.h"
#include "listbarcoding/RunSummary.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace listbarcoding {

// The settings that decide how a run treats each record.
struct RecordRules
{
    ColumnChoice columns;
    QString mailerId;                      // settings line 9: only its length counts here
    QString serials = QStringLiteral("0"); // line 19: "0" one per piece, "1" one per mailing, "2" from the list
    bool trackingOff = true;               // line 14 is "f": the serial itself goes where a tracking code would
};

enum class RecordSkip {
    None, // the record got a barcode
    ZipCode,
    DeliveryPoint,
    SerialNumber,
    Settings,  // the encoder or the tracking-code builder refused the mailing's settings
    Uncounted, // a blank line or a header row: no barcode, not counted
};

struct RecordResult
{
    QString zip4;          // 9 digits or empty
    QString deliveryPoint; // 2 digits or empty
    QString serial;        // padded, or empty when the record got no barcode
    QString barcode;       // 65 bar letters or empty
    QString tracking;      // the 20-digit tracking code, the padded serial, or empty
    RecordSkip skip = RecordSkip::None;
};

// Checks one record after another the way a barcoding run does: ZIP+4, delivery point (read, or worked out
// from the address), serial number; makes the barcode and the tracking value, counts what it skipped and keeps
// the serial counter. Knows nothing of files or windows.
class RecordChecker
{
public:
    RecordChecker(RecordRules rules, qint64 serialCounter);

    // Record r (from 1). The ZIP fields are trimmed in place, as the record's own values. The result is the
    // checker's own, valid until the next check: its texts keep their storage from record to record.
    // wholeRecord, when given, says that fields holds only the columnsUsed() texts and gives every field of
    // record r: a record without a ZIP code needs them all to tell a blank line or a header row.
    const RecordResult &check(int r, QStringList &fields, const std::function<QStringList(int)> *wholeRecord = nullptr);
    // The columns check looks at, by column number: the others need not hold their texts.
    std::vector<bool> columnsUsed() const;
    // The once-per-run advance of a serial that serves the whole mailing.
    void advanceCounter();

    qint64 serialCounter() const { return m_counter; }
    const RunTotals &totals() const { return m_totals; }

    // The steps on their own, for the run and its tests.
    static QString zipPlus4(QStringList &fields, const ColumnChoice &columns);
    // A delivery-point column's value: 2 digits, or empty when it cannot be used.
    static QString readDeliveryPoint(const QString &value, const QString &zip4);
    // The serial taken from a list column, unpadded, or empty when it is not one the Mailer ID allows.
    static QString listSerial(const QString &value, const QString &mailerId);
    static QString padSerial(const QString &serial, const QString &mailerId);

private:
    enum class SerialSource { PerPiece, PerMailing, FromList };
    static void zipPlus4Into(QStringList &fields, const ColumnChoice &columns, QString &zip);
    void counterInto(QString &serial);

    RecordRules m_rules;
    SerialSource m_serialSource;
    qint64 m_counter;
    RunTotals m_totals;
    int m_serialWidth;
    RecordResult m_result;
    // The counter's decimal digits, most significant first, kept in step with it: a run hands out one serial after
    // the other, and counting the digits up is cheaper than writing each number out anew.
    char m_counterDigits[20] = {};
    int m_counterDigitCount = 0;
    qint64 m_digitsOfCounter = -1; // the counter value the digits hold, -1 before the first
};

} // namespace listbarcoding
