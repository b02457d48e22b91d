#pragma once

#include "Model/BaseItem.h"

// A list of characters; declared, never created.
class DramatisPersonae : public BaseItem
{
    STORVANE_ENTITY(DramatisPersonae, BaseItem)
public:
    ItemType type() const override { return ItemType::dramatisPersonae; }
};
