#pragma once

#include "Model/BaseItem.h"

// The removal of an emptied container (a table of contents, a figure) when the editor deletes around it:
// nothing while it still holds a child. Otherwise, when the selection starts in it, the caret first goes
// to the end of the previous item with caret places or, when there is none, into a new empty general
// paragraph made right after the container (the tree is repaired around it); then the container is
// removed from the tree and its context. The container must belong to a revision.
void destroyEmptyContainer(BaseItem &container, const ItemSelection &selection);

// The container of a table of contents: its title paragraph first, the Toc last. The caret never
// stands in the container itself.
class TocContainer : public BaseItem
{
    STORVANE_ENTITY(TocContainer, BaseItem)
public:
    class Title;

    ItemType type() const override { return ItemType::tocContainer; }
    qsizetype availableCaretPlaces() const override { return 0; }
    // See destroyEmptyContainer.
    void destroy(const ItemSelection &selection) override;
    // Keeps the title paragraph and the table; a container that does not end with its table, or holds the
    // table alone, is deleted with its children (and the rule then answers true).
    bool applyRepairRule() override;
};

// Declared for the stores that hold it; no operation creates one.
class TocContainer::Title : public BaseItem
{
    STORVANE_ENTITY(Title, BaseItem)
public:
    ItemType type() const override { return ItemType::tocContainer; }
};
