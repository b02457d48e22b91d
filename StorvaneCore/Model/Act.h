#pragma once

#include "Model/BaseItem.h"

// An act: a container of its act line (ActInfo) and scenes.
class Act : public BaseItem
{
    STORVANE_ENTITY(Act, BaseItem)
public:
    ItemType type() const override { return ItemType::act; }
    bool dissolvesInsideStatement() const override { return true; }
};
