#pragma once

#include "listbarcoding/ListSource.h"
#include "listbarcoding/RecordChecker.h"
#include "listbarcoding/RunSummary.h"

#include <QString>

namespace listbarcoding {

// The barcoding run over the list that currentList() holds: reads every record, makes its barcode and
// tracking or serial value and writes them back. Column numbers are 0-based, -1 when not chosen.
void inputRdr(const QString &path, int records, int address, int zip5, int zip4, int zip, int barcode, int dp, int oel,
              int serialread, int tracking, int fields);

class RunProgress;

// The save dialog's title when the user names the results file.
QString barcodeFileDialogTitle();

// One barcoding run over an opened list, with the settings of engine::prefs: chooses the output, checks and
// barcodes every record through a RecordChecker, writes through the list, keeps the serial counter and the
// piece-ID range in the settings and shows the summary. progress may be nullptr (no window).
class BarcodingRun
{
public:
    BarcodingRun(ListSource &list, RunProgress *progress) : m_list(list), m_progress(progress) {}

    void run(const QString &path, int records, const ColumnChoice &columns);

    // What the run did, for its callers and tests.
    const QString &outputPath() const { return m_outputPath; }
    const RunTotals &totals() const { return m_totals; }
    const QString &summary() const { return m_summary; }

private:
    bool chooseOutput(bool separate);
    void finishSettings(RecordChecker &checker);

    ListSource &m_list;
    RunProgress *m_progress;
    QString m_outputPath;
    RunTotals m_totals;
    QString m_summary;
};

} // namespace listbarcoding
