#pragma once

// True on the thread that runs the application's event loop (or on any thread before the
// application object exists, when there is only one).
bool isMainThread();
