#include "Support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>

// A GUI application for the views' benchmarks, offscreen unless a platform is asked for.
int main(int argc, char** argv) {
    morvelle::test::isolateUserFolders();
    // Views are measured without a display, on the software renderer.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_QUICK_BACKEND", "software", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
