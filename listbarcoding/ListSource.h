#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace listbarcoding {

// Column numbers chosen for a run: 0-based in record order, -1 when a role has no column.
struct ColumnChoice
{
    int address = -1;
    int zip5 = -1;
    int zip4 = -1;
    int zip = -1;
    int barcode = -1;
    int dp = -1;
    int oel = -1;
    int serialread = -1;
    int tracking = -1;
    int highest() const;
};

// What a run tells a list before its first record.
struct RunOptions
{
    ColumnChoice columns;
    bool intoList = true;        // settings line 2 "0": results go into the list itself
    bool addColumns = false;     // settings line 28 "t"
    bool trackingApplies = true; // unless serials come from the list while tracking is off
    bool trackingOn = false;     // settings line 14 is not "f" (names the added column "tracking")
    QString outputPath;          // "sbrtemp.txt" for text and presort lists written back, else the separate file
};

// One opened mailing list, whatever its format. The column dialog reads names and sample records
// through it; the run reads every record and writes each record's results through it.
class ListSource
{
public:
    virtual ~ListSource() = default;

    virtual QString listType() const = 0; // "Ascii Tab-Delimited", ..., "dBase", "Excel", "Pave"
    virtual QString path() const = 0;
    virtual int recordCount() const = 0;
    virtual int fieldCount() const = 0;

    // The run, in this order: begin, then for r = 1..recordCount readRecord(r) and writeRecord(r, ...),
    // then finish. readRecord gives the record's fields (at least up to the highest chosen column).
    virtual bool beginRun(const RunOptions &options, QString *error) = 0;
    virtual QStringList readRecord(int r) = 0;
    // barcode: 65 bar letters or "" when the record got none; tracking: the tracking value or "".
    virtual bool writeRecord(int r, const QString &barcode, const QString &tracking) = 0;
    // Completes the run's writing (closes files, replaces the list, saves a workbook); false with a
    // message text when it could not.
    virtual bool finishRun(QString *error) = 0;
};

} // namespace listbarcoding
