#include "support/QtTestRegistry.h"
#include "support/TestEnvironment.h"

#include "ViewControllers/SharedClasses/WebView/WebEngineStartup.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

// The report web view's tests start Qt WebEngine, which wants its start-up settings before the
// application object exists, as the application's own main gives them.
int main(int argc, char **argv)
{
    TestEnvironment::prepareBeforeApplication();
    WebEngineStartup::prepareBeforeApplication();
    QApplication app(argc, argv);
    TestEnvironment::prepareAfterApplication();

    int failed = 0;
    int classes = 0;
    for (const auto &factory : QtTestRegistry::factories()) {
        std::unique_ptr<QObject> test = factory();
        failed += QTest::qExec(test.get(), argc, argv) != 0 ? 1 : 0;
        ++classes;
    }
    std::printf("%d test classes run, %d failed\n", classes, failed);
    return failed == 0 ? 0 : 1;
}
