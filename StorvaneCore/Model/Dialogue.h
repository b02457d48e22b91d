#pragma once

#include "Model/BaseItem.h"

// A dialogue paragraph.
class Dialogue : public BaseItem
{
    STORVANE_ENTITY(Dialogue, BaseItem)
public:
    ItemType type() const override { return ItemType::dialog; }
    bool staysInsideStatement() const override { return true; }
    bool supportsAlt() const override { return true; }
    bool breakable() const override { return true; }
    // The first canvas, and where the speech goes on on the next page also the room the continuation
    // marker takes below it: 21 points and the marker's height.
    double heightOfFirstPart(const LayoutProxy &proxy) const override;
};
