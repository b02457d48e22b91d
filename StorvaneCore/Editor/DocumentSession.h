#pragma once

#include "Package/PackageError.h"

#include "Foundation/Result.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Dispatcher;
class DocumentChunkUndo;
class EditorController;
class PackageManager;
class UndoManager;

// The core half of an open document: the document's undo manager and change dispatcher, the shared
// package manager of its location, and the editor controllers of its windows.
//
// open() makes the dispatcher, gets the package through PackageManager::instanceFor, opens it, sets the
// dispatcher's object context and save action, hands the package's chunked undo the package manager and
// the dispatcher, and queues the post-action "undoreset", which clears the undo history once the
// windows are set up. close() (or the destructor) kills and destroys the controllers, last made first,
// then closes the package. Main thread only.
class DocumentSession
{
public:
    struct Options
    {
        // The template of a package that names none.
        std::optional<QString> chosenTemplate;
        // Run when the object context has saved.
        std::function<void()> saveAction;
        // Makes the document's undo manager; none: a plain one.
        std::function<std::unique_ptr<UndoManager>()> makeUndoManager;
    };

    // Fails with the package's message when it does not open, and when the package environment gave it
    // no chunked undo of the editor layer (the package is closed again).
    static Result<std::unique_ptr<DocumentSession>, Failure> open(const QString &url, Options options = {});
    // The same for a new, untitled document (PackageManager::instanceForNewPackage), whose package is
    // empty until its content is made; `chosenTemplate` must be given.
    static Result<std::unique_ptr<DocumentSession>, Failure> openNew(Options options);
    // An untitled document with the content of `source` as it stands (PackageManager::openAsCopyOf).
    static Result<std::unique_ptr<DocumentSession>, Failure> openCopyOf(PackageManager &source, Options options = {});
    ~DocumentSession();

    DocumentSession(const DocumentSession &) = delete;
    DocumentSession &operator=(const DocumentSession &) = delete;

    PackageManager &packageManager() const { return *m_packageManager; }
    Dispatcher &dispatcher() const { return *m_dispatcher; }
    UndoManager &undoManager() const { return *m_undoManager; }
    DocumentChunkUndo &chunkUndoManager() const { return *m_chunkUndo; }

    // A new controller for a window of the document; the main window's has `main` true. The session owns
    // it until closeController() or close().
    Result<EditorController *, Failure> makeController(bool main);
    const std::vector<std::unique_ptr<EditorController>> &controllers() const { return m_controllers; }
    // Kills and destroys one controller (its window closed).
    void closeController(EditorController &controller);

    void setSaveAction(std::function<void()> action);
    // Kills and destroys every controller, last made first, stops the save action, then closes the
    // package. A second call does nothing.
    PackageStatus close();
    bool isOpen() const { return m_open; }

private:
    DocumentSession() = default;

    // The shared steps of the three openings: `openPackage` opens the package that `makePackage` made.
    static Result<std::unique_ptr<DocumentSession>, Failure>
    start(Options options,
          const std::function<std::shared_ptr<PackageManager>(UndoManager *, std::shared_ptr<Dispatcher>)> &makePackage,
          const std::function<PackageStatus(PackageManager &)> &openPackage);

    std::unique_ptr<UndoManager> m_undoManager;
    std::shared_ptr<Dispatcher> m_dispatcher;
    std::shared_ptr<PackageManager> m_packageManager;
    DocumentChunkUndo *m_chunkUndo = nullptr;
    std::vector<std::unique_ptr<EditorController>> m_controllers;
    bool m_open = false;
};
