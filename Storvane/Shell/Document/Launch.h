#pragma once

#include "Shell/Document/Document.h"

#include "Editor/EditingEnvironment.h"

#include <QStringList>

class DocumentController;

// The start once the application object exists, as main() runs it: packages open in `packages` (for
// the application: the document model, the layout, the chunked undo and the background tasks), the
// documents' environment gains the start window as the place "Show Start Window" leads to, the launch
// runs, and the paths of the command line open between its two steps (without paths the start window
// shows). The controller must outlive every document; the caller clears the environments after the
// event loop.
void launchApplication(DocumentController &controller, const QStringList &paths,
                       Document::Environment environment = {}, PackageEnvironment packages = editingEnvironment());
