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
        const ColumnChoice &c = a.columns;
        inputRdr(a.path, a.records, c.address, c.zip5, c.zip4, c.zip, c.barcode, c.dp, c.oel, c.serialread, c.tracking,
                 a.fields);
    });
    reader.fileReader();
}

} // namespace listbarcoding
