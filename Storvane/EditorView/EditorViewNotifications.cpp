#include "EditorView.h"

#include "EditorRuler.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Model/Charakter.h"
#include "Model/CharakterMedia.h"
#include "Model/Location.h"
#include "Model/LocationMedia.h"
#include "Kit/Lists/ImageCache.h"

#include <QScrollArea>

#include <algorithm>
#include <cmath>

// What the view follows besides its pages: pictures, the selection, the ruler, undo.

void EditorView::coreDataNotification(const CoreDataNotificationObject &info)
{
    // A character's or a location's picture changed: its cached pictures are made again on their next use.
    for (ManagedObject *object : info.updated()) {
        const ManagedObject *owner = nullptr;
        if (auto *media = dynamic_cast<CharakterMedia *>(object))
            owner = media->charakter();
        else if (auto *media = dynamic_cast<LocationMedia *>(object))
            owner = media->location();
        if (owner && m_controller)
            ImageCache::of(m_controller->packageManager()).clear(ImageCache::keyOf(*owner));
    }
    // A bar of characters shows names and pictures of the document's objects and is made again; a bar of
    // kinds is kept while it would show the same (typing in a paragraph).
    if (dropTouchBar && !touchBarStillShows())
        dropTouchBar();
}

void EditorView::selectionObjectsDidChange(SelectionObjectsCategory, SelectionObjectsKind, const SelectedObjects &, bool)
{
    // The option pop-up of a clicked page mark answers here, with the pointer handling.
}

void EditorView::updateRulerOrigin(int widestPage)
{
    QWidget *clip = clipView();
    if (!m_ruler || !clip)
        return;
    m_ruler->setOriginOffset(std::max(0.0, std::trunc((clip->width() - widestPage) / 2.0)));
}

bool EditorView::canUndo() const
{
    return controllerAlive() && m_controller->canUndo();
}

bool EditorView::canRedo() const
{
    return controllerAlive() && m_controller->canRedo();
}

QString EditorView::undoActionName() const
{
    const auto *chunks = controllerAlive() ? dynamic_cast<const ChunkUndoManager *>(&m_controller->chunkUndoManager()) : nullptr;
    return chunks ? chunks->undoActionName() : QString();
}

QString EditorView::redoActionName() const
{
    const auto *chunks = controllerAlive() ? dynamic_cast<const ChunkUndoManager *>(&m_controller->chunkUndoManager()) : nullptr;
    return chunks ? chunks->redoActionName() : QString();
}
