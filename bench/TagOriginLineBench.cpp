// The tag printout's origin line for company names of thousands of characters, as a restored backup or an edited
// settings file can hold: the page must still print at once.
#include "GuiBenchMain.h"
#include "mailpieces/PrintoutFont.h"
#include "mailpieces/TagPrintout.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

constexpr float dotsPerPoint = 600.0f / 72.0f;

void originLine(benchmark::State &state, const QString &company)
{
    QImage page(1, 1, QImage::Format_Grayscale8);
    page.setDotsPerMeterX(23622); // 600 dpi
    page.setDotsPerMeterY(23622);
    QPainter canvas(&page);
    mailpieces::setPrintoutFont(canvas, 8, false, dotsPerPoint);
    const QString city = QStringLiteral("SPRINGFIELD IL");
    for (auto _ : state) {
        QString line = mailpieces::tagOriginLine(canvas, company, city, dotsPerPoint);
        benchmark::DoNotOptimize(line);
    }
}

// One letter carrying thousands of combining marks: every beginning fits, so the whole name is measured.
void CombiningMarks(benchmark::State &state)
{
    originLine(state, QStringLiteral("A") + QString(int(state.range(0)), QChar(0x0341)));
}
BENCHMARK(CombiningMarks)->Arg(500)->Arg(4000)->Unit(benchmark::kMillisecond);

// A plain name far too long: cut after a few dozen characters.
void PlainLetters(benchmark::State &state)
{
    originLine(state, QString(int(state.range(0)), QLatin1Char('W')));
}
BENCHMARK(PlainLetters)->Arg(500)->Arg(4000)->Unit(benchmark::kMillisecond);

// A whole page of ten tags with such a name, drawn at 300 dpi: what the user waits for.
void PageOfTags(benchmark::State &state)
{
    QImage page(2550, 3300, QImage::Format_Grayscale8);
    page.setDotsPerMeterX(11811); // 300 dpi
    page.setDotsPerMeterY(11811);
    mailpieces::TagSheet sheet;
    for (auto &face : sheet.faces) {
        face = mailpieces::TrayTag::compose({QStringLiteral("SPRINGFIELD IL 62704"), QStringLiteral("5-Digit"), {},
                                             QStringLiteral("42")},
                                            103, QStringLiteral("123456"));
    }
    sheet.companyName = QStringLiteral("A") + QString(int(state.range(0)), QChar(0x0341));
    sheet.cityState = QStringLiteral("SPRINGFIELD IL");
    sheet.mailerId = QStringLiteral("123456");
    for (auto _ : state) {
        QPainter canvas(&page);
        mailpieces::drawTagPage(canvas, sheet, 300 / 72.0f, 300 / 72.0f, {});
    }
}
BENCHMARK(PageOfTags)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runWithGuiApplication(argc, argv);
}
