#pragma once

#include <QtGlobal>

class BaseItem;

// A place of the caret: an item and a character offset in its text; no item where no place was found.
struct CaretPlace
{
    BaseItem *item = nullptr;
    qsizetype offset = 0;

    friend bool operator==(const CaretPlace &a, const CaretPlace &b)
    {
        return a.item == b.item && a.offset == b.offset;
    }
};

// Where the caret may stand in an item, and how it moves one character or one word across items. Offsets
// count characters of the item's text, static prefix included.
// A role of BaseItem, its only subclass: it holds no data and works on the item it is part of.
class BaseItemCaretPlaces
{
public:
    // --- Caret places

    // Has a text and is not omitted.
    bool isEditable() const;
    qsizetype lastValidCaretOffset() const;
    BaseItem *nextTextItem() const;
    BaseItem *nextItemWithCaretPlaces() const;
    BaseItem *previousItemWithCaretPlaces() const;
    BaseItem *firstItemWithCaretPlaces();
    BaseItem *lastItemWithCaretPlaces();
    // One character or one word to the left or right, across items; no item when there is no place.
    CaretPlace caretPlaceLeftOf(qsizetype offset);
    CaretPlace caretPlaceRightOf(qsizetype offset);
    CaretPlace caretPlaceWordLeftOf(qsizetype offset);
    CaretPlace caretPlaceWordRightOf(qsizetype offset);

private:
    friend class BaseItem;
    BaseItemCaretPlaces() = default;
    ~BaseItemCaretPlaces() = default;

    BaseItem &self();
    const BaseItem &self() const;
};
