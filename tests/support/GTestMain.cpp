#include "support/TestEnvironment.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace {

// A death test runs this program again for the statement that must end it. That run ends abnormally, so
// nothing would remove a home it made: it keeps its parent's, which it finds in the environment it inherits.
bool runsADeathTest(int argc, char **argv)
{
    return std::any_of(argv, argv + argc, [](const char *argument) {
        return std::string_view(argument).starts_with("--gtest_internal_run_death_test");
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (!runsADeathTest(argc, argv))
        TestEnvironment::prepareBeforeApplication(TestEnvironment::Home::inMemory);
    QGuiApplication app(argc, argv);
    TestEnvironment::prepareAfterApplication();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
