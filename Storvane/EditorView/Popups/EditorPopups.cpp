/*
 * Builds one window's set of popovers and connects them to the controller, the valve and the
 * editor views. Both completion lists share the one insertor and take their touch bar from
 * whichever view is active. Escape completion enters through showForCue() and showForHeading(),
 * while ordinary typing reaches the lists as delegates of the controller.
 */
#include "EditorPopups.h"

#include "CharacterPopup.h"
#include "CompletionTable.h"
#include "InsertorPopup.h"
#include "ScenePopup.h"

#include "EditorView/EditorView.h"
#include "EditorView/EditorViewValve.h"
#include "Kit/TouchBar/TouchBarProvider.h"

#include "Editor/EditorController.h"

namespace {

// The lists show the touch bar of the active editor view, which follows the caret's paragraph.
std::function<std::shared_ptr<TouchBarBuilder>()> editorTouchBar(EditorViewValve &valve)
{
    // The valve is held by reference and read at each request, so the bar follows a change of
    // active view. No active view, or one that is no TouchBarProvider, gives null.
    return [&valve]() -> std::shared_ptr<TouchBarBuilder> {
        if (auto *provider = dynamic_cast<TouchBarProvider *>(valve.activeView.data()))
            return provider->makeTouchBar();
        return nullptr;
    };
}

} // namespace

EditorPopups::EditorPopups(EditorController &controller, ChunkUndoManager &chunkUndoManager, EditorViewValve &valve)
    : m_insertor(std::make_unique<InsertorPopup>(controller, valve))
    , m_characterPopup(std::make_unique<CharacterPopup>(chunkUndoManager, controller, valve))
    , m_scenePopup(std::make_unique<ScenePopup>(chunkUndoManager, controller, valve))
{
    // A plain pointer is enough: m_insertor is declared before the lists, so it is destroyed after
    // them.
    m_characterPopup->insertorPopup = m_insertor.get();
    m_scenePopup->insertorPopup = m_insertor.get();
    m_characterPopup->tableView->touchbarSource = editorTouchBar(valve);
    m_scenePopup->tableView->touchbarSource = editorTouchBar(valve);
    controller.delegates().add(*m_characterPopup, false);
    controller.delegates().add(*m_scenePopup, false);
}

// Defined here because unique_ptr needs the complete popup types to delete them.
EditorPopups::~EditorPopups() = default;

void EditorPopups::wire(EditorView &view)
{
    view.setInsertorPort(m_insertor.get());
    view.setCompletionPopups(this);
}

void EditorPopups::unwire(EditorView &view)
{
    // Cleared only while it still holds this set's insertor, so a port set from elsewhere stays.
    if (view.insertorPort() == m_insertor.get())
        view.setInsertorPort(nullptr);
    view.setCompletionPopups(nullptr);
}

void EditorPopups::willRedo()
{
    m_characterPopup->undoDone = true;
    m_scenePopup->undoDone = true;
}

void EditorPopups::showForCue(BaseItem &cue)
{
    m_characterPopup->showFor(cue);
}

void EditorPopups::showForHeading(BaseItem &heading)
{
    m_scenePopup->showFor(heading);
}

std::unique_ptr<EditorPopups> installEditorPopups(EditorController &controller, ChunkUndoManager *chunkUndoManager,
                                                  EditorViewValve &valve)
{
    if (!chunkUndoManager)
        return nullptr;
    return std::make_unique<EditorPopups>(controller, *chunkUndoManager, valve);
}
