/*
 * Builds and frees the one designator list that highriseDigits searches for secondary units.
 * buildDesignators must run before records are read; before that and after releaseDesignators the
 * pointer is null, and only the primary address gives digits.
 */
#include "engine/Designators.h"

namespace engine {

std::unique_ptr<QStringList> designators;

void buildDesignators()
{
    // List order is search order: the first designator that names a unit wins, so "#" comes last.
    // The 41 entries fit the 64-bit prefilter; a longer list would be tried in full for every
    // record.
    designators = std::make_unique<QStringList>(QStringList{
        QStringLiteral("APARTMENT"), QStringLiteral("APT"),   QStringLiteral("BASEMENT"),  QStringLiteral("BSMT"),
        QStringLiteral("BUILDING"),  QStringLiteral("BLDG"),  QStringLiteral("DEPARTMENT"), QStringLiteral("DEPT"),
        QStringLiteral("FLOOR"),     QStringLiteral("FL"),    QStringLiteral("FRONT"),     QStringLiteral("FRNT"),
        QStringLiteral("HANGER"),    QStringLiteral("HNGR"),  QStringLiteral("KEY"),       QStringLiteral("LOBBY"),
        QStringLiteral("LBBY"),      QStringLiteral("LOT"),   QStringLiteral("LOWER"),     QStringLiteral("LOWR"),
        QStringLiteral("OFFICE"),    QStringLiteral("OFC"),   QStringLiteral("PENTHOUSE"), QStringLiteral("PH"),
        QStringLiteral("PIER"),      QStringLiteral("REAR"),  QStringLiteral("ROOM"),      QStringLiteral("RM"),
        QStringLiteral("SIDE"),      QStringLiteral("SLIP"),  QStringLiteral("SPACE"),     QStringLiteral("SPC"),
        QStringLiteral("STOP"),      QStringLiteral("SUITE"), QStringLiteral("STE"),       QStringLiteral("TRAILER"),
        QStringLiteral("TRLR"),      QStringLiteral("UNIT"),  QStringLiteral("UPPER"),     QStringLiteral("UPPR"),
        QStringLiteral("#")});
}

void releaseDesignators()
{
    designators.reset();
}

} // namespace engine
