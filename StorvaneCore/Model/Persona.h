#pragma once

#include "Model/BaseItem.h"

class Charakter;

// A character cue: the name of the character who speaks, tied to its Charakter.
class Persona : public BaseItem
{
    STORVANE_ENTITY(Persona, BaseItem)
public:
    STORVANE_TO_ONE(Charakter, charakter, setCharakter)

    ItemType type() const override { return ItemType::persona; }
    bool staysInsideStatement() const override { return true; }
};
