#include "Pane.h"

#include "Foundation/FatalError.h"

#include <QWidget>

Pane::Pane() = default;

Pane::~Pane()
{
    setChunkUndoManager(nullptr);
    delete m_ownedRootView.data();
}

void Pane::setChunkUndoManager(ChunkUndoManager *manager)
{
    if (manager == m_chunkUndoManager)
        return;
    if (m_chunkUndoManager)
        m_chunkUndoManager->removeDelegate(*this);
    m_chunkUndoManager = manager;
    if (manager)
        manager->addDelegate(*this);
}

void Pane::willAppear(PaneDescription &, WindowToolbar &, Dispatcher &, bool)
{
}

void Pane::didAppear(PaneDescription &, bool)
{
}

void Pane::willDisappear(bool)
{
}

void Pane::didDisappear(bool)
{
}

void Pane::sharedSelect(int group)
{
    m_selectedGroup = group;
    select(group);
}

void Pane::select(int)
{
}

QWidget &Pane::adoptRootView(QWidget *view)
{
    if (!view || m_ownedRootView)
        fatalError(QStringLiteral("A pane adopts exactly one root view"));
    m_ownedRootView = view;
    return *view;
}
