#pragma once

#include "Model/ModelError.h"

#include <QtGlobal>

#include <functional>
#include <optional>

class BaseItem;
class Scene;

// Positions among siblings, the two document orders, ancestor tests, document-order comparison, the
// consistency check of the links, and the walks over a subtree.
// A role of BaseItem, its only subclass: it holds no data and works on the item it is part of.
class BaseItemNavigation
{
public:
    // --- Tree navigation. Sibling positions walk the chain; nothing is indexed.

    int index() const;
    int childrenCount() const;
    BaseItem *lastChild() const;
    // The child `pos` steps from the first (the first for pos 0 or below). A position past the end, or no
    // child at all, is an error: the tree may come from a damaged document.
    ModelResult<BaseItem *> childAt(int pos) const;
    int depth() const;
    // The top of the tree the item hangs in: the root, or the top of a detached subtree (the item itself
    // when it has no parent).
    BaseItem *topmost();
    const BaseItem *topmost() const;
    // The scene that holds the item (the item itself when it is one); none when the climb meets the root
    // first or ends without a scene.
    Scene *enclosingScene();
    // The item is this one or a descendant.
    bool contains(const BaseItem &item) const;
    BaseItem *extremeLeft();
    BaseItem *extremeRight();
    BaseItem *preNext() const;
    BaseItem *prePrevious() const;
    BaseItem *poNext() const;
    BaseItem *poPrevious() const;
    // The item or an ancestor below the root is of the kind (or is `item`); false when the parents do not
    // reach a root.
    bool insideStatement() const;
    bool insideTitlePage() const;
    bool insideDualStatement() const;
    bool inside(const BaseItem &item) const;
    // The first and last tree node a selection covers that starts (ends) at this item and offset; an
    // item without text counts its children as offsets.
    BaseItem *firstNodeFor(qsizetype offset);
    BaseItem *lastNodeFor(qsizetype offset);
    // The item comes after `item` in document order.
    bool isAfter(const BaseItem &item) const;
    // The deepest item that is both an ancestor-or-self of this one and of `item`; the root when they
    // share none below it. The item must be attached.
    BaseItem *commonAncestor(const BaseItem &item);
    // Checks the links of the subtree: siblings linked both ways, only the first child knowing its parent,
    // `children` holding exactly the chain. A cycle is found, not followed. Answers the first fault.
    ModelResult<void> validate() const;

    // --- Walks over a subtree, in pre-order. A child's successor is read after its subtree was walked:
    // a callback that unlinks the visited child ends the walk of that level.

    void forEachChild(const std::function<void(BaseItem &)> &visit);
    void forSelfAndSiblingsAndEachDescendant(const std::function<void(BaseItem &)> &visit);
    void forScenesInSelfAndEachDescendant(const std::function<void(BaseItem &)> &visit);
    BaseItem *findFirst(const std::function<bool(BaseItem &)> &predicate);
    // `visit` for the item, then `descend` for each child: the caller's recursion, which may carry
    // arguments of its own.
    void forSelfAndEachChild(const std::function<void(BaseItem &)> &visit,
                             const std::function<void(BaseItem &)> &descend);
    int numberOfItems();
    int numberOfItemsWithText();

private:
    friend class BaseItem;
    BaseItemNavigation() = default;
    ~BaseItemNavigation() = default;

    BaseItem &self();
    const BaseItem &self() const;
};
