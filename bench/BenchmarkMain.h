#pragma once

#include <benchmark/benchmark.h>

// The main() of a Google Benchmark binary that needs a Qt application object
// (App: QCoreApplication, QGuiApplication or QApplication) for its event loop.
template <class App> int runBenchmarks(int argc, char** argv) {
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
