#pragma once

#include "Model/ItemType.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class Act;
class ActInfo;
class BaseItem;
class DualStatement;
class IntExt;
class Scene;
class TitlePage;
class TocContainer;

// Splitting items and containers in two, merging planning links, and the look-ups of the containers
// around an item. None of them records undo: the caller frames the edit.
namespace ItemSplitting {

// The item itself or its nearest ancestor of the kind. The climb tests the root but never passes it,
// and a missing parent ends it: none for an item outside such a container or not attached.
BaseItem *container(BaseItem &item, ItemType type);
const BaseItem *container(const BaseItem &item, ItemType type);
Scene *sceneContainer(BaseItem &item);
DualStatement *dualStatementContainer(BaseItem &item);
TocContainer *tocContainer(BaseItem &item);
Act *actContainer(BaseItem &item);
TitlePage *titlePageContainer(BaseItem &item);
// The first child of the enclosing scene (act) when it is a scene heading (an act line); only the first
// child is looked at.
IntExt *intExt(BaseItem &item);
ActInfo *actInfo(BaseItem &item);

// Splits a paragraph in two at a character offset (counted through TextUnits, so no character is cut):
// the item keeps the head, a new item of its kind right after it under the same parent takes the tail.
// The new item shares `sharedId`, the paragraph settings and the template item, and has a fresh
// `uniqueId`. With a revision id the tail is marked revised. An item without context or text is a fault
// of the caller. Answers the new item.
BaseItem *splitAt(BaseItem &item, qsizetype characterOffset, const std::optional<QString> &revisionId);

// Splits `container` at its descendant `at`: a detached shallow clone of the container takes every
// child after the branch holding `at` (a branch that only contains it is split recursively, its clone
// going first). `at` itself stays. The caller places or destroys the answered clone.
BaseItem *split(BaseItem &container, BaseItem &at);

// A new dual-dialogue block of two statements, each holding an empty character cue with the default
// geometry of its column, placed by the item at the caret: inside a statement, the block goes before
// the statement when the item is its first child, after it when the item is its last, and otherwise the
// statement is split at the item and the block stands between the two halves. Elsewhere, or when the
// item is not attached, the block follows the item. The item must be in a context and a revision.
DualStatement *insertDualStatement(BaseItem &item);

// Adds the other item's book characters, locations and props to this item's.
void mergeBooElements(BaseItem &item, const BaseItem &from);

} // namespace ItemSplitting
