/*
 * Finds a needle by walking from item to item, forwards or backwards, and returns the first
 * acceptable match it meets. Offsets arrive as character counts, are turned into UTF-16 units for
 * the string search, and are turned back for the result. A hit that cuts a character is rejected
 * and the search resumes in the same text. Nothing is kept between calls, so a caller continues a
 * search by passing a new item and offset.
 */
#include "Tree/TextSearch.h"

#include "Model/BaseItem.h"

#include "Text/AttributedString.h"
#include "Text/TextUnits.h"

namespace {

// Needs `at` > 0 when looking before, and `at` < the text's size otherwise; findNext checks both
// first, as a text edge has no neighbour to test.
bool isWordCharacter(const QString &text, qsizetype at, bool before)
{
    // The code point right before `at` (or at it), surrogate pairs read whole.
    char32_t code = 0;
    if (before) {
        const QChar low = text.at(at - 1);
        code = low.unicode();
        if (low.isLowSurrogate() && at >= 2 && text.at(at - 2).isHighSurrogate())
            code = QChar::surrogateToUcs4(text.at(at - 2), low);
    } else {
        const QChar high = text.at(at);
        code = high.unicode();
        if (high.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(high, text.at(at + 1));
    }
    return QChar::isLetterOrNumber(code);
}

} // namespace

namespace TextSearch {

std::optional<TextMatch> findNext(BaseItem &start, const QString &needle, qsizetype offset, bool whole,
                                  bool caseSensitive)
{
    if (needle.isEmpty())
        return std::nullopt;
    const Qt::CaseSensitivity sensitivity = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The given offset holds for the first item only; `continue` runs this step too, so items
    // without text also reset it.
    for (BaseItem *item = &start; item; item = item->nextTextItem(), offset = 0) {
        const std::optional<AttributedString> attributed = item->attributedString();
        if (!attributed)
            continue;
        const QString &text = attributed->string();
        qsizetype from = TextUnits::utf16Offset(text, offset);
        while (true) {
            const qsizetype found = text.indexOf(needle, from, sensitivity);
            if (found < 0)
                break;
            const qsizetype end = found + needle.size();
            // Set before the tests, so that a rejected hit moves the search on by one unit instead
            // of being found again.
            from = found + 1;
            if (!TextUnits::isCharacterBoundary(text, found) || !TextUnits::isCharacterBoundary(text, end))
                continue;
            if (whole && ((found > 0 && isWordCharacter(text, found, true))
                          || (end < text.size() && isWordCharacter(text, end, false)))) {
                // Overlapping hits are skipped here: "ana" in "banana" is found at 1 and rejected,
                // and the search resumes at 4, past the hit at 3.
                from = end;
                continue;
            }
            return TextMatch{item, TextUnits::characterIndex(text, found), item, TextUnits::characterIndex(text, end)};
        }
    }
    return std::nullopt;
}

std::optional<TextMatch> findPrevious(BaseItem &start, const QString &needle, qsizetype before, bool caseSensitive)
{
    if (needle.isEmpty())
        return std::nullopt;
    const Qt::CaseSensitivity sensitivity = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    BaseItem *item = &start;
    while (item) {
        if (const std::optional<AttributedString> attributed = item->attributedString()) {
            const QString &text = attributed->string();
            // lastIndexOf limits where a match starts, so the needle's length is taken off: with
            // "abc" in "abcabc" and `before` 5, `from` is 2 and the match at 0 is found, not the
            // one ending at 6. A negative value must not reach lastIndexOf, which would count it
            // from the end.
            qsizetype from = TextUnits::utf16Offset(text, before) - needle.size();
            while (from >= 0) {
                const qsizetype found = text.lastIndexOf(needle, from, sensitivity);
                if (found < 0)
                    break;
                const qsizetype end = found + needle.size();
                if (TextUnits::isCharacterBoundary(text, found) && TextUnits::isCharacterBoundary(text, end))
                    return TextMatch{item, TextUnits::characterIndex(text, found), item,
                                     TextUnits::characterIndex(text, end)};
                from = found - 1;
            }
        }
        item = item->previousItemWithCaretPlaces();
        if (item)
            before = item->availableCaretPlaces() - 1;
    }
    return std::nullopt;
}

} // namespace TextSearch
