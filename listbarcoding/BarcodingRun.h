#pragma once

#include <QString>

namespace listbarcoding {

// The barcoding run over the list that currentList() holds: reads every record, makes its barcode and
// tracking or serial value and writes them back. Column numbers are 0-based, -1 when not chosen.
void inputRdr(const QString &path, int records, int address, int zip5, int zip4, int zip, int barcode, int dp, int oel,
              int serialread, int tracking, int fields);

} // namespace listbarcoding
