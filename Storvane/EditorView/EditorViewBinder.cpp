// The page editor's paragraph binder (book documents).
#include "EditorView.h"

#include "EditorOverlay.h"
#include "ParagraphBinderLayer.h"

#include "Editor/EditorController.h"

void EditorView::installBinder()
{
    // A repeated call keeps the existing layer; one without a live controller builds nothing, so a
    // later call can.
    if (m_binderLayer || !controllerAlive())
        return;
    // The overlay is dereferenced here, so it must already exist.
    m_binderLayer = new ParagraphBinderLayer(*this, *m_overlay);
    m_binderLayer->setController(*m_controller);
    m_binderLayer->raise();
    m_binderLayer->hide();
    setBinderHitArea(m_binderLayer);
}
