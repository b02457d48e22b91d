#pragma once

#include <memory>

class SVWindow;

// The one place where a document's windows are made. The document sets the window up and watches its
// close events.
std::unique_ptr<SVWindow> makeDocumentWindow();
