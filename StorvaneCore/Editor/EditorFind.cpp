// Finding, replacing and counting text, and jumping to a page.
#include "Editor/EditorFind.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Editor/NotchKind.h"

#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Selection/Selection.h"
#include "Tree/TextSearch.h"

#include "Text/AttributedString.h"
#include "Text/TextUnits.h"

namespace {

// What a whole-word match may not touch: a letter, a mark or a digit.
bool isWordCode(char32_t code)
{
    return QChar::isLetterOrNumber(code) || QChar::isMark(code);
}

// The code point that ends right before the UTF-16 offset, surrogate pairs read whole.
char32_t codeBefore(const QString &text, qsizetype at)
{
    const QChar low = text.at(at - 1);
    if (low.isLowSurrogate() && at >= 2 && text.at(at - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(at - 2), low);
    return low.unicode();
}

// The code point that starts at the UTF-16 offset.
char32_t codeAt(const QString &text, qsizetype at)
{
    const QChar high = text.at(at);
    if (high.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(high, text.at(at + 1));
    return high.unicode();
}

// No letter, mark or digit directly before or after the match.
bool isWholeWord(const TextMatch &match)
{
    const QString text = match.startItem->textString().value_or(QString());
    const qsizetype begin = TextUnits::utf16Offset(text, match.startOffset);
    const qsizetype end = TextUnits::utf16Offset(text, match.endOffset);
    return (begin == 0 || !isWordCode(codeBefore(text, begin))) && (end >= text.size() || !isWordCode(codeAt(text, end)));
}

// The first match at or after (item, offset) in document order; with `whole`, a match inside a longer
// word is passed over and the search goes on behind it.
std::optional<TextMatch> searchForwards(BaseItem &item, qsizetype offset, const QString &needle, FindOptions options)
{
    BaseItem *from = &item;
    while (true) {
        std::optional<TextMatch> match = TextSearch::findNext(*from, needle, offset, false, options.caseSensitive);
        if (!match || !options.whole || isWholeWord(*match))
            return match;
        from = match->startItem;
        offset = match->endOffset;
    }
}

// The last match that ends at or before (item, before), going back through the document; with
// `whole`, a match inside a longer word is passed over and the search goes on before its end.
std::optional<TextMatch> searchBackwards(BaseItem &item, qsizetype before, const QString &needle, FindOptions options)
{
    BaseItem *from = &item;
    while (true) {
        std::optional<TextMatch> match = TextSearch::findPrevious(*from, needle, before, options.caseSensitive);
        if (!match || !options.whole || isWholeWord(*match))
            return match;
        from = match->startItem;
        before = match->endOffset - 1;
    }
}

// Selects the match; without one the selection collapses to its beginning.
bool selectMatch(Selection &selection, const std::optional<TextMatch> &match)
{
    if (!match) {
        selection.collapse(true);
        return false;
    }
    selection.set(*match->startItem, match->startOffset, *match->endItem, match->endOffset);
    return true;
}

// A caret at the place, as the find commands leave it: left affinity, no active border, the nearest
// items before it recorded.
void placeFoundCaret(Selection &selection, BaseItem &item, qsizetype offset)
{
    selection.set(item, offset, item, offset);
    selection.leftAffinity = true;
    selection.activeBorder = ActiveBorder::notSet;
    selection.updateNearestLeft();
}

// Replaces the characters [start, end) of the item's text, marked with the revision id when there is
// one; answers the character offset behind the new text.
qsizetype replaceInText(Text &text, qsizetype start, qsizetype end, const QString &with,
                        const std::optional<QString> &revisionId)
{
    text.replace(with, std::nullopt, CharacterRange{start, end - start}, revisionId);
    return start + TextUnits::characterCount(with);
}

} // namespace

bool EditorFind::findFirst(const QString &string, FindOptions options)
{
    Selection &caret = m_context.selection;
    BaseItem *start = caret.startItem();
    if (!start || !start->attached())
        return false;
    std::optional<TextMatch> match = searchForwards(*start, caret.startOffset(), string, options);
    if (!match)
        if (BaseItem *first = m_context.controller.rootItem().firstItemWithCaretPlaces())
            match = searchForwards(*first, 0, string, options);
    return selectMatch(caret, match);
}

bool EditorFind::findNext(const QString &string, FindOptions options)
{
    Selection &caret = m_context.selection;
    BaseItem *end = caret.endItem();
    if (!end || !end->attached())
        return false;
    std::optional<TextMatch> match = searchForwards(*end, caret.endOffset(), string, options);
    if (!match)
        if (BaseItem *first = m_context.controller.rootItem().firstItemWithCaretPlaces())
            match = searchForwards(*first, 0, string, options);
    return selectMatch(caret, match);
}

bool EditorFind::findPrevious(const QString &string, FindOptions options)
{
    Selection &caret = m_context.selection;
    BaseItem *start = caret.startItem();
    if (!start || !start->attached())
        return false;
    std::optional<TextMatch> match = searchBackwards(*start, caret.startOffset(), string, options);
    if (!match)
        if (BaseItem *last = m_context.controller.rootItem().lastItemWithCaretPlaces())
            match = searchBackwards(*last, last->availableCaretPlaces() - 1, string, options);
    return selectMatch(caret, match);
}

bool EditorFind::replace(const QString &with)
{
    bool replaced = false;
    m_context.selection.whenSingleItemRange([&](BaseItem &item, TextRange range) {
        Text *text = item.text();
        if (!text || !m_context.controller.editable())
            return;
        const QString string = text->string().value_or(QString());
        const qsizetype start = TextUnits::characterIndex(string, range.location);
        const qsizetype end = TextUnits::characterIndex(string, range.end());
        // A replacement is an undo step of its own, never joined to the typing or the edit before it.
        m_context.controller.addNotch(NotchKind::structural);
        const qsizetype behind = replaceInText(*text, start, end, with, m_context.controller.revisions().revisionId());
        placeFoundCaret(m_context.selection, item, behind);
        replaced = true;
    });
    return replaced;
}

bool EditorFind::replaceAndFind(const QString &string, const QString &with, FindOptions options)
{
    replace(with);
    return findFirst(string, options);
}

std::optional<CaretPlace> EditorFind::replaceNext(BaseItem *startFromItem, qsizetype startFromOffset,
                                                        const QString &string, const QString &with,
                                                        FindOptions options)
{
    BaseItem *start = startFromItem ? startFromItem : m_context.controller.rootItem().firstItemWithCaretPlaces();
    if (!start)
        return std::nullopt;
    const std::optional<TextMatch> match = searchForwards(*start, startFromOffset, string, options);
    if (!match)
        return std::nullopt;
    Text *text = match->startItem->text();
    if (!text || !m_context.controller.editable())
        return std::nullopt;
    const qsizetype behind =
        replaceInText(*text, match->startOffset, match->endOffset, with, m_context.controller.revisions().revisionId());
    return CaretPlace{match->startItem, behind};
}

int EditorFind::countAll(const QString &string, FindOptions options)
{
    int count = 0;
    BaseItem *item = m_context.controller.rootItem().firstItemWithCaretPlaces();
    qsizetype offset = 0;
    while (item) {
        const std::optional<TextMatch> match = searchForwards(*item, offset, string, options);
        if (!match)
            break;
        ++count;
        item = match->endItem;
        offset = match->endOffset;
    }
    return count;
}

void EditorFind::findSelection()
{
    findNext(m_context.selection.text(), FindOptions{.whole = true, .caseSensitive = false});
    m_context.controller.delegates().forEachDelegate([](EditorDelegate &delegate) { delegate.bigJump(); });
}

void EditorFind::goTo(int page)
{
    const qint64 wanted = qint64(page) - 1;
    const CanvasContainer &all = m_context.canvases;
    CanvasPointer target;
    BaseItem *item = m_context.controller.rootItem().findFirst([&](BaseItem &each) {
        for (const CanvasPointer &canvas : all.canvasFor(each)) {
            if (canvas->page() && canvas->page()->managedNumber() == wanted && canvas->isEditable()) {
                target = canvas;
                return true;
            }
        }
        return false;
    });
    if (!item)
        return;
    const TextSlice &slice = target->textSlice();
    placeFoundCaret(m_context.selection, *item, TextUnits::characterIndex(slice.text.string(), slice.range.location));
    m_context.controller.delegates().forEachDelegate([](EditorDelegate &delegate) { delegate.bigJump(); });
}
