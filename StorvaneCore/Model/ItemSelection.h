#pragma once

#include "Text/TextRange.h"

#include <QtGlobal>

class BaseItem;

// What the item operations read of an editor's text selection, and the one change they make to it: where
// the caret goes when the item it stands in is removed. The selection of the item tree implements it; it
// maps the selection onto one item's text through the layout. The interface is a handle on the editor's
// selection: placing the caret changes that selection, not the handle, hence the const.
class ItemSelection
{
public:
    virtual ~ItemSelection();

    // The item where the selection starts; set while an editor edits.
    virtual BaseItem *startItem() const = 0;
    // The part of `range` (UTF-16 units of the item's current text) that the selection covers; an empty
    // range when it covers none of it.
    virtual TextRange intersection(const BaseItem &item, TextRange range) const = 0;
    // Collapses the selection to a caret at the character offset of the item (a container without text
    // counts its caret places).
    virtual void select(BaseItem &item, qsizetype offset) const = 0;

    // The caret at the last caret place of the item: of the item itself when it has a text and is not
    // omitted, else of the last item with caret places inside it. Nothing when there is none.
    void selectEnd(BaseItem &item) const;
};
