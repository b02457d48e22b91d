#pragma once

#include "Model/BaseItem.h"

// A line of the title page.
class Title : public BaseItem
{
    STORVANE_ENTITY(Title, BaseItem)
public:
    // The key the line stood under on an imported Fountain title page ("Draft date"), as written there;
    // empty for a line that had none.
    STORVANE_ATTRIBUTE(QString, key, setKey)
    ItemType type() const override { return ItemType::title; }
};
