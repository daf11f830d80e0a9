#include "listbarcoding/BarcodingRun.h"

#include "listbarcoding/ListSource.h"
#include "listbarcoding/RunProgress.h"

namespace listbarcoding {

void inputRdr(const QString &path, int records, int address, int zip5, int zip4, int zip, int barcode, int dp, int oel,
              int serialread, int tracking, int fields)
{
    Q_UNUSED(fields); // the list splits its own records into its field count
    ListSource *list = currentList(); // the list that the list reader opened for this job
    if (!list)
        return;
    ColumnChoice columns;
    columns.address = address;
    columns.zip5 = zip5;
    columns.zip4 = zip4;
    columns.zip = zip;
    columns.barcode = barcode;
    columns.dp = dp;
    columns.oel = oel;
    columns.serialread = serialread;
    columns.tracking = tracking;
    BarcodingRun run(*list, runProgress());
    run.run(path, records, columns);
}

} // namespace listbarcoding
