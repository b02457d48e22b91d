#pragma once

// What Qt WebEngine needs before the application object exists; call it first thing in main().
// It shares OpenGL contexts between windows (Qt::AA_ShareOpenGLContexts), as the engine asks. Under
// root Chromium refuses to start its sandbox, so there, and only there, it passes --no-sandbox to the
// engine (through QTWEBENGINE_CHROMIUM_FLAGS, keeping any flags already set) and logs that it did.
namespace WebEngineStartup {

void prepareBeforeApplication();

} // namespace WebEngineStartup
