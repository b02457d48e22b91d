#include "Kit/Web/WebEngineStartup.h"
#include "Services/ProcessMemory.h"
#include "Shell/Document/Application.h"

#include "support/TestEnvironment.h"

#include <QApplication>

#include <benchmark/benchmark.h>

// The widget benchmarks run headless (the offscreen platform) in the tests' environment: a private home,
// settings file and data folders, and the project's font substitution. The allocator's settings and the
// web engine are prepared before the application object exists, as the application does.
int main(int argc, char **argv)
{
    prepareProcessMemory();
    TestEnvironment::prepareBeforeApplication();
    WebEngineStartup::prepareBeforeApplication();
    QApplication app(argc, argv);
    TestEnvironment::prepareAfterApplication();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
