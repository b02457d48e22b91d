#pragma once

#include "Model/BaseItem.h"

// A figure: a container holding one Image; its two caret places are before and after the picture.
class Figure : public BaseItem
{
    STORVANE_ENTITY(Figure, BaseItem)
public:
    ItemType type() const override { return ItemType::figure; }
    qsizetype availableCaretPlaces() const override { return 2; }
    // Removes the figure once its picture is gone (see destroyEmptyContainer).
    void destroy(const ItemSelection &selection) override;
};
