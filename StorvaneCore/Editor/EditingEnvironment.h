#pragma once

#include "Package/PackageEnvironment.h"

// The package environment of documents that are edited in windows: the document model, the layout's
// document services, and the editor services given (the package's chunked undo and background tasks).
PackageEnvironment editingEnvironment(PackageEditorServices editorServices);

// The editor services of an open document: the chunked undo and the background spelling and
// highlighting.
PackageEditorServices documentEditorServices();

// The environment of the application's documents: editingEnvironment with documentEditorServices.
PackageEnvironment editingEnvironment();
