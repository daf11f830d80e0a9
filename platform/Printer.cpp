/*
 * Derives the page geometry in points from a Qt page layout and picks the nearest supported
 * printer resolution. Also holds the replaceable printer: setPrinter installs one, and printer()
 * returns it, or else a QtPrinter created lazily on the shared QPrinter.
 */
#include "platform/Printer.h"

#include "platform/PrintSettings.h"
#include "platform/QtPrinter.h"

#include <QPageLayout>

#include <cmath>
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

PrintPage PrintPage::ofLayout(const QPageLayout &layout)
{
    // Qt gives points in whole numbers, which would make A4 8.26 inches wide; millimetres it gives to a hundredth.
    const auto points = [](double millimetres) { return std::round(millimetres * 72 / 25.4 * 100) / 100; };
    const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
    const QRectF printable = layout.paintRect(QPageLayout::Millimeter);
    return {QSizeF(points(paper.width()), points(paper.height())),
            QRectF(QPointF(points(printable.left()), points(printable.top())),
                   QPointF(points(printable.right()), points(printable.bottom())))};
}

PrintPage PrintPage::ofPaper(const QPageLayout &layout)
{
    const PrintPage page = ofLayout(layout);
    // Same paper, but the whole sheet from its corner counts as printable.
    return {page.paper, QRectF(QPointF(0, 0), page.paper)};
}

int nearestResolution(const QList<PrinterResolution> &resolutions, PrinterResolution wanted)
{
    int best = -1;
    long bestDistance = 0;
    for (int i = 0; i < resolutions.size(); ++i) {
        const PrinterResolution &r = resolutions.at(i);
        // The distance sums the horizontal and vertical differences. Wanting 600×600, both 300×300
        // and 1200×600 are 600 away, and the earlier one is kept because only a strictly smaller
        // distance replaces it. An empty list gives -1.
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
    // The pointer is kept, not owned; nullptr makes printer() return the real one again.
    s_printer = printer;
}

Printer &printer()
{
    return s_printer ? *s_printer : realPrinter();
}

} // namespace platform
