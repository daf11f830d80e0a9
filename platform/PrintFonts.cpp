/*
 * Points the printout font families at installed fonts through Qt's font substitutions. mapFamily
 * keeps a family that is installed. Otherwise it substitutes the first installed metric twin, then
 * the given fallback. With neither, it leaves the family to the default font. mapPrintFonts maps
 * the regular family first because what draws it is the narrow family's last fallback.
 */
#include "platform/PrintFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include <QtGlobal>

namespace platform {
namespace {

QString firstInstalled(const QStringList &families)
{
    for (const QString &family : families) {
        if (QFontDatabase::hasFamily(family))
            return family;
    }
    return QString();
}

// Any installed narrow or condensed sans family, for machines without a metric twin of the narrow font.
QString anyNarrowFamily()
{
    const QStringList installed = QFontDatabase::families();
    // The words are tried in this order across all families, so a "Sans Narrow" family wins over a
    // plain "Narrow" one; within one word the database's order decides.
    for (const QString &word : {QStringLiteral("Sans Narrow"), QStringLiteral("Narrow"),
                                QStringLiteral("Sans Condensed"), QStringLiteral("Condensed")}) {
        for (const QString &family : installed) {
            if (family.contains(word, Qt::CaseInsensitive))
                return family;
        }
    }
    return QString();
}

FontMapping mapFamily(const QString &family, const QStringList &twins, const QString &fallback)
{
    // Clears a substitution left by an earlier call, so each call maps the family afresh.
    QFont::removeSubstitutions(family);
    if (QFontDatabase::hasFamily(family))
        return {family, family, true};
    QString drawnWith = firstInstalled(twins);
    const bool twin = !drawnWith.isEmpty();
    if (!twin)
        drawnWith = fallback;
    // No substitution is inserted here; the result reports the default font's family and no metric
    // twin.
    if (drawnWith.isEmpty()) {
        qWarning("Printouts: no font found for \"%s\"; the system's default font draws it", qUtf8Printable(family));
        return {family, QFont().family(), false};
    }
    // Later QFont uses of the family name resolve to drawnWith through this substitution.
    QFont::insertSubstitution(family, drawnWith);
    if (!twin)
        qWarning("Printouts: \"%s\" is drawn with \"%s\", which does not have its metrics", qUtf8Printable(family),
                 qUtf8Printable(drawnWith));
    return {family, drawnWith, twin};
}

} // namespace

QString printoutFontFamily()
{
    return QStringLiteral("Arial");
}

QString narrowFontFamily()
{
    return QStringLiteral("Arial Narrow");
}

QList<FontMapping> mapPrintFonts()
{
    const FontMapping regular =
        mapFamily(printoutFontFamily(), {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")}, QString());
    QString narrowFallback = anyNarrowFamily();
    // With no narrow family installed, the narrow text is drawn with whatever draws the regular
    // family.
    if (narrowFallback.isEmpty())
        narrowFallback = regular.drawnWith;
    const FontMapping narrow =
        mapFamily(narrowFontFamily(), {QStringLiteral("Liberation Sans Narrow")}, narrowFallback);
    return {regular, narrow};
}

} // namespace platform
