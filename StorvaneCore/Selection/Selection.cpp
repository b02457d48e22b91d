/*
 * Keeps an editor's text selection: two ends, each an item with a character offset, and a counter,
 * m_current, that rises with each change. set() and moveActiveEnd() share one sequence: refresh
 * the old area, store the ends, limit a caret to its text, swap inverted ends, raise the counter,
 * stamp, refresh again, then report to the editor and its listeners. The order of the ends and the
 * caret's rectangle come from the layout given to setLayout(). updateNearestLeft() keeps a list of
 * earlier texts, from which fixAfterModelChange() picks a new place when the start item leaves the
 * model.
 */
#include "Selection/Selection.h"

#include "Selection/PostActions.h"
#include "Selection/SelectionEditor.h"
#include "Selection/SelectionTraits.h"
#include "Selection/TreePath.h"

#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/PageContainer.h"
#include "Layout/ProxyContainer.h"
#include "Layout/TextMetrics.h"
#include "Model/BaseItem.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"

#include "Foundation/FatalError.h"
#include "Foundation/MainQueue.h"
#include "Text/AttributedString.h"
#include "Text/TextUnits.h"
#include "Templates/Traits.h"

#include <algorithm>
#include <limits>

SelectionListener::~SelectionListener() = default;
void SelectionListener::selectionWasChanged(BaseItem *, std::optional<qsizetype>, BaseItem *, std::optional<qsizetype>,
                                            bool)
{
}
void SelectionListener::notification(const QString &) { }
void SelectionListener::sceneNumberClicked(BaseItem &) { }
SelectionEditor::~SelectionEditor() = default;

namespace {

// Limits the text items kept by updateNearestLeft(), not the items it visits.
constexpr int nearestLeftCapacity = 20;

// The ends are plain pointers into the model, so an item can leave it while the selection still
// points there. set() refuses such an item and fixAfterModelChange() replaces it.
bool alive(const BaseItem &item)
{
    return item.context() && !item.removedFromContext();
}

// Offsets of the selection count characters, while a TextRange counts the UTF-16 units of the
// QString; a character outside the basic plane is one of the former and two of the latter.
// intersection() converts between them with utf16Offset().
qsizetype characterCount(const BaseItem &item)
{
    const std::optional<AttributedString> text = item.attributedString();
    return text ? TextUnits::characterCount(text->string()) : 0;
}

qsizetype prefixCharacters(const BaseItem &item)
{
    return TextUnits::characterCount(item.staticPrefix());
}

// The characters before the static suffix: the last offset a caret may take.
qsizetype characterLength(const BaseItem &item)
{
    if (!item.attributedString())
        return 0;
    // A text of 12 characters with a suffix of 1 gives 11.
    return characterCount(item) - TextUnits::characterCount(item.staticSuffix());
}

} // namespace

qsizetype SelectionInfo::effectiveOffset() const
{
    // An info without offset means the item as a whole and answers -1. With an offset, the item
    // must not be null.
    if (!offset)
        return -1;
    return std::min(*offset, characterLength(*item));
}

QString SelectionInfo::description() const
{
    return QStringLiteral("SelectionInfo{%1 offset:%2}").arg(item->description()).arg(effectiveOffset());
}

QString toString(ActiveBorder border)
{
    switch (border) {
    case ActiveBorder::begin:
        return QStringLiteral("begin");
    case ActiveBorder::end:
        return QStringLiteral("end");
    case ActiveBorder::notSet:
        break;
    }
    return QStringLiteral("notSet");
}

Selection::Selection() = default;
Selection::~Selection() = default;

void Selection::setLayout(ProxyContainer &proxies)
{
    setLayout(&proxies, &proxies.canvases(), &proxies.pages(), &proxies.textMetrics());
}

void Selection::setLayout(const ProxyLookup *proxies, CanvasContainer *canvases, PageContainer *pages,
                          TextMetrics *textMetrics)
{
    // The layout is stored by pointer and not owned. proxyFor(), refreshCanvases() and caretRect()
    // each test for null, so a selection without layout still works, but knows no order and no
    // rectangles.
    m_proxies = proxies;
    m_canvases = canvases;
    m_pages = pages;
    m_textMetrics = textMetrics;
}

Proxy *Selection::proxyFor(const BaseItem &item) const
{
    return m_proxies ? m_proxies->proxyFor(item) : nullptr;
}

// --- Queries

bool Selection::collapsed() const
{
    // False for a hidden selection even when its stored ends are equal.
    return m_exists && m_startItem == m_endItem && m_startOffset == m_endOffset;
}

bool Selection::inverted() const
{
    if (!m_exists)
        return false;
    // Without a proxy for both items the answer is false, and swapIfInverted() then leaves the
    // ends in the order they were given.
    return before(*m_endItem, m_endOffset, *m_startItem, m_startOffset);
}

bool Selection::before(const BaseItem &item, std::optional<qsizetype> index, const BaseItem &item2,
                       std::optional<qsizetype> index2) const
{
    const Proxy *first = proxyFor(item);
    const Proxy *second = proxyFor(item2);
    // A false answer does not prove the opposite order: it also comes when either item has no
    // proxy.
    return first && second && TreePath::before(*first, index, *second, index2);
}

bool Selection::containsInTheMiddle(const BaseItem &item) const
{
    // Nothing lies strictly between a caret and itself; asked for every paragraph drawn.
    if (!m_exists || collapsed())
        return false;
    const Proxy *node = proxyFor(item);
    const Proxy *start = proxyFor(*m_startItem);
    const Proxy *end = proxyFor(*m_endItem);
    if (!node || !start || !end)
        return false;
    return TreePath::before(*start, m_startOffset, *node, std::nullopt)
        && TreePath::before(*node, std::nullopt, *end, m_endOffset);
}

bool Selection::contains(const SelectionInfo &info) const
{
    if (!m_exists || !info.offset || !info.item)
        return false;
    const qsizetype offset = info.effectiveOffset();
    // The end items are tested before the order of items: the places inside the start item lie before
    // that item taken as a whole, so the order alone would take in all of them.
    if (info.item == m_startItem && info.item == m_endItem)
        return offset >= std::min(m_startOffset, m_endOffset) && offset <= std::max(m_startOffset, m_endOffset);
    if (info.item == m_startItem)
        return offset >= m_startOffset;
    if (info.item == m_endItem)
        return offset <= m_endOffset;
    return containsInTheMiddle(*info.item);
}

// Cuts a range of UTF-16 units to the selected part of the proxy's item: the start item raises the
// lower bound, the end item lowers the upper one, and an item that is both gets both cuts. For the
// range 0 to 10 and a selection from 3 to 7 in plain letters, location becomes 3 and length 7,
// then upper is min(10, 7), which answers location 3 with length 4. Bounds that just touch give an
// empty range, not none.
std::optional<TextRange> Selection::intersection(const Proxy &proxy, TextRange range) const
{
    const BaseItem *item = proxy.item();
    if (!m_exists || !item)
        return std::nullopt;
    const std::optional<AttributedString> text = item->attributedString();
    if (!text)
        return std::nullopt;
    const QString &string = text->string();
    const qsizetype end = range.end();
    qsizetype location = range.location;
    qsizetype length = range.length;
    if (item == m_startItem) {
        location = std::max(range.location, TextUnits::utf16Offset(string, m_startOffset));
        if (end < location)
            return std::nullopt;
        length = end - location;
    } else if (item != m_endItem) {
        // An item that holds neither end is not compared by position. It counts as selected when
        // its proxy carries the current counter value, so the stamps must be renewed after each
        // rise of m_current.
        if (proxy.lastSelection == m_current)
            return range;
        return std::nullopt;
    }
    if (item != m_endItem)
        return TextRange{location, length};
    const qsizetype lower = std::max<qsizetype>(location, 0);
    const qsizetype upper = std::min(location + length, TextUnits::utf16Offset(string, m_endOffset));
    if (upper < lower)
        return std::nullopt;
    return TextRange{lower, upper - lower};
}

// An item without proxy or outside the selection gives an empty range at the asked location, so
// callers tell the cases apart by length alone.
TextRange Selection::intersection(const BaseItem &item, TextRange range) const
{
    const Proxy *proxy = proxyFor(item);
    if (!proxy)
        return TextRange{range.location, 0};
    return intersection(*proxy, range).value_or(TextRange{range.location, 0});
}

bool Selection::atEnd() const
{
    if (!m_exists || !m_startItem->hasText())
        return false;
    // Looks at the start only, also for a range; endAtEnd() does the same for the end. The end of
    // a text lies before its static suffix.
    return m_startOffset == characterLength(*m_startItem);
}

bool Selection::endAtEnd() const
{
    if (!m_exists || !m_endItem->hasText())
        return false;
    return m_endOffset == characterLength(*m_endItem);
}

std::optional<CaretPosition> Selection::position() const
{
    if (!m_exists)
        return std::nullopt;
    // Asked first, because both tests hold in a text with nothing between prefix and suffix; the
    // answer there is after.
    if (atEnd())
        return CaretPosition::after;
    if (m_startOffset == prefixCharacters(*m_startItem))
        return CaretPosition::before;
    return CaretPosition::between;
}

BaseItem *Selection::endAtPersona() const
{
    if (!m_exists || m_startItem == m_endItem)
        return nullptr;
    return m_endItem->type() == ItemType::persona ? m_endItem : nullptr;
}

std::optional<PageRect> Selection::caretRect(const BaseItem &item, qsizetype offset, bool affinity) const
{
    if (!m_exists || !m_canvases || !m_textMetrics)
        return std::nullopt;
    // These two kinds take the caret beside the first child's picture or contents canvas, as a bar
    // 1 wide and as high as the canvas. For a canvas from 100 to 300, offset 0 gives x = 99 and
    // any other offset gives 301.
    if ((item.type() == ItemType::figure || item.type() == ItemType::tocContainer) && item.firstChild()) {
        const CanvasAttribute wanted =
            item.type() == ItemType::figure ? CanvasAttribute::image : CanvasAttribute::toc;
        for (const CanvasPointer &canvas : m_canvases->canvasFor(*item.firstChild())) {
            if (!canvas->has(wanted))
                continue;
            const QRectF rect = canvas->pageRect().canonical;
            const double x = offset == 0 ? rect.left() - 1 : rect.right() + 1;
            return PageRect{canvas->page(), QRectF(x, rect.top(), 1, rect.height())};
        }
        return std::nullopt;
    }
    const bool autoIndent = m_editor ? m_editor->autoIndenting() : true;
    // An item may have several canvases. One that contains the offset but yields no rectangle does
    // not end the search; the next canvas is tried.
    for (const CanvasPointer &canvas : m_canvases->canvasFor(item)) {
        if (!canvas->isText() || !canvas->has(CanvasAttribute::selectable) || !canvas->rangeContains(offset))
            continue;
        const BaseItem *canvasItem = canvas->item();
        const bool afterGeneral =
            autoIndent && canvasItem && canvasItem->previous() && canvasItem->previous()->type() == ItemType::general;
        if (std::optional<QRectF> rect = m_textMetrics->caretRectInPointsRelativeToRect(
                canvas->textSlice(), m_startItem, canvas->pageRect().canonical, afterGeneral, offset, affinity))
            return PageRect{canvas->page(), *rect};
    }
    return std::nullopt;
}

Page *Selection::page() const
{
    if (!m_exists)
        return nullptr;
    const std::optional<PageRect> rect = caretRect(*m_startItem, m_startOffset, leftAffinity);
    return rect ? rect->page : nullptr;
}

std::optional<double> Selection::leftMarkerPos() const
{
    if (!m_exists)
        return std::nullopt;
    return m_startItem->left();
}

std::optional<double> Selection::rightMarkerPos() const
{
    if (!m_exists)
        return std::nullopt;
    return m_endItem->inside(1) ? m_endItem->right() : m_startItem->right();
}

QString Selection::description() const
{
    if (!m_exists)
        return QStringLiteral("-");
    return QStringLiteral("[%1 idx:%2 -> %3 idx:%4 Active:%5 Left affinity:%6]")
        .arg(m_startItem->description())
        .arg(m_startOffset)
        .arg(m_endItem->description())
        .arg(m_endOffset)
        .arg(toString(activeBorder), leftAffinity ? QStringLiteral("true") : QStringLiteral("false"));
}

void Selection::whenAttached(const std::function<void(BaseItem &, BaseItem &)> &action) const
{
    if (!m_exists || !m_startItem->attached() || !m_endItem->attached())
        return;
    action(*m_startItem, *m_endItem);
}

void Selection::whenSingleItemRange(const std::function<void(BaseItem &, TextRange)> &action) const
{
    whenAttached([&](BaseItem &start, BaseItem &end) {
        // A caret, a hidden selection and a range over two items all pass without a call.
        if (&start != &end || collapsed())
            return;
        const IndexRange range = start._range(m_startOffset, m_endOffset);
        action(start, TextRange{range.lower, range.upper - range.lower});
    });
}

void Selection::atActiveEnd(const std::function<void(BaseItem &, qsizetype)> &action) const
{
    if (!m_exists || !m_startItem->attached() || !m_endItem->attached())
        return;
    // An unset border counts as the end, the same choice that moveActiveEnd() makes.
    if (activeBorder == ActiveBorder::begin)
        action(*m_startItem, m_startOffset);
    else
        action(*m_endItem, m_endOffset);
}

void Selection::refreshCanvases() const
{
    if (m_canvases)
        m_canvases->refreshArea();
}

// --- Changes

bool Selection::set(BaseItem &startItem, qsizetype startOffset, BaseItem &endItem, qsizetype endOffset,
                    bool forceCallbacks, const std::optional<Traits> &traits, bool insideUndo)
{
    // Refused before anything is stored. The answer false is the same as for a change that needed
    // no swap, so it does not tell the caller whether the ends were taken.
    if (!alive(startItem) || !alive(endItem))
        return false;
    // Runs while the old ends are still stored; the calls further down deal with the new ones.
    redraw();
    refreshCanvases();
    // Compares the ends as requested, before they are limited or swapped. A second selectEnd() on
    // the same item therefore still counts as a change, since it asks for the greatest offset
    // while the stored one was cut to the text.
    const bool unchanged = m_exists && m_startItem == &startItem && m_startOffset == startOffset
        && m_endItem == &endItem && m_endOffset == endOffset && !forceCallbacks;
    // The start before the change, also while the selection was hidden: a click hides it on the press,
    // and the caret it then places has still left the paragraph it was in.
    BaseItem *oldItem = m_startItem;
    const std::optional<qsizetype> oldOffset =
        m_startItem ? std::optional<qsizetype>(m_startOffset) : std::nullopt;
    m_startItem = &startItem;
    m_startOffset = startOffset;
    m_endItem = &endItem;
    m_endOffset = endOffset;
    m_exists = true;
    // Limits a caret only; the offsets of a range are kept as given, so callers must pass valid
    // ones.
    fixCaretOffset();
    const bool swapped = swapIfInverted();
    if (m_current == std::numeric_limits<qint64>::max())
        fatalError(QStringLiteral("The selection's change counter overflowed"));
    ++m_current;
    stamp();
    // A caret's paragraph is drawn again too: the misspelled word that the caret ends is not underlined.
    if (collapsed())
        redraw();
    refreshCanvases();
    if (!unchanged && callbacksEnabled) {
        if (!m_editor)
            fatalError(QStringLiteral("A selection without editor changed"));
        // The editor has the new traits at once, while the listeners hear of the change only when
        // the post-actions run.
        m_editor->setCurrentTraits(traits ? *traits : SelectionTraits::forSelection(*this));
        queueSelectionChanged(oldItem, oldOffset, insideUndo);
    }
    updateNearestLeft();
    return swapped;
}

// Queues one action per listener. The old start is captured now, but the new one is read when the
// action runs: after several changes before one flush, a listener gets a call for each change, all
// with the final start.
void Selection::queueSelectionChanged(BaseItem *oldItem, std::optional<qsizetype> oldOffset, bool insideUndo)
{
    for (SelectionListener *listener : m_editor->selectionListeners()) {
        m_editor->postActions().post(QStringLiteral("selection changed"), [this, listener, oldItem, oldOffset,
                                                                           insideUndo] {
            // A listener that left the editor before the flush hears nothing.
            const std::vector<SelectionListener *> listeners = m_editor->selectionListeners();
            if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
                return;
            listener->selectionWasChanged(startItem(), m_exists ? std::optional(m_startOffset) : std::nullopt,
                                          oldItem, oldOffset, insideUndo);
        });
    }
}

void Selection::select(BaseItem &item, qsizetype offset) const
{
    // Changes the selection through a const reference, so the object itself must not be declared
    // const.
    const_cast<Selection *>(this)->setCaret(item, offset);
}

void Selection::setCaret(BaseItem &item, qsizetype offset)
{
    if (item.attributedString()) {
        const qsizetype count = characterCount(item);
        // Tested on the offset as given, before set() limits it. In a text of 5 characters offset
        // 5 gives false and offset 4 true; offset 0 of an empty text gives true.
        leftAffinity = !(offset == count && count != 0);
    }
    set(item, offset, item, offset);
    activeBorder = ActiveBorder::notSet;
    if (m_exists)
        updateNearestLeft();
}

// Selects the item as a range of one place in its parent: the child at index 2 gives the offsets 2
// to 3. An item without parent leaves the ends as they are.
void Selection::selectAsChild(BaseItem &item)
{
    activeBorder = ActiveBorder::notSet;
    if (BaseItem *parent = item.parent()) {
        const qsizetype index = item.index();
        set(*parent, index, *parent, index + 1);
    }
    if (m_exists)
        updateNearestLeft();
}

// Offset 0 is only a request: fixCaretOffset() lifts it over a static prefix, so a prefix of 2
// characters puts the caret at 2.
void Selection::selectBeginning(BaseItem &item)
{
    BaseItem *target = item.isEditable() ? &item : item.firstItemWithCaretPlaces();
    if (!target)
        return;
    leftAffinity = true;
    set(*target, 0, *target, 0);
    activeBorder = ActiveBorder::notSet;
    if (m_exists)
        updateNearestLeft();
}

void Selection::selectEnd(BaseItem &item)
{
    BaseItem *target = item.isEditable() ? &item : item.lastItemWithCaretPlaces();
    if (!target)
        return;
    leftAffinity = true;
    // Stands for the last place without computing it. fixCaretOffset() brings it down to the end
    // of the text before the static suffix, or in an item without text to availableCaretPlaces() -
    // 1.
    constexpr qsizetype farEnd = std::numeric_limits<qsizetype>::max();
    set(*target, farEnd, *target, farEnd);
    activeBorder = ActiveBorder::notSet;
    if (m_exists)
        updateNearestLeft();
}

void Selection::selectAll()
{
    Revision *revision = m_editor ? m_editor->shownRevision() : nullptr;
    BaseItem *root = revision ? revision->root() : nullptr;
    if (!root)
        return;
    BaseItem *first = root->extremeLeft();
    // An outermost leaf that is not editable gives way to its parent, at both ends. The end offset
    // below is computed exactly, as places count from 0 and set() does not limit the offsets of a
    // range.
    if (!first->isEditable() && first->parent())
        first = first->parent();
    BaseItem *last = root->extremeRight();
    if (last && !last->isEditable() && last->parent())
        last = last->parent();
    if (!last)
        return;
    set(*first, 0, *last, last->availableCaretPlaces() - 1);
}

void Selection::selectWord(const SelectionInfo &point)
{
    if (!point.item)
        return;
    if (!point.offset) {
        selectAsChild(*point.item);
        return;
    }
    const std::optional<AttributedString> text = point.item->attributedString();
    if (!text)
        return;
    // Words are separated by spaces only; the scan runs over characters.
    const QStringList characters = TextUnits::characters(text->string());
    const qsizetype count = characters.size();
    const qsizetype at = std::clamp<qsizetype>(point.effectiveOffset(), 0, count);
    const QString space = QStringLiteral(" ");
    // In "go home, now" a click at 5 moves begin back to 3 and end on to 8, and the loop over
    // punctuation takes end back to 7, leaving "home". Punctuation before a word stays selected.
    // Between two spaces, or on a word made of punctuation alone, begin and end meet and the
    // result is a caret.
    qsizetype begin = at;
    while (begin > 0 && characters[begin - 1] != space)
        --begin;
    qsizetype end = at;
    while (end < count && characters[end] != space)
        ++end;
    auto isPunctuation = [](const QString &character) {
        return !character.isEmpty() && character.at(0).isPunct();
    };
    while (end > begin && isPunctuation(characters[end - 1]))
        --end;
    set(*point.item, begin, *point.item, end);
}

void Selection::extend(BaseItem &target, std::optional<qsizetype> offset)
{
    if (!m_exists)
        return;
    BaseItem *startItem = m_startItem;
    const qsizetype startOffset = m_startOffset;
    BaseItem *endItem = m_endItem;
    const qsizetype endOffset = m_endOffset;
    // A target before the start moves the start. Any other moves the end, one inside the range
    // too, so such a target shortens the range from its end.
    const bool movesStart = before(target, offset, *startItem, startOffset);
    if (!offset && !target.parent())
        return;
    BaseItem &place = offset ? target : *target.parent();
    // A target without offset is taken as a whole: the place is the one behind it in its parent, 3
    // for the child at index 2.
    const qsizetype placeOffset = offset ? *offset : target.index() + 1;
    if (movesStart)
        set(place, placeOffset, *endItem, endOffset);
    else
        set(*startItem, startOffset, place, placeOffset);
}

// forceTraits replaces the traits that set() would otherwise derive from the new caret.
void Selection::collapse(bool toBegin, const std::optional<Traits> &forceTraits)
{
    if (!m_exists || collapsed())
        return;
    BaseItem &item = toBegin ? *m_startItem : *m_endItem;
    const qsizetype offset = toBegin ? m_startOffset : m_endOffset;
    leftAffinity = toBegin;
    set(item, offset, item, offset, false, forceTraits);
    activeBorder = ActiveBorder::notSet;
    updateNearestLeft();
}

// Sends the stored ends through set() again, which limits a caret, swaps inverted ends and renews
// the stamps. Without forceCallbacks the ends compare equal to the stored ones, so no listener
// hears of it, even when the caret is then moved to fit its text.
void Selection::reselect(bool forceCallbacks)
{
    if (!m_exists)
        return;
    if (collapsed()) {
        set(*m_startItem, m_startOffset, *m_startItem, m_startOffset, forceCallbacks);
        activeBorder = ActiveBorder::notSet;
        updateNearestLeft();
        return;
    }
    set(*m_startItem, m_startOffset, *m_endItem, m_endOffset, forceCallbacks);
}

// The items and offsets stay stored for reveal(). Raising the counter makes the stamps of the last
// selection out of date.
void Selection::hide()
{
    if (m_current == std::numeric_limits<qint64>::max())
        fatalError(QStringLiteral("The selection's change counter overflowed"));
    ++m_current;
    m_exists = false;
    updateNearestLeft();
}

void Selection::reveal(bool forceCallbacks)
{
    if (!m_startItem || !m_endItem)
        return;
    if (!m_exists) {
        // Must come first, as both the repair and reselect() return at once for a hidden
        // selection.
        m_exists = true;
        // Items may have gone while the selection was hidden: the repair after model changes finds a
        // live place (or ends the selection when none is left).
        fixAfterModelChange();
    }
    reselect(forceCallbacks);
}

bool Selection::moveActiveEnd(BaseItem &item, qsizetype offset)
{
    if (!m_exists)
        return false;
    redraw();
    refreshCanvases();
    // The start is what listeners get as the old place, also when it is the end that moves.
    BaseItem *oldItem = m_startItem;
    const qsizetype oldOffset = m_startOffset;
    if (activeBorder == ActiveBorder::begin) {
        m_startItem = &item;
        m_startOffset = offset;
    } else {
        m_endItem = &item;
        m_endOffset = offset;
    }
    fixCaretOffset();
    const bool swapped = swapIfInverted();
    if (m_current == std::numeric_limits<qint64>::max())
        fatalError(QStringLiteral("The selection's change counter overflowed"));
    ++m_current;
    stamp();
    if (collapsed())
        redraw();
    refreshCanvases();
    if (callbacksEnabled) {
        if (!m_editor)
            fatalError(QStringLiteral("A selection without editor changed"));
        // Here the traits wait for the main queue along with the listeners, and both use the ends
        // stored when the task runs. The task can come after the selection is destroyed; the weak
        // pointer has expired then, and no member is touched.
        MainQueue::shared().post([this, alive = std::weak_ptr<int>(m_lifetime), oldItem, oldOffset] {
            if (alive.expired() || !m_exists)
                return;
            m_editor->setCurrentTraits(SelectionTraits::forSelection(*this));
            for (SelectionListener *listener : m_editor->selectionListeners())
                listener->selectionWasChanged(m_startItem, m_startOffset, oldItem, oldOffset, false);
        });
    }
    updateNearestLeft();
    return swapped;
}

void Selection::moveActiveEndByLine(
    const std::function<std::optional<SelectionInfo>(BaseItem &, qsizetype)> &lineStep, ActiveBorder border)
{
    std::optional<SelectionInfo> target;
    atActiveEnd([&](BaseItem &item, qsizetype offset) { target = lineStep(item, offset); });
    if (!target || !target->item || !target->offset)
        return;
    // True means that the moved end passed the other one and the two were swapped. The active end
    // is then on the other side, so the caller's border takes over; otherwise the border stays.
    if (moveActiveEnd(*target->item, *target->offset)) {
        activeBorder = border;
        updateNearestLeft();
    }
    // Set last, since fixCaretOffset() may change the affinity during the move.
    leftAffinity = target->leftAffinity;
}

void Selection::fixCaretOffset()
{
    if (!m_exists || !collapsed())
        return;
    // Keeps the caret out of the static parts. In a text of 10 characters with a prefix and a
    // suffix of 1 each, offset 0 becomes 1 and offset 10 becomes 9.
    const qsizetype prefix = prefixCharacters(*m_startItem);
    if (m_startOffset < prefix) {
        m_startOffset = prefix;
        leftAffinity = true;
    }
    if (m_startItem->attributedString())
        m_startOffset = std::min(m_startOffset, characterLength(*m_startItem));
    const qsizetype places = m_startItem->availableCaretPlaces();
    if (m_startOffset > places)
        m_startOffset = places - 1;
    m_endOffset = m_startOffset;
    updateNearestLeft();
}

bool Selection::swapIfInverted()
{
    if (!inverted())
        return false;
    std::swap(m_startItem, m_endItem);
    std::swap(m_startOffset, m_endOffset);
    fixCaretOffset();
    updateNearestLeft();
    return true;
}

// Lists up to 20 texts, nearest first, beginning with the start item's own, each with its length
// as the offset of its end. The walk follows the tree's links, so the list must be made while the
// start item is still in place; afterwards it is what remains to find a neighbour by.
void Selection::updateNearestLeft()
{
    m_nearestLeft.clear();
    m_nearestLeftOffset.clear();
    // A hidden selection keeps its list, so that a stored start that goes can still be found again.
    if (!m_startItem)
        return;
    int left = nearestLeftCapacity;
    for (BaseItem *item = m_startItem; item && left > 0;) {
        if (const std::optional<AttributedString> text = item->attributedString()) {
            m_nearestLeft.push_back(item);
            m_nearestLeftOffset.push_back(TextUnits::characterCount(text->string()));
            --left;
        }
        // The previous item in reverse post-order: the last child, else the previous sibling of the item
        // or of its nearest ancestor that has one.
        if (item->firstChild()) {
            item = item->lastChild();
            continue;
        }
        // For the siblings A, B, X, where B holds c and d, the walk from X visits B, d, c, A: c
        // has no previous sibling, so the climb stops at B and steps to A.
        BaseItem *climb = item;
        while (climb && !climb->previous())
            climb = climb->parent();
        item = climb ? climb->previous() : nullptr;
    }
}

void Selection::updateLeftAffinity()
{
    if (m_exists) {
        // Without a proxy the affinity stays as it was.
        if (const Proxy *proxy = proxyFor(*m_startItem))
            leftAffinity = proxy->affinityFor(m_startOffset);
    }
    updateNearestLeft();
}

// Pulls the end of a range out of a persona or intExt item that it covers only in part, back to
// the last place of the previous item that takes a caret. An end already at the item's last place
// stays. The members are written directly: nothing is stamped and no listener is told.
void Selection::fixSelectionBeforeDeleting()
{
    if (!m_exists || m_startItem == m_endItem)
        return;
    if (m_endOffset == m_endItem->availableCaretPlaces() - 1)
        return;
    if (m_endItem->type() != ItemType::persona && m_endItem->type() != ItemType::intExt)
        return;
    if (BaseItem *previous = m_endItem->previousItemWithCaretPlaces()) {
        m_endItem = previous;
        m_endOffset = previous->availableCaretPlaces() - 1;
    }
}

void Selection::fixAfterModelChange()
{
    if (!m_exists)
        return;
    bool changed = false;
    // The start is repaired before the end, because a lost end falls back on the start. If the
    // nearest live text had 12 characters when the list was made, both ends go to 12.
    if (!alive(*m_startItem)) {
        BaseItem *place = nullptr;
        qsizetype offset = 0;
        for (size_t i = 0; i < m_nearestLeft.size(); ++i) {
            if (alive(*m_nearestLeft[i])) {
                place = m_nearestLeft[i];
                offset = m_nearestLeftOffset[i];
                break;
            }
        }
        if (!place) {
            Revision *revision = m_editor ? m_editor->shownRevision() : nullptr;
            BaseItem *root = revision ? revision->root() : nullptr;
            place = root ? root->firstItemWithCaretPlaces() : nullptr;
            if (place && !alive(*place))
                place = nullptr;
            // The greatest offset is cut to the length of the text further down, so the caret
            // lands at the end of that first item.
            offset = std::numeric_limits<qsizetype>::max();
        }
        if (!place) {
            // No caret place is left in the revision: there is nothing to select.
            m_exists = false;
            m_startItem = m_endItem = nullptr;
            m_startOffset = m_endOffset = 0;
            m_nearestLeft.clear();
            m_nearestLeftOffset.clear();
            return;
        }
        m_startItem = m_endItem = place;
        m_startOffset = m_endOffset = offset;
        changed = true;
    }
    if (!alive(*m_endItem)) {
        // The end went with a deletion the start survived: the range shrinks to the start.
        m_endItem = m_startItem;
        m_endOffset = m_startOffset;
        changed = true;
    }
    if (!m_startItem->attributedString() || !m_endItem->attributedString()) {
        m_startOffset = 0;
        m_endOffset = 0;
        return;
    }
    // The list's lengths may be out of date as well: an offset of 12 in a text that now has 8
    // characters becomes 8.
    const qsizetype startCount = characterCount(*m_startItem);
    if (m_startOffset > startCount) {
        m_startOffset = startCount;
        changed = true;
    }
    const qsizetype endCount = characterCount(*m_endItem);
    if (m_endOffset > endCount) {
        m_endOffset = endCount;
        changed = true;
    }
    const qsizetype prefix = prefixCharacters(*m_startItem);
    if (m_startOffset < prefix) {
        m_startOffset = prefix;
        reselect(false);
    } else if (changed) {
        reselect(false);
    }
}

// Reports the present selection without changing it: the editor gets its traits at once, each
// listener a task of its own, with the same start as old and new place.
void Selection::fireSelectionWasChanged()
{
    if (!callbacksEnabled || !m_exists)
        return;
    if (!m_editor)
        fatalError(QStringLiteral("A selection without editor reported a change"));
    m_editor->setCurrentTraits(SelectionTraits::forSelection(*this));
    for (SelectionListener *listener : m_editor->selectionListeners()) {
        MainQueue::shared().post([this, alive = std::weak_ptr<int>(m_lifetime), listener] {
            if (alive.expired())
                return;
            const std::vector<SelectionListener *> listeners = m_editor->selectionListeners();
            // Until it is found in the current list the captured pointer is only compared, so a
            // listener that has left the editor is not called.
            if (!m_exists || std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
                return;
            listener->selectionWasChanged(m_startItem, m_startOffset, m_startItem, m_startOffset, false);
        });
    }
}
