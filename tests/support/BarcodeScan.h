#pragma once

#include "support/TestSupport.h"

#include <QImage>
#include <QRect>
#include <QString>

// Reads printed barcodes back with an independent decoder (zxing-cpp), and renders PDF pages to images with
// poppler's pdftoppm, so that tests check that a barcode scans, not only that it matches our own tables.
namespace testsupport {

struct ScanResult
{
    bool found = false;
    QString text;                // the decoded content as UTF-8 text
    QString format;              // the decoder's name of the symbology, e.g. "Code128"
    QString symbologyIdentifier; // e.g. "]C0" for Code 128, "]C1" for GS1-128 (FNC1 in first position)
};

// Decodes the first barcode found in image (or in region of it, when given). Any image format; it is converted
// to 8-bit grey first.
ScanResult scanBarcode(const QImage &image, const QRect &region = {});

// Whether pdftoppm can be run.
bool pdftoppmAvailable();

// Page `page` (from 1) of a PDF file rendered to a grey image at dpi dots per inch, or only the part crop (in
// pixels of that rendering) when given; a null image when pdftoppm is missing or fails. A whole letter page at
// 600 dpi is larger than Qt reads by default: crop it, or print on a smaller page.
QImage renderPdfPage(const QString &pdfPath, int page, int dpi, const QRect &crop = {});

} // namespace testsupport

// Inside a test body: fails under CI, skips elsewhere, when pdftoppm cannot be run.
#define TARNWICK_REQUIRE_PDFTOPPM()                                                                                    \
    do {                                                                                                               \
        if (!testsupport::pdftoppmAvailable())                                                                         \
            TARNWICK_SKIP_WITHOUT_TOOL("pdftoppm (poppler-utils) is missing");                                         \
    } while (false)
