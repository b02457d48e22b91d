#pragma once

#include "EditorTestSupport.h"

#include "EditorView/EditorView.h"
#include "EditorView/EditorViewValve.h"
#include "Model/ItemType.h"
#include "Services/Constants.h"

#include <QWidget>

#include <memory>

class DocumentSession;


// A generated screenplay of about `pages` pages opened through a document session, with one editor
// view in a scroll area whose clip view has the asked size, set up and laid out on virtual time. The
// window goes before the session.
class EditorViewWorld
{
public:
    explicit EditorViewWorld(int pages, QSize clip = QSize(1000, 700), int zoomIndex = -1);
    // The document `spec` describes, of any template; with `spelling` the package runs the editor's
    // own background spelling and highlighting.
    EditorViewWorld(const EditorTestSupport::DocumentSpec &spec, QSize clip, int zoomIndex = -1, bool spelling = false);
    ~EditorViewWorld();

    EditorTestSupport::EditorPackages packages;
    std::unique_ptr<DocumentSession> session;
    EditorController *controller = nullptr;
    EditorViewValve valve;
    std::unique_ptr<QWidget> window;
    EditorView *view = nullptr;

    // Resizes the scroll area until its clip view has the size, and lets the re-fit run.
    void setClip(QSize clip);
    // Runs the dispatcher's passes and the posted widget events.
    void settle();
    // The page views ordered by page position.
    std::vector<PageView *> orderedPageViews() const;
    int count(ItemType type) const;

private:
    void open(const EditorTestSupport::DocumentSpec &spec, QSize clip, int zoomIndex, bool spelling);
};

// Opens the package at `url` as a window opens a document: the application's chunked undo (so Undo and
// Redo work as in a window) and idle background tasks, or with `spelling` the editor's own spelling and
// highlighting. Keeps the session in `session` and answers its editor controller, made for a window.
EditorController &openForEditing(EditorTestSupport::EditorPackages &packages, const QString &url,
                                 std::unique_ptr<DocumentSession> &session, bool spelling = false);
