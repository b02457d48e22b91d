/*
 * Prepares a private environment around the application object, then cuts the registered Qt Test
 * classes to this process's shard and runs them.
 */
#include "support/QtTestRegistry.h"
#include "support/QtTestShard.h"
#include "support/TestEnvironment.h"

#include <QApplication>

int main(int argc, char **argv)
{
    TestEnvironment::prepareBeforeApplication(TestEnvironment::Home::inMemory);
    QApplication app(argc, argv);
    TestEnvironment::prepareAfterApplication();
    QtTestShard::keepShard(argc, argv);
    return QtTestRegistry::runAll(argc, argv);
}
