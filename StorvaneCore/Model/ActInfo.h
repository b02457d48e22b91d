#pragma once

#include "Model/BaseItem.h"

// The heading line of an act.
class ActInfo : public BaseItem
{
    STORVANE_ENTITY(ActInfo, BaseItem)
public:
    // The act number.
    STORVANE_ATTRIBUTE(QString, number, setNumber)

    ItemType type() const override { return ItemType::actInfo; }
};
