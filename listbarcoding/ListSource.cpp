#include "listbarcoding/ListSource.h"

#include <algorithm>

namespace listbarcoding {

int ColumnChoice::highest() const
{
    return std::max({address, zip5, zip4, zip, barcode, dp, oel, serialread, tracking});
}

} // namespace listbarcoding
