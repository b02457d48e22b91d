#pragma once

#include "Package/PackageEnvironment.h"

// The package environment of documents that are edited in windows: the document model, the layout's
// document services, and the editor services given (the package's chunked undo and background tasks).
PackageEnvironment editingEnvironment(PackageEditorServices editorServices);
