// Delivery points per second as a run works them out for lists without a delivery-point column.
#include "engine/Designators.h"
#include "engine/DeliveryPoint.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// A mix like a real list: mostly plain street addresses, some units, boxes and routes, a few odd ones.
QStringList sampleAddresses()
{
    // 32 addresses, including a blank one, one padded with extra spaces, fractions and spelled-out
    // numbers, which HighriseCalls cycles through in order.
    const char *addresses[] = {
        "123 Main St",
        "4571 N Lincoln Ave",
        "88 W 21st St",
        "1600 Pennsylvania Ave NW",
        "250 Commerce Blvd Ste 400",
        "17 Oak Ridge Rd Apt 3B",
        "9021 Old County Road #12",
        "PO Box 1234",
        "RR 2 Box 15",
        "HC 1 BOX 12A",
        "UNIT 2050 BOX 4190",
        "PSC 1 Box 2345",
        "Post Office Box 77",
        "1 Riverside Dr Bldg A #5",
        "3300 Lakeshore Drive, Apartment 1204",
        "550 S Hope St Fl 17",
        "12 1/2 Elm St",
        "ONE MAIN ST",
        "100 Main St Apt 5 1/2",
        "742 Evergreen Terrace",
        "  31   spooner   st   apt   k5  ",
        "",
        "N 123 Main St",
        "2000 Technology Pkwy Suite 4521",
        "60 Harbor View Ln Trlr 9Z",
        "5-A Main",
        "W 12B Main",
        "1010 Grand Ave Rm 210",
        "45 Wall St Penthouse",
        "777 Industrial Way Dept 6",
        "1 Infinite Loop",
        "221B Baker St",
    };
    QStringList list;
    for (const char *a : addresses)
        list.append(QString::fromLatin1(a));
    return list;
}

// buildDesignators runs once, before the timed loop. Each iteration then passes the next address
// with the same nine-digit ZIP.
void HighriseCalls(benchmark::State &state)
{
    engine::buildDesignators();
    const QStringList addresses = sampleAddresses();
    const QString zip = QStringLiteral("123456789");
    qsizetype i = 0;
    for (auto _ : state) {
        QString framed = engine::Highrise(addresses[i], zip);
        benchmark::DoNotOptimize(framed);
        // The index wraps to the first address after the 32nd.
        if (++i == addresses.size())
            i = 0;
    }
    // One item per call, so the rate reads as delivery points per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(HighriseCalls);

// Times dpFromAddress with no address and the delivery point "42" already given, under the same
// ZIP as HighriseCalls. buildDesignators is not called here.
void CheckDigitOnly(benchmark::State &state)
{
    const QString zip = QStringLiteral("123456789");
    const QString dp = QStringLiteral("42");
    for (auto _ : state) {
        QString framed = engine::dpFromAddress(QString(), zip, dp);
        benchmark::DoNotOptimize(framed);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CheckDigitOnly);

} // namespace

BENCHMARK_MAIN();
