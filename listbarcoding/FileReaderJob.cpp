#include "listbarcoding/BarcodingRun.h"
#include "listbarcoding/ColumnIDDlog.h"
#include "listbarcoding/FileReader.h"

#include <QApplication>

namespace listbarcoding {

// Kept apart from FileReader.cpp so that the list reader can be built and tested without the run.
void fileReader()
{
    if (!ColumnIDDlog)
        ColumnIDDlog = new TColumnIDDlog(QApplication::activeWindow());
    FileReader reader(ColumnIDDlog->parentWidget(), ColumnIDDlog, [](const RunArguments &a) {
        inputRdr(a.path, a.records, a.address, a.zip5, a.zip4, a.zip, a.barcode, a.dp, a.oel, a.serialread, a.tracking,
                 a.fields);
    });
    reader.fileReader();
}

} // namespace listbarcoding
