#pragma once

#include "Model/ItemType.h"

#include <QString>

#include <optional>

class BaseItem;

// The tree moves that the kinds' repair rules are written in. Every move keeps the links of the tree
// consistent (first child, siblings, parent and the children set); items that change their place get
// the default geometry of their template items where noted.
namespace RepairMoves {

BaseItem *lastChild(const BaseItem &container);
// Appends `child` (unlinked) as the last child of `container`.
void appendChild(BaseItem &container, BaseItem &child);
// Places `item` (unlinked) right after / right before `anchor`, under the same parent.
void insertAfter(BaseItem &anchor, BaseItem &item);
void insertBefore(BaseItem &anchor, BaseItem &item);
// A new unlinked item of the same kind, template item and settings, with fresh ids.
BaseItem *shallowClone(const BaseItem &item);
// The item's texts are deleted, it is unlinked and deleted from its context.
void destroyItem(BaseItem &item);
// Moves every child, in order, to right before the item (with default geometry), then destroys it.
void dissolve(BaseItem &item);
// Moves the item out of its parent: a first child before the parent, a last child after it, a middle one
// after the parent with the following siblings in a clone of the parent after it.
void liftOutOfParent(BaseItem &item);
// Moves `from` and its following siblings into a clone of `container` placed right after it.
BaseItem *splitOff(BaseItem &container, BaseItem &from);
// Moves `from` and the scenes right after it out of `container`, then splits off the rest.
void moveScenesOut(BaseItem &container, BaseItem &from);
// Moves the item and its following siblings to just after their parent.
void moveOutAfterParent(BaseItem &item);
// A new unlinked item of the kind in `owner`'s context and revision, from the item factory with the
// first template item that extends the kind; text kinds get `text`.
BaseItem *newItem(const BaseItem &owner, ItemType type, const std::optional<QString> &text = std::nullopt);
// A new unlinked scene holding one empty general paragraph with the default geometry of its place.
BaseItem *newSceneWithEmptyParagraph(const BaseItem &owner);
// Repairs the children depth-first, starting over after a change, then the item's own rule.
bool repair(BaseItem &item);

} // namespace RepairMoves
