// The placard's checks before printing with a mailer area of many pasted lines: each click on Print runs them, so they
// must answer at once however many lines there are.
#include "GuiBenchMain.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "mailpieces/PlacardRules.h"

#include <benchmark/benchmark.h>

namespace {

void PastedMemoLines(benchmark::State &state)
{
    engine::SettingsStore prefs{QStringList(engine::prefsMinLines, QString())};
    prefs.setLine(engine::prefMailerID, QStringLiteral("123456"));
    prefs.setLine(engine::prefOriginName, QStringLiteral("ACME LETTERSHOP"));
    prefs.setLine(engine::prefOriginCitystate, QStringLiteral("HUB IL"));
    mailpieces::PlacardRules rules;
    rules.show(prefs, 101);
    rules.setDestination(QStringLiteral("SPRINGFIELD IL 62704"));
    rules.selectSortLevel(QStringLiteral("5-Digit"));
    rules.setContainerID(QStringLiteral("1"));
    QStringList memo;
    for (int i = 0; i < state.range(0); ++i)
        memo << QStringLiteral("PALLET %1 OF MANY").arg(i + 1);
    rules.setMemoLines(memo);
    for (auto _ : state) {
        const auto check = rules.CheckTags(&prefs);
        benchmark::DoNotOptimize(check.ok);
    }
}
BENCHMARK(PastedMemoLines)->Arg(12)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runWithGuiApplication(argc, argv);
}
