#pragma once

#include <QString>

// Shared by every test main. prepareBeforeApplication() runs before the Qt application object exists:
// it makes the run headless and points HOME, the XDG folders and therefore the settings file and every
// application folder into a private temporary directory. prepareAfterApplication() installs the font
// substitution. The temporary directory is removed at exit.
namespace TestEnvironment {

void prepareBeforeApplication();
void prepareAfterApplication();

// The private temporary home of this run.
QString home();

} // namespace TestEnvironment
