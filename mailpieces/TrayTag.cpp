/*
 * Turns one row of the tags dialog into what its printed tray tag shows, and converts rows to and
 * from their remembered settings lines. compose first rejects rows without destination, sort level
 * or a blank in the destination, then builds the content line and side text from the category's
 * content. It then builds the 24-digit tray data with composeTrayData and groups it with
 * digitGroups. Both of those depend on the Mailer ID's length.
 */
#include "mailpieces/TrayTag.h"

#include "mailpieces/DestinationLine.h"
#include "mailpieces/TagContent.h"

namespace mailpieces {

QString TagRow::settingsLine() const
{
    const QChar tab = u'\t';
    return destination + tab + sortLevel + tab + secondLine + tab + trayNumber;
}

TagRow TagRow::fromSettingsLine(const QString &line)
{
    const QStringList fields = line.split(u'\t');
    TagRow row;
    row.destination = fields.value(0);
    row.sortLevel = fields.value(1);
    row.secondLine = fields.value(2);
    // Joining the rest keeps a tray number that itself holds TABs whole; a line with fewer fields
    // gives "" for each missing one.
    row.trayNumber = fields.mid(3).join(u'\t');
    return row;
}

QString TrayTag::composeTrayData(const QString &zip, const QString &cin, const QString &processingDigit,
                                 const QString &mailerID, const QString &trayNumber)
{
    const int width = trayWidth(mailerID);
    // The tray number is zero-padded on the left to 5 digits with a 9-character Mailer ID, else 8,
    // and the last digit follows that choice: tray "42" with a 6-character ID gives "00000042"
    // then "1".
    return zip.leftJustified(5, u'0') + cin + processingDigit + mailerID + trayNumber.rightJustified(width, u'0') +
           (width == 5 ? QStringLiteral("8") : QStringLiteral("1"));
}

QString TrayTag::digitGroups(const QString &trayData, const QString &mailerID)
{
    // With a 6-character Mailer ID, 24 digits split as 9, 6 and 9; with 9 characters, as 9, 9 and
    // 6.
    const int second = mailerID.size() == 9 ? 9 : 6;
    return trayData.left(9) + u' ' + trayData.mid(9, second) + u' ' + trayData.mid(9 + second);
}

TrayTag TrayTag::compose(const TagRow &row, int categoryCode, const QString &mailerID)
{
    TrayTag tag;
    // Such a row yields a tag with prints false and every text empty.
    if (row.destination.isEmpty() || row.sortLevel.isEmpty())
        return tag;
    const DestinationLine destination = DestinationLine::split(row.destination);
    // A one-word destination has no ZIP part, so the tag does not print.
    if (!destination.hasBlank)
        return tag;
    tag.prints = true;
    tag.destinationName = destination.name;
    tag.zip = destination.zip;

    const TagContentLine content = TagContent::contentFor(categoryCode, row.sortLevel);
    tag.contentLine = content.line;
    // One character joins the content line and leaves the side text to the AUTO rule; two or more
    // become the side text instead.
    if (row.secondLine.size() == 1)
        tag.contentLine += u' ' + row.secondLine;
    if (row.secondLine.size() >= 2)
        tag.sideText = row.secondLine;
    else if (TagContent::isAutoCategory(categoryCode))
        tag.sideText = QStringLiteral("AUTO");

    // The ZIP here is the unpadded printed one; composeTrayData pads it to 5.
    tag.trayData =
        composeTrayData(tag.zip, content.cin, TagContent::processingDigit(categoryCode), mailerID, row.trayNumber);
    tag.humanReadable = digitGroups(tag.trayData, mailerID);
    return tag;
}

} // namespace mailpieces
