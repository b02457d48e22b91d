#include "support/QtTestRegistry.h"
#include "support/QtTestShard.h"
#include "support/TestEnvironment.h"

#include "Kit/Web/WebEngineStartup.h"

#include <QApplication>

// The report panel's tests include runs of the real report web view, which starts Qt WebEngine: it wants
// its start-up settings before the application object exists, as the application's own main gives them.
int main(int argc, char **argv)
{
    TestEnvironment::prepareBeforeApplication();
    WebEngineStartup::prepareBeforeApplication();
    QApplication app(argc, argv);
    TestEnvironment::prepareAfterApplication();
    QtTestShard::keepShard(argc, argv);
    return QtTestRegistry::runAll(argc, argv);
}
