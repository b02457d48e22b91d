#pragma once

#include "Model/BaseItem.h"

// A general paragraph: action in a screenplay, prose in a book; the paragraph made by default.
class General : public BaseItem
{
    STORVANE_ENTITY(General, BaseItem)
public:
    ItemType type() const override { return ItemType::general; }
    bool supportsAlt() const override { return true; }
    bool breakable() const override { return true; }
};
