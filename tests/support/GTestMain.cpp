#include "support/TestEnvironment.h"

#include <QGuiApplication>

#include <gmock/gmock.h>

int main(int argc, char **argv)
{
    TestEnvironment::prepareBeforeApplication();
    QGuiApplication app(argc, argv);
    TestEnvironment::prepareAfterApplication();
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
