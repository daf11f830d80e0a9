/*
 * Renders PDF pages to grey images with the pdftoppm command and decodes barcodes with zxing-cpp,
 * so a test can render printed output and then scan it. Neither function reports failure
 * otherwise: renderPdfPage gives a null image and scanBarcode a ScanResult with found false.
 */
#include "support/BarcodeScan.h"

#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

// The decoder hands its text over as UTF-8.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace testsupport {

ScanResult scanBarcode(const QImage &image, const QRect &region)
{
    // A null region means the whole image; 8-bit grey gives one byte per pixel, which is the
    // layout the Lum view below expects.
    QImage grey = (region.isNull() ? image : image.copy(region)).convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull())
        return {};
    // The stride is passed because Qt pads each line to 4 bytes, so a 101-pixel-wide grey image
    // has 104 bytes per line.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    // Try harder spends more time searching, and with rotation off a symbol is read only in the
    // orientation the image gives it.
    hints.setTryRotate(false);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return {};
    ScanResult scan;
    scan.found = true;
    scan.text = QString::fromStdString(result.text());
    scan.format = QString::fromStdString(ZXing::ToString(result.format()));
    scan.symbologyIdentifier = QString::fromStdString(result.symbologyIdentifier());
    return scan;
}

bool pdftoppmAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

QImage renderPdfPage(const QString &pdfPath, int page, int dpi, const QRect &crop)
{
    if (!pdftoppmAvailable())
        return {};
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // -f and -l name the same page, so one page is rendered, and -singlefile leaves the page
    // number out of the file name, so the file read below is prefix plus .pgm.
    QStringList arguments = {QStringLiteral("-r"),    QString::number(dpi),         QStringLiteral("-f"),
                             QString::number(page),   QStringLiteral("-l"),         QString::number(page),
                             QStringLiteral("-gray"), QStringLiteral("-singlefile")};
    if (!crop.isNull()) {
        arguments << QStringLiteral("-x") << QString::number(crop.x()) << QStringLiteral("-y")
                  << QString::number(crop.y()) << QStringLiteral("-W") << QString::number(crop.width())
                  << QStringLiteral("-H") << QString::number(crop.height());
    }
    arguments << pdfPath << prefix;
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    // A whole page at 600 dpi is larger than Qt reads by default.
    const int limit = QImageReader::allocationLimit();
    // The limit is in megabytes and is set back right after the read, so other image loads keep
    // the default.
    QImageReader::setAllocationLimit(512);
    const QImage image(prefix + QStringLiteral(".pgm")); // uncompressed: quick to write and read
    QImageReader::setAllocationLimit(limit);
    return image;
}

} // namespace testsupport
