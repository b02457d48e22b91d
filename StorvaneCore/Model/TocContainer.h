#pragma once

#include "Model/BaseItem.h"

// The container of a table of contents: its title paragraph first, the Toc last. The caret never
// stands in the container itself.
class TocContainer : public BaseItem
{
    STORVANE_ENTITY(TocContainer, BaseItem)
public:
    class Title;

    ItemType type() const override { return ItemType::tocContainer; }
    qsizetype availableCaretPlaces() const override { return 0; }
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
