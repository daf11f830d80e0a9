#pragma once

#include <QPixmap>

// The window pictures, drawn when the windows are built (no picture files to ship or lose).
namespace ui::artwork {

QPixmap mailboxesBanner(); // 485 by 205: a row of street mailboxes
QPixmap productBanner();   // 375 by 105: the product name over a barcode stripe
QPixmap barcodePicture();  // 124 by 163: an envelope carrying a four-state barcode
QPixmap questionMark();    // 40 by 40
QPixmap startScreen();     // 375 by 204: the start screen's backdrop

// The four bar kinds in a fixed, decorative order ("F", "A", "D", "T"), used by the pictures.
QString decorativeBars(int count);

} // namespace ui::artwork
