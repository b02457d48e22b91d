#pragma once

#include "Model/BaseItem.h"

// The root of a revision's item tree: a container without parent while attached; after repair it holds
// title pages and scenes, or, in a template with acts, title pages, tables of contents and acts.
class Root : public BaseItem
{
    STORVANE_ENTITY(Root, BaseItem)
public:
    ItemType type() const override { return ItemType::root; }
    bool dissolvesInsideStatement() const override { return true; }
};
