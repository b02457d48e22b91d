// Where the caret may stand in an item, and how it moves one character or one word across items. Offsets
// count characters of the item's text, static prefix included; the blank tests of the word moves read
// whole characters, so a caret never lands inside one.

#include "Model/BaseItemCaretPlaces.h"

#include "Model/BaseItem.h"
#include "Model/Image.h"
#include "Model/Text.h"
#include "Text/AttributedString.h"
#include "Text/TextUnits.h"

namespace {

qsizetype prefixCount(const BaseItem &item)
{
    return TextUnits::characterCount(item.staticPrefix());
}

bool takesCaret(const BaseItem &item)
{
    return item.availableCaretPlaces() > 0 && !item.omitted();
}

// Whether a blank stands before the character offset and a character other than a blank after it.
bool isWordStart(QStringView string, qsizetype offset)
{
    const QList<qsizetype> boundaries = TextUnits::characterBoundaries(string);
    const qsizetype count = boundaries.size() - 1;
    if (offset <= 0 || offset >= count)
        return false;
    const auto character = [&](qsizetype index) {
        return string.mid(boundaries[index], boundaries[index + 1] - boundaries[index]);
    };
    return character(offset - 1) == u" " && character(offset) != u" ";
}

} // namespace

BaseItem &BaseItemCaretPlaces::self()
{
    return static_cast<BaseItem &>(*this);
}

const BaseItem &BaseItemCaretPlaces::self() const
{
    return static_cast<const BaseItem &>(*this);
}

bool BaseItemCaretPlaces::isEditable() const
{
    return self().text() && !self().omitted();
}

qsizetype BaseItemCaretPlaces::lastValidCaretOffset() const
{
    return self().availableCaretPlaces() - 1;
}

BaseItem *BaseItemCaretPlaces::nextTextItem() const
{
    for (BaseItem *item = self().preNext(); item; item = item->preNext()) {
        if (item->isEditable())
            return item;
    }
    return nullptr;
}

BaseItem *BaseItemCaretPlaces::nextItemWithCaretPlaces() const
{
    for (BaseItem *item = self().preNext(); item; item = item->preNext()) {
        if (takesCaret(*item))
            return item;
    }
    return nullptr;
}

BaseItem *BaseItemCaretPlaces::previousItemWithCaretPlaces() const
{
    // prePrevious() ends at the root, which takes no caret.
    for (BaseItem *item = self().prePrevious(); item; item = item->prePrevious()) {
        if (takesCaret(*item))
            return item;
    }
    return nullptr;
}

BaseItem *BaseItemCaretPlaces::firstItemWithCaretPlaces()
{
    BaseItem *deepest = self().extremeLeft();
    if (dynamic_cast<Image *>(deepest))
        return deepest->parent();
    if (deepest->isEditable())
        return deepest;
    return deepest->nextTextItem();
}

BaseItem *BaseItemCaretPlaces::lastItemWithCaretPlaces()
{
    BaseItem *deepest = self().extremeRight();
    if (deepest->isEditable())
        return deepest;
    return deepest->previousItemWithCaretPlaces();
}

CaretPlace BaseItemCaretPlaces::caretPlaceLeftOf(qsizetype offset)
{
    BaseItem &item = self();
    if (offset - 1 >= prefixCount(item) && offset - 1 < item.availableCaretPlaces())
        return {&item, offset - 1};
    if (BaseItem *before = previousItemWithCaretPlaces())
        return {before, before->availableCaretPlaces() - 1};
    return {};
}

CaretPlace BaseItemCaretPlaces::caretPlaceRightOf(qsizetype offset)
{
    BaseItem &item = self();
    if (offset + 1 >= prefixCount(item) && offset + 1 < item.availableCaretPlaces())
        return {&item, offset + 1};
    if (BaseItem *after = nextItemWithCaretPlaces())
        return {after, prefixCount(*after)};
    return {};
}

CaretPlace BaseItemCaretPlaces::caretPlaceWordRightOf(qsizetype offset)
{
    // Every step moves forward in the document, so the walk ends at a word start or at its end.
    CaretPlace place = caretPlaceRightOf(offset);
    while (place.item) {
        if (const std::optional<AttributedString> attributed = place.item->attributedString()) {
            if (place.offset == place.item->lastValidCaretOffset() || place.offset == 0
                || isWordStart(attributed->string(), place.offset))
                return place;
        }
        place = place.item->caretPlaceRightOf(place.offset);
    }
    return {};
}

CaretPlace BaseItemCaretPlaces::caretPlaceWordLeftOf(qsizetype offset)
{
    CaretPlace place = caretPlaceLeftOf(offset);
    while (place.item) {
        if (const std::optional<AttributedString> attributed = place.item->attributedString()) {
            if (place.offset == 0 || isWordStart(attributed->string(), place.offset))
                return place;
        }
        place = place.item->caretPlaceLeftOf(place.offset);
    }
    return {};
}
