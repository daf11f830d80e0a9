/*
 * Picks a font size by stepping down until a line fits, and composes a PlacardFace from a
 * destination line, sort level, stored code and IDs; the barcode data and the human-readable line
 * both take the same padded container ID.
 */
#include "mailpieces/PlacardFace.h"

#include "engine/Code128.h"
#include "mailpieces/DestinationLine.h"
#include "mailpieces/PlacardContent.h"

namespace mailpieces {

double placardLayout::fittingSize(double size, const std::function<bool(double size)> &fitsAt, double smallest)
{
    constexpr double step = 0.5;
    // With size 37 and smallest 28 the loop tests 37, 36.5 and so on; once at 28 it stops without
    // testing, so 28 is returned even when nothing fits.
    while (size - step >= smallest && !fitsAt(size))
        size -= step;
    return size;
}

QString PlacardFace::barcodeData() const
{
    return mailerId + engine::placardPaddedContainerId(mailerId, containerId);
}

QString PlacardFace::humanReadable() const
{
    return QStringLiteral("99  M  ") + mailerId + QStringLiteral("  ") +
           engine::placardPaddedContainerId(mailerId, containerId);
}

PlacardFace PlacardFace::compose(const QString &destination, const QString &sortLevel, const QString &storedCode,
                                 const QString &mailerId, const QString &containerId)
{
    PlacardFace face;
    const DestinationLine line = DestinationLine::split(destination);
    face.name = line.name;
    face.zip = line.zip;
    if (line.hasBlank)
        face.contentLine = PlacardContent::contentLine(sortLevel, storedCode);
    face.mailerId = mailerId;
    face.containerId = containerId;
    return face;
}

} // namespace mailpieces
