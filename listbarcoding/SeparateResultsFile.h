#pragma once

#include "listbarcoding/TextListFormat.h"

#include <QFile>
#include <QString>

namespace listbarcoding {

// The separate results file: plain ASCII lines, one per record, after a header line for text lists that
// have one. Lists that are no text (ListFamily::NotText) get lines B [+ tab + T].
class SeparateResultsFile
{
public:
    // family: the list's family; trackingApplies: a tracking or serial value is written for the run;
    // trackingOn: settings line 14 is not "f" (the header names the value "tracking", else "serial").
    SeparateResultsFile(ListFamily family, bool trackingApplies, bool trackingOn);

    static QString headerLine(ListFamily family, bool trackingApplies, bool trackingOn);
    // rawHasQuote: the record's line in a comma list held a double quote.
    static QString recordLine(ListFamily family, bool trackingApplies, const QString &barcode, const QString &tracking,
                              bool rawHasQuote);

    // Creates the file empty (replacing an earlier one) and writes the header line when withHeader.
    [[nodiscard]] bool open(const QString &path, bool withHeader, QString *error);
    [[nodiscard]] bool writeRecord(const QString &barcode, const QString &tracking, bool rawHasQuote = false);
    // Flushes and closes; false with a message when any write failed.
    [[nodiscard]] bool close(QString *error);
    bool isOpen() const { return m_file.isOpen(); }

private:
    [[nodiscard]] bool writeLine(const QString &line);

    ListFamily m_family;
    bool m_trackingApplies;
    bool m_trackingOn;
    QFile m_file;
    bool m_failed = false;
};

} // namespace listbarcoding
