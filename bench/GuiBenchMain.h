#pragma once

#include <QByteArray>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

// The main() of a benchmark that measures text in printer fonts: those need a GUI application, offscreen unless the
// environment names a platform.
namespace benchsupport {

inline int runWithGuiApplication(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsupport
