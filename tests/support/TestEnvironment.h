#pragma once

#include <QString>

// Shared by every test main. prepareBeforeApplication() runs before the Qt application object exists:
// it makes the run headless and points HOME, the XDG folders and therefore the settings file and every
// application folder into a private temporary directory. prepareAfterApplication() installs the font
// substitution. The temporary directory is removed at exit.
namespace TestEnvironment {

// Where the private temporary directory is made.
enum class Home {
    // In the usual temporary folder: for benchmarks, which time what the writer waits for, a save's syncs
    // to the disk included.
    usual,
    // In memory where Linux offers room for it, with TMPDIR inside it: for tests (TestEnvironment.cpp).
    inMemory,
};

void prepareBeforeApplication(Home home = Home::usual);
void prepareAfterApplication();

// The private temporary home of this run.
QString home();

} // namespace TestEnvironment
