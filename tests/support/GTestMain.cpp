#include "support/TestEnvironment.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    TestEnvironment::prepareBeforeApplication(TestEnvironment::Home::inMemory);
    QGuiApplication app(argc, argv);
    TestEnvironment::prepareAfterApplication();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
