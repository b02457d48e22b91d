#include "support/QtTestRegistry.h"
#include "support/TestEnvironment.h"

#include <QApplication>

int main(int argc, char **argv)
{
    TestEnvironment::prepareBeforeApplication();
    QApplication app(argc, argv);
    TestEnvironment::prepareAfterApplication();
    return QtTestRegistry::runAll(argc, argv);
}
