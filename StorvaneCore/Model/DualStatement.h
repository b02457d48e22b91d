#pragma once

#include "Model/BaseItem.h"

// Two speeches side by side.
class DualStatement : public BaseItem
{
    STORVANE_ENTITY(DualStatement, BaseItem)
public:
    ItemType type() const override { return ItemType::dualStatement; }
    // Exactly two statements side by side: anything else moves out, with fewer the dual speech dissolves.
    bool applyRepairRule() override;
};
