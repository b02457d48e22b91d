#include "support/QtTestRegistry.h"
#include "support/TestEnvironment.h"

#include "Kit/Web/WebEngineStartup.h"

#include <QApplication>

// The campaign window shows its page in Qt WebEngine, which wants its start-up settings before the
// application object exists, as the application's own main gives them.
int main(int argc, char **argv)
{
    TestEnvironment::prepareBeforeApplication();
    WebEngineStartup::prepareBeforeApplication();
    QApplication app(argc, argv);
    TestEnvironment::prepareAfterApplication();
    return QtTestRegistry::runAll(argc, argv);
}
