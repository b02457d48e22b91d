#pragma once

#include <memory>

class QMainWindow;

// The one place where a document's windows are made: a plain main window until the application's window
// class takes its place. The document sets the window up and watches its close and resize events.
std::unique_ptr<QMainWindow> makeDocumentWindow();
