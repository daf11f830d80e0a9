/*
 * Builds the user-facing texts for a barcoding run's warnings and failures. Each function returns
 * a fresh string and keeps no state. The ones that take a path show only its file name, through
 * QFileInfo::fileName, so folders never appear in a message.
 */
#include "listbarcoding/RunMessages.h"

#include <QFileInfo>

namespace listbarcoding {

QString outputCreateWarning()
{
    return QStringLiteral("Tarnwick could not create this output file.");
}

// Only the last path component is shown, e.g. a path ending in a folder and list.csv gives just
// list.csv.
QString saveFailure(const QString &path)
{
    return QStringLiteral("Sorry, Tarnwick could not save the barcodes in the file ") + QFileInfo(path).fileName() +
           QStringLiteral(". It may be open in another application, locked or marked read-only. You may correct"
                          " the problem and re-run the file.");
}

QString listReadFailure(const QString &path)
{
    return QStringLiteral("Tarnwick could not read ") + QFileInfo(path).fileName() +
           QStringLiteral(". The file may be in use by another application.");
}

// The parts are joined with blank lines between them, so the box shows three separate paragraphs.
QString excelBinaryRefusal()
{
    return QStringLiteral("Sorry, the file you have selected is a special kind of Excel file called an Excel Binary "
                          "file.") +
           QStringLiteral("\n\n") + QStringLiteral("Tarnwick cannot read Excel Binary files.") +
           QStringLiteral("\n\n") +
           QStringLiteral("Please use Excel to open your file, then save it as an Excel workbook (.xlsx) file.") +
           QStringLiteral(" Tarnwick will then be able to read and process the .xlsx file without any problems.");
}

// This text is for a failed settings save after a run, when the new counter value is lost at quit.
QString serialCounterNotSaved()
{
    return QStringLiteral("The next serial number is remembered only until you quit Tarnwick. Make the settings"
                          " folder writable before you quit, or later mailings will be given the same serial numbers"
                          " again.");
}

QString pieceIdsNotSaved()
{
    return QStringLiteral("The piece IDs of this mailing will not be shown under Serial Numbers after you quit"
                          " Tarnwick.");
}

} // namespace listbarcoding
