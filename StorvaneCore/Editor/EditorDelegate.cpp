/*
 * Supplies the empty default answers of the delegate interface and gives each delegate and redraw
 * target a lifetime token. The token is a shared object whose value means nothing; weak references
 * to it expire with its owner.
 */
#include "Editor/EditorDelegate.h"

#include "Editor/DocumentChunkUndo.h"
#include "Editor/RedrawTarget.h"

EditorDelegate::EditorDelegate()
    : m_lifetime(std::make_shared<const int>(0))
{
}

// Runs the default constructor instead of copying the token. With a shared token, a destroyed
// original would still seem alive for as long as its copy lived.
EditorDelegate::EditorDelegate(const EditorDelegate &)
    : EditorDelegate()
{
}

EditorDelegate &EditorDelegate::operator=(const EditorDelegate &)
{
    // The lifetime belongs to this object, not to the one copied from.
    return *this;
}

EditorDelegate::~EditorDelegate() = default;

void EditorDelegate::redisplay(Page &, const std::optional<QRectF> &) {}
void EditorDelegate::redisplayEveryPage(Revision &) {}
void EditorDelegate::modified(Page &) {}
void EditorDelegate::triedToModifyLockedRevision() {}
void EditorDelegate::commitModifications() {}
void EditorDelegate::bigJump() {}
void EditorDelegate::clicked(const QVariant &) {}
void EditorDelegate::traitsChanged() {}
void EditorDelegate::revisionChanged() {}
void EditorDelegate::beforeRevisionChange() {}
void EditorDelegate::coreDataNotification(const CoreDataNotificationObject &) {}
void EditorDelegate::locate() {}
void EditorDelegate::mouseEntered(Canvas &) {}
void EditorDelegate::mouseLeft(Canvas &) {}

RedrawTarget::RedrawTarget()
    : m_lifetime(std::make_shared<const int>(0))
{
}

RedrawTarget::RedrawTarget(const RedrawTarget &)
    : RedrawTarget()
{
}

RedrawTarget &RedrawTarget::operator=(const RedrawTarget &)
{
    // Keeps its own token, as the delegate does, so references already handed out stay valid.
    return *this;
}

RedrawTarget::~RedrawTarget() = default;

DocumentChunkUndo::~DocumentChunkUndo() = default;
