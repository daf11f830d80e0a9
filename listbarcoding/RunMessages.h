#pragma once

#include <QString>

// The messages a barcoding run and the lists it writes share, so that each reads the same wherever it arises.
namespace listbarcoding {

// A results file (the temporary copy or the separate file) could not be created.
QString outputCreateWarning();

// The finished barcodes could not be saved in the file at path (only its name is shown).
QString saveFailure(const QString &path);

// The list at path could not be read (only its name is shown).
QString listReadFailure(const QString &path);

// The list is an Excel Binary workbook, which is not read.
QString excelBinaryRefusal();

// What a failed settings save after a run costs: the serial counter, and the piece-ID range of the mailing.
QString serialCounterNotSaved();
QString pieceIdsNotSaved();

} // namespace listbarcoding
