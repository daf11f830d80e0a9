#include "platform/Printer.h"

#include "platform/PrintSettings.h"
#include "platform/QtPrinter.h"

#include <cstdlib>
#include <memory>

namespace platform {
namespace {
Printer *s_printer = nullptr;

Printer &realPrinter()
{
    // Created on first use: a printer needs the application object.
    static std::unique_ptr<QtPrinter> real = std::make_unique<QtPrinter>(sharedPrinter());
    return *real;
}
} // namespace

int nearestResolution(const QList<PrinterResolution> &resolutions, PrinterResolution wanted)
{
    int best = -1;
    long bestDistance = 0;
    for (int i = 0; i < resolutions.size(); ++i) {
        const PrinterResolution &r = resolutions.at(i);
        const long distance =
            std::labs(long(r.horizontal) - wanted.horizontal) + std::labs(long(r.vertical) - wanted.vertical);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void setPrinter(Printer *printer)
{
    s_printer = printer;
}

Printer &printer()
{
    return s_printer ? *s_printer : realPrinter();
}

} // namespace platform
