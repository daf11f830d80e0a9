#pragma once

#include <QString>
#include <QStringList>

namespace mailpieces {

// One container placard as it is printed: what the dialog's fields and the settings compose, and what the printout
// draws. The barcode data and the human-readable line are derived from the Mailer ID and the container ID, so the
// two can never disagree.
struct PlacardFace
{
    QString name;          // destination name; the page stays blank without one
    QString zip;           // at most 5 characters, not padded
    QString contentLine;   // class prefix and sort-level text; empty when the top line is a single word
    QString companyName;   // settings line 7
    QString cityState;     // settings line 8
    QString mailerId;      // settings line 9
    QString containerId;   // as typed, not padded
    QStringList memoLines; // the mailer area, every line drawn

    // Mailer ID and the padded container ID (18 characters for valid input).
    QString barcodeData() const;
    // "99  M  " + Mailer ID + "  " + padded container ID.
    QString humanReadable() const;

    // The name, ZIP, content line, Mailer ID and container ID for a top line, sort level, line 6's stored code
    // (3xx for Newspaper) and Mailer ID; company, city and memo are left for the caller.
    static PlacardFace compose(const QString &destination, const QString &sortLevel, const QString &storedCode,
                               const QString &mailerId, const QString &containerId);
};

} // namespace mailpieces
