#pragma once

#include "Model/BaseItem.h"

// A line of the title page.
class Title : public BaseItem
{
    STORVANE_ENTITY(Title, BaseItem)
public:
    ItemType type() const override { return ItemType::title; }
};
