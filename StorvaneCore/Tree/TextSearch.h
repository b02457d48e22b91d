#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class BaseItem;

// A match of a text search: from (item, offset) to (item, offset) within one item. Offsets count
// characters of the item's text.
struct TextMatch
{
    BaseItem *startItem = nullptr;
    qsizetype startOffset = 0;
    BaseItem *endItem = nullptr;
    qsizetype endOffset = 0;

    friend bool operator==(const TextMatch &, const TextMatch &) = default;
};

// The searches of the find commands, from item to item through the tree. A match begins and ends
// between characters: a needle that would cut a character (a letter from its combining mark) does not
// match there.
namespace TextSearch {

// The first match at or after the character offset of the item, then in the following items with text
// from their start. With `whole`, a match must not have a letter or digit right before or after it; a
// match inside a longer word is passed over and the search goes on behind it. The offset is clamped to
// the item's text.
std::optional<TextMatch> findNext(BaseItem &item, const QString &needle, qsizetype offset, bool whole,
                                  bool caseSensitive);
// The last match that ends at or before the character offset `before` of the item, then in the items
// with caret places before it, from their last caret place. No whole-word test.
std::optional<TextMatch> findPrevious(BaseItem &item, const QString &needle, qsizetype before, bool caseSensitive);

} // namespace TextSearch
