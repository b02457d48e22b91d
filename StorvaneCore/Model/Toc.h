#pragma once

#include "Model/BaseItem.h"

// A table of contents: a leaf that the layout fills; the caret never stands in it.
class Toc : public BaseItem
{
    STORVANE_ENTITY(Toc, BaseItem)
public:
    // Layout style: 1 modern, any other value standard.
    STORVANE_ATTRIBUTE(qint64, kind, setKind)

    ItemType type() const override { return ItemType::toc; }
    qsizetype availableCaretPlaces() const override { return 0; }
    // Removes the table at once, whatever the selection.
    void destroy(const ItemSelection &selection) override;
};
