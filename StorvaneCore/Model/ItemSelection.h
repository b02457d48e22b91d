#pragma once

#include "Text/TextRange.h"

class BaseItem;

// What the item operations read of an editor's text selection. The selection of the item tree implements
// it; it maps the selection onto one item's text through the layout.
class ItemSelection
{
public:
    virtual ~ItemSelection();

    // The item where the selection starts; set while an editor edits.
    virtual BaseItem *startItem() const = 0;
    // The part of `range` (UTF-16 units of the item's current text) that the selection covers; an empty
    // range when it covers none of it.
    virtual TextRange intersection(const BaseItem &item, TextRange range) const = 0;
};
