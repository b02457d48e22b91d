#pragma once

#include "Package/PackageEditorServices.h"

class Dispatcher;
class PackageManager;

// The package's chunked undo as the editor layer drives it. The package makes it (through
// PackageEditorServices::makeChunkUndoManager) before it opens; once the package is open, the document
// session hands it the package manager and the dispatcher, and after the window is set up it clears the
// history so that nothing done while opening can be undone.
class DocumentChunkUndo : public PackageChunkUndo
{
public:
    ~DocumentChunkUndo() override;

    // Both outlive the chunked undo's use by the session.
    virtual void setPackage(PackageManager &packageManager, Dispatcher &dispatcher) = 0;
    // Clears the undo history and installs the undo manager in the object context again.
    virtual void reset() = 0;
};
