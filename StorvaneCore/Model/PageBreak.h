#pragma once

#include "Model/BaseItem.h"

// Declared for the stores that hold it; no operation creates one (page breaks are notes on items).
// It answers the kind of the layout's place holders.
class PageBreak : public BaseItem
{
    STORVANE_ENTITY(PageBreak, BaseItem)
public:
    ItemType type() const override { return ItemType::placeHolder; }
};
