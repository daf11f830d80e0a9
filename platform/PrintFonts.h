#pragma once

#include <QList>
#include <QString>

// The printouts name their fonts by family: "Arial", and "Arial Narrow" for reply letters. Where those families
// are not installed they are mapped explicitly onto families with the same metrics (Liberation Sans and
// Liberation Sans Narrow on Linux), so that text measures the same wherever it is printed.
namespace platform {

QString printoutFontFamily(); // "Arial"
QString narrowFontFamily();   // "Arial Narrow"

struct FontMapping
{
    QString family;    // as the printouts name it
    QString drawnWith; // the installed family that draws it
    bool metricTwin;   // drawnWith is the family itself or one with the same metrics
};

// Maps both families; called once at start (and by tests). Without a metric twin of the narrow family it falls
// back to another narrow family the machine has, and says so in the log. Returns what each family is drawn with.
QList<FontMapping> mapPrintFonts();

} // namespace platform
