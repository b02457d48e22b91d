#pragma once

#include "Model/BaseItem.h"

class Charakter;

// A speech: an optional cue, then dialogue and parentheticals.
class Statement : public BaseItem
{
    STORVANE_ENTITY(Statement, BaseItem)
public:
    ItemType type() const override { return ItemType::statement; }
    bool dissolvesInsideStatement() const override { return true; }
    // One speech: at most one cue, first; cues, dialogue and parentheticals only; an empty statement goes.
    bool applyRepairRule() override;
    // The character of the last cue among the children.
    Charakter *charakter() const;
};
