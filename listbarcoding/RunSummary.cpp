/*
 * Turns a run's totals into the closing message and into the text of the Serial Numbers box, and
 * stores the mailing's piece-ID range in settings. runSummary writes a line naming where the
 * barcodes went, then one line for each skip count above zero. It then writes either a Mailing ID
 * block or a piece-ID range block, choosing by whether the lowest and highest serials are equal.
 * serialNumbersText reads the stored pair back and makes the same choice, so both texts share the
 * block helpers.
 */
#include "listbarcoding/RunSummary.h"

#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "listbarcoding/RecordChecker.h"
#include "listbarcoding/RunMessages.h"
#include "platform/Messages.h"
#include "platform/SettingsSave.h"

#include <QFileInfo>

namespace listbarcoding {
namespace {

const QChar kBreak = QLatin1Char('\n');

QString mailingIdNote()
{
    return QStringLiteral("Note that the Mailing ID is NOT the same as the Mailer ID.") +
           QStringLiteral(" When the mailer chooses to use one serial number for the entire mailing, rather than a"
                          " different serial number for each piece in the mailing, that serial number is called"
                          " the Mailing ID.");
}

// The Mailing ID block or the piece-ID range block, as both boxes show it.
QString mailingIdLines(const QString &mailingId)
{
    // With one serial for the whole mailing there is no range, so both piece-ID lines say to leave
    // them blank, and the note follows after a blank line.
    return QStringLiteral("Mailing ID: ") + mailingId + kBreak + QStringLiteral("Lowest Piece ID: (leave blank)") +
           kBreak + QStringLiteral("Highest Piece ID: (leave blank)") + kBreak + kBreak + mailingIdNote();
}

QString pieceRangeLines(const QString &lowest, const QString &highest)
{
    return QStringLiteral("Mailing ID: (leave blank)") + kBreak + QStringLiteral("Lowest Piece ID: ") + lowest +
           kBreak + QStringLiteral("Highest Piece ID: ") + highest;
}

// A count of 1 uses the whole singular sentence. Otherwise the number is put before the plural
// text, which begins with a space, e.g. 3 gives "3 records had…".
QString skipLine(int count, const QString &one, const QString &many)
{
    return count == 1 ? one : QString::number(count) + many;
}

} // namespace

QString pieceIdText(qint64 serial, const QString &mailerId)
{
    // The serial is padded by the checker's own rule, so the IDs shown and stored match the
    // serials in the barcodes.
    return RecordChecker::padSerial(QString::number(serial), mailerId);
}

QString runSummary(const RunTotals &totals, const SummaryTarget &target, engine::SettingsStore &settings,
                   bool storeRange)
{
    const QString n = QString::number(totals.barcodes);
    QString text;
    // For a separate results file, the line names the list in lower case and gives the output path
    // in full.
    if (!target.intoList) {
        text = n + QStringLiteral(" barcodes for ") + QFileInfo(target.listPath).fileName().toLower() +
               QStringLiteral(" have been saved in ") + target.outputPath + QLatin1Char('.');
    } else {
        QString written = target.listPath;
        if (target.listType == QStringLiteral("Pave"))
            written = written.chopped(3) + QStringLiteral("tst"); // the presort run's output file
        text = n + QStringLiteral(" barcodes have been added to ") + QFileInfo(written).fileName().toLower() +
               QLatin1Char('.');
    }

    // Each skip reason adds a line only when its count is above zero, always in the order ZIP,
    // delivery point, serial, settings.
    if (totals.skippedZip > 0)
        text += kBreak + skipLine(totals.skippedZip,
                                  QStringLiteral("1 record had a blank or improper zip code and was skipped."),
                                  QStringLiteral(" records had blank or improper zip codes and were skipped."));
    if (totals.skippedDeliveryPoint > 0)
        text +=
            kBreak + skipLine(totals.skippedDeliveryPoint,
                              QStringLiteral("1 record had a blank or improper delivery point code and was skipped."),
                              QStringLiteral(" records had blank or improper delivery point codes and were skipped."));
    if (totals.skippedSerial > 0)
        text += kBreak + skipLine(totals.skippedSerial,
                                  QStringLiteral("1 record had a blank or improper serial number and was skipped."),
                                  QStringLiteral(" records had blank or improper serial numbers and were skipped."));
    if (totals.skippedSettings > 0)
        text += kBreak +
                skipLine(totals.skippedSettings,
                         QStringLiteral("1 record could not be barcoded with the Mailer ID and mail options of the"
                                        " barcode setup and was skipped. Please check them in the barcode setup."),
                         QStringLiteral(" records could not be barcoded with the Mailer ID and mail options of the"
                                        " barcode setup and were skipped. Please check them in the barcode setup."));

    // With no barcodes the totals keep their starting lowest of 999999999 and highest of 0, so the
    // piece-ID block and the settings write are both left out.
    if (totals.barcodes > 0) {
        const QString mailerId = settings.line(engine::prefMailerID);
        const QString lowest = pieceIdText(totals.lowestSerial, mailerId);
        const QString highest = pieceIdText(totals.highestSerial, mailerId);
        text += kBreak;
        // Equal lowest and highest serials mean that one serial covered every barcoded record, so
        // it is given as the Mailing ID.
        if (totals.lowestSerial == totals.highestSerial) {
            text += kBreak +
                    QStringLiteral("If you are using the USPS Postal Wizard web site to electronically submit your"
                                   " paperwork, the site will ask you for the Mailing ID (serial number) for this"
                                   " mailing. Here it is (write it down so you will have it):") +
                    kBreak + kBreak + mailingIdLines(lowest);
        } else {
            text += kBreak +
                    QStringLiteral("If you are using the USPS Postal Wizard web site to electronically submit your"
                                   " paperwork, the site will ask you for the lowest and highest piece IDs for this"
                                   " mailing. Here they are (write them down so you will have them):") +
                    kBreak + kBreak + pieceRangeLines(lowest, highest);
        }
        // Both lines are set before the single save, so serialNumbersText later reads a pair from
        // the same run. The piece-ID message is what the save shows if it fails.
        if (storeRange) {
            settings.setLine(engine::prefLowestPieceID, lowest);
            settings.setLine(engine::prefHighestPieceID, highest);
            platform::saveSettingsOrWarn(settings, pieceIdsNotSaved());
        }
    }
    return text;
}

QString serialNumbersText(const engine::SettingsStore &settings)
{
    const QString lowest = settings.line(engine::prefLowestPieceID);
    const QString highest = settings.line(engine::prefHighestPieceID);
    QString text = QStringLiteral("On the USPS Postal Wizard, enter the following (for the most recent mailing the"
                                  " you barcoded using Tarnwick):") +
                   kBreak + kBreak;
    // Equal stored values are shown as one Mailing ID, matching runSummary, which stores that ID
    // in both lines.
    if (lowest == highest)
        text += mailingIdLines(lowest);
    else
        text += pieceRangeLines(lowest, highest);
    return text;
}

void SerialNumbers1Click()
{
    // When engine::prefs is null, a default-constructed store is read instead, so the box still
    // opens.
    const engine::SettingsStore empty;
    platform::showInformation(serialNumbersText(engine::prefs ? *engine::prefs : empty));
}

} // namespace listbarcoding
