#include "Services/ProcessMemory.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

// The benchmarks run in the tests' environment: headless, with a private home, settings file and data
// folders, so that nothing they save or leave behind lands in the user's own folders. The allocator is set
// as the application sets it, so that they time what a writer waits for in the application.
int main(int argc, char **argv)
{
    prepareProcessMemory();
    TestEnvironment::prepareBeforeApplication();
    QGuiApplication app(argc, argv);
    TestEnvironment::prepareAfterApplication();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
