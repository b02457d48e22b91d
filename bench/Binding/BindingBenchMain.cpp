#include "support/TestEnvironment.h"

#include <QApplication>

#include <benchmark/benchmark.h>

// The bound controls' benchmarks need widgets, hence an application of their own; they run in the
// tests' environment (headless, private home and settings).
int main(int argc, char **argv)
{
    TestEnvironment::prepareBeforeApplication();
    QApplication app(argc, argv);
    TestEnvironment::prepareAfterApplication();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
