#pragma once

class BaseItem;

// Linking items into the sibling chain, destroying them, and repair(): the driver that brings a subtree
// back into the shapes a script allows after a structural edit, and the moves the kinds' own rules
// (applyRepairRule) are made of.
// A role of BaseItem, its only subclass: it holds no data and works on the item it is part of.
class BaseItemRepair
{
public:
    // --- Linking, destruction and repair. Linking checks no kinds; repair() restores the allowed shapes.

    // Appends `item` as the last child.
    void append(BaseItem &item);
    // The same in constant time, for a caller that builds a container child by child and knows its last
    // child (null when it has none).
    void append(BaseItem &item, BaseItem *lastChild);
    // Puts `item` directly after (before) this item under the same parent.
    void appendSibling(BaseItem &item);
    void prependSibling(BaseItem &item);
    // beforeDestroy(), the deletion trace, the texts, unlink(), then out of the context.
    void destroy();
    // The next sibling joins this item when their ends are merged.
    bool mergesWithNext() const;
    // Repairs the children depth-first, then applies the item's own rule; answers whether that rule
    // changed the tree.
    bool repair();
    // The children take the item's place, in order and with their default margins; the item is destroyed.
    void dissolve();
    // Moves the item out of its parent, next to it (splitting the parent when the item is in the middle).
    void liftOutOfParent();
    // A clone of this container takes `from` and every sibling after it and follows this container.
    void splitOff(BaseItem &from);
    // Moves the scenes from `from` on out after this statement; the rest of it is split off at the first
    // child that is no scene.
    void moveScenesOut(BaseItem &from);
    // This item and its later siblings leave their parent and follow it, in order.
    void moveOutAfterParent();
    // A new item of the same kind and attributes, with fresh ids, without text, notes or links.
    BaseItem *shallowClone() const;

private:
    friend class BaseItem;
    BaseItemRepair() = default;
    ~BaseItemRepair() = default;

    BaseItem &self();
    const BaseItem &self() const;
};
