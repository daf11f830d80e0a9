#pragma once

#include <QString>

namespace engine {
class SettingsStore;
}

namespace listbarcoding {

// What a barcoding run counted.
struct RunTotals
{
    int barcodes = 0;
    int skippedZip = 0;
    int skippedDeliveryPoint = 0;
    int skippedSerial = 0;
    // Records the encoder or the tracking-code builder refused (an unusable Service Type ID or Mailer ID).
    int skippedSettings = 0;
    qint64 lowestSerial = 999999999; // of the records that got a barcode
    qint64 highestSerial = 0;
};

// Where the run's results went, as the first line of the summary names it.
struct SummaryTarget
{
    QString listPath;
    QString outputPath; // the separate results file
    bool intoList = true;
    QString listType;
};

// A serial as the Postal Wizard's piece ID, padded as the run pads serials: 6 digits for a 9-digit Mailer ID,
// else 9 (never cut).
QString pieceIdText(qint64 serial, const QString &mailerId);

// The run's closing message. When barcodes were made and storeRange is set (the run finished: every barcode was
// saved), stores the piece-ID range (or the Mailing ID twice) in settings lines 26 and 27 and saves the settings.
QString runSummary(const RunTotals &totals, const SummaryTarget &target, engine::SettingsStore &settings,
                   bool storeRange = true);

// The text of "- Show Serial Numbers from Last Run": the range stored by the last run that made barcodes.
QString serialNumbersText(const engine::SettingsStore &settings);

// The menu item's handler: shows serialNumbersText of the settings list in an information box.
void SerialNumbers1Click();

} // namespace listbarcoding
