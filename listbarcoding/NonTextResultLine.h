#pragma once

#include <QString>

namespace listbarcoding {

// A line of the separate results file for a list that is not text (dBase tables, presort files):
// the bar letters and, when the tracking column applies, a tab and the tracking or serial value.
QString nonTextResultLine(const QString &barcode, const QString &tracking, bool trackingApplies);

} // namespace listbarcoding
