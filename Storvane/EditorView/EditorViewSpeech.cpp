/*
 * Reads the editor's selection aloud and puts the start and stop commands in the window's menus.
 * The view owns one synthesizer, which can be set beforehand and is otherwise made at the first
 * start. The menu actions look up the speaking view each time they run, so they follow the valve's
 * active view.
 */
#include "EditorViewSpeech.h"

#include "EditorView.h"
#include "EditorViewValve.h"
#include "SpeechSynthesizer.h"

#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Kit/Menu/MenuManager.h"

void EditorView::setSpeechSynthesizer(std::unique_ptr<SpeechSynthesizer> synthesizer)
{
    m_speechSynthesizer = std::move(synthesizer);
}

void EditorView::startSpeaking()
{
    if (!controllerAlive())
        return;
    if (!m_speechSynthesizer)
        m_speechSynthesizer = SpeechSynthesizer::makeSystem();
    // The text is taken at this moment; selecting something else later does not change what was
    // handed over.
    m_speechSynthesizer->startSpeaking(m_controller->selecting().selectedText());
}

void EditorView::stopSpeaking()
{
    if (m_speechSynthesizer)
        m_speechSynthesizer->stopSpeaking();
}

void installSpeechMenu(EditorView &view, QWidget &window)
{
    QPointer<EditorView> self(&view);
    // The active view of the valve speaks; the view itself while it has no valve.
    const auto speaker = [self]() -> EditorView * {
        if (!self)
            return nullptr;
        EditorView *active = self->editorViewValve() ? self->editorViewValve()->activeView.data() : self.data();
        return active && active->isVisible() ? active : nullptr;
    };
    MenuManager &menus = MenuManager::shared(&view, window);
    // Each add makes its entry the current one, so the action and checker must be set before the
    // next add.
    menus.add(MenuItemId::startSpeaking);
    menus.currentMenuEntry()->action = [speaker] {
        if (EditorView *active = speaker())
            active->startSpeaking();
    };
    menus.currentMenuEntry()->checker = [speaker] { return speaker() != nullptr; };
    menus.add(MenuItemId::stopSpeaking);
    menus.currentMenuEntry()->action = [speaker] {
        if (EditorView *active = speaker())
            active->stopSpeaking();
    };
    menus.currentMenuEntry()->checker = [speaker] { return speaker() != nullptr; };
}
