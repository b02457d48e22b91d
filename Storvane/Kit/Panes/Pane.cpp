/*
 * Holds what all panes share: membership among the undo manager's delegates, ownership of the root
 * view and the remembered group tab. The lifecycle hooks are empty, so a subclass overrides just
 * those it needs.
 */
#include "Pane.h"

#include "Foundation/FatalError.h"
#include "Services/Localization.h"

#include <QWidget>

TabGroups TabGroups::write()
{
    // Images and tool tips belong together by index, so both lists must keep the same order and
    // length.
    return {{QStringLiteral("SubToolbarScene"), QStringLiteral("SubToolbarNote"), QStringLiteral("SubToolbarText"),
             QStringLiteral("SubToolbarCard")},
            {loc(LocalizedString::WRITE_TABGROUPS_TOOLBAR_CHARACTERS_IN_SCENE),
             loc(LocalizedString::WRITE_TABGROUPS_TOOLBAR_NOTES),
             loc(LocalizedString::WRITE_TABGROUPS_TOOLBAR_TEXT_ATTRIBUTES),
             loc(LocalizedString::WRITE_TABGROUPS_TOOLBAR_CARDS)}};
}

Pane::Pane() = default;

Pane::~Pane()
{
    setChunkUndoManager(nullptr);
    // The pointer is already null if the view went first, and deleting null does nothing.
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
    // Stored first, so that select() can already read it through selectedGroup().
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
