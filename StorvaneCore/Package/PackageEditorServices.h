#pragma once

#include <functional>
#include <memory>

class ObjectContext;
class PackageManager;
class UndoManager;

// What an open package starts and wires of the editor layer, which is built above this one: the
// document's change dispatch, the package's chunked undo and its background tasks. The editor layer's
// classes implement these interfaces; tests fill them with fakes.

// The document's change dispatch: observes the object context's change and save notifications.
class PackageDispatcher
{
public:
    virtual ~PackageDispatcher();
    virtual void mountCoreDataNotifier(ObjectContext *objectContext) = 0;
    // Harmless when nothing is mounted.
    virtual void unmountCoreDataNotifier() = 0;
};

// The package's chunked undo over the document's undo manager.
class PackageChunkUndo
{
public:
    virtual ~PackageChunkUndo();
    virtual void setObjectContext(ObjectContext *objectContext) = 0;
    // The document's undo manager, which becomes the context's undo manager when the package opens.
    virtual UndoManager *internalUndoManager() const = 0;
};

// The background work of an open package (spelling and the like).
class PackageBackgroundTasks
{
public:
    virtual ~PackageBackgroundTasks();
};

struct PackageEditorServices
{
    // Made when a package manager is created, over the document's undo manager.
    std::function<std::unique_ptr<PackageChunkUndo>(UndoManager *uma)> makeChunkUndoManager;
    // Made when a package opens.
    std::function<std::unique_ptr<PackageBackgroundTasks>(PackageManager &packageManager)> makeBackgroundTaskManager;
};
