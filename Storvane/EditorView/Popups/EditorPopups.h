#pragma once

#include "EditorView/CompletionPopups.h"

#include <memory>

class CharacterPopup;
class ChunkUndoManager;
class EditorController;
class EditorView;
class EditorViewValve;
class InsertorPopup;
class ScenePopup;

// The editor's popovers of one document window: the insertor, the character-name list and the
// scene-heading list, made together, the two lists registered with the window's controller. Every
// editor view of the window is wired to them (its insertor and its Escape completion). When the set
// goes (with its pane, when the window closes), the lists leave the controller and the undo callbacks.
// The controller, the chunked undo and the valve must outlive the set, or the controller be gone first.
// Main thread only.
class EditorPopups final : public CompletionPopups
{
public:
    EditorPopups(EditorController &controller, ChunkUndoManager &chunkUndoManager, EditorViewValve &valve);
    ~EditorPopups() override;

    InsertorPopup &insertor() const { return *m_insertor; }
    CharacterPopup &characterPopup() const { return *m_characterPopup; }
    ScenePopup &scenePopup() const { return *m_scenePopup; }

    // The view asks these popovers; unwire() before the view outlives the set.
    void wire(EditorView &view);
    void unwire(EditorView &view);

    // A redo is about to put back text typed and accepted before: like the change after an undo, the
    // change it makes opens no list (the list would take the keyboard, and with it the next Redo).
    void willRedo();

    // CompletionPopups
    void showForCue(BaseItem &cue) override;
    void showForHeading(BaseItem &heading) override;

private:
    std::unique_ptr<InsertorPopup> m_insertor;
    std::unique_ptr<CharacterPopup> m_characterPopup;
    std::unique_ptr<ScenePopup> m_scenePopup;
};

// Makes the window's popovers and registers the lists with the controller; the pane wires its views.
// None without the chunked undo (a pane shown outside a document).
std::unique_ptr<EditorPopups> installEditorPopups(EditorController &controller, ChunkUndoManager *chunkUndoManager,
                                                  EditorViewValve &valve);
