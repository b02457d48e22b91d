#pragma once

#include "Shell/Document/Document.h"

#include "Foundation/MainQueue.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class ChunkUndoManager;
class EditorController;
class ObjectContext;
class QMessageBox;

// Documents as the application makes them, on virtual time: the editing environment with idle
// background tasks, the shipped templates plus "Plain" (the Screenplay without titles), the pane tests'
// recording toolbar writing into `toolbarLog`, and a save-location chooser that answers `nextSaveLocation`. Every
// document still open is closed without questions at the end, and the suppression defaults the alerts
// wrote are removed.
class DocumentWorld
{
public:
    DocumentWorld();
    ~DocumentWorld();

    DocumentWorld(const DocumentWorld &) = delete;
    DocumentWorld &operator=(const DocumentWorld &) = delete;

    MainQueueTestDriver queue;
    QStringList toolbarLog;
    std::optional<QString> nextSaveLocation;

    QString path(const QString &name) const { return m_folder.filePath(name); }

    // A new document of the template with its window set up and the set-up's passes run.
    Document *newDocument(const QString &templateName = QStringLiteral("Screenplay"));
    // A document read from the package, its window set up.
    Document *readDocument(const QString &url);
    // Runs the dispatcher's passes and the title refresh.
    void settle() { queue.advance(20); }

    static ObjectContext &context(Document &document);
    static ChunkUndoManager &chunkUndo(Document &document);
    // One undoable change in its own chunk: a new character of the shown revision.
    void edit(Document &document);
    void undo(Document &document);
    void redo(Document &document);

    // The message box shown on top of the document's window, if any.
    static QMessageBox *shownMessageBox(Document &document);
    // Clicks the button of the box whose text is `text`; false when it has none.
    static bool click(QMessageBox &box, const QString &text);

private:
    QTemporaryDir m_folder;
};

