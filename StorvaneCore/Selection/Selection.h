#pragma once

#include "Model/ItemSelection.h"
#include "Layout/PageRect.h"
#include "Templates/Traits.h"
#include "Text/TextRange.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AttributedString;
class BaseItem;
class CanvasContainer;
class Page;
class PageContainer;
class Proxy;
class ProxyContainer;
class ProxyLookup;
class SelectionEditor;
class TextMetrics;

// Which end keyboard extension moves.
enum class ActiveBorder { begin, end, notSet };
// Where a caret stands in its item's text.
enum class CaretPosition { before, after, between };

// A caret place as hit-testing a page gives it: the item, and the character offset (none when the item
// is to be taken as a whole).
struct SelectionInfo
{
    BaseItem *item = nullptr;
    std::optional<qsizetype> offset;
    bool leftAffinity = true;

    // The offset clamped to the characters of the item's text before its static suffix.
    qsizetype effectiveOffset() const;
    QString description() const;
};

// The options of a range walk.
struct WalkOptions
{
    BaseItem *from = nullptr;        // first node; null: the first node covered from the start
    BaseItem *to = nullptr;          // last node; null: the last node covered up to the end
    bool force = false;              // walk even when the selection does not exist (from `from` only)
    bool includeCollapsed = false;   // a caret visits its item once
    bool upToCommonAncestor = false; // stop at the common ancestor of the two ends instead of the root
};

// The text selection of one editor: a range from (item, offset) to (item, offset), or a caret where the
// two coincide. Offsets count characters of the item's text (static prefix included) through TextUnits;
// a container's offset k is the position before its child k. Positions are ordered through the editor's
// proxy tree (TreePath), so the selection needs the layout of its editor.
//
// Every change goes through the core setter `set`, which refuses dead items, redraws the old and the
// new range, keeps a caret within its item's caret places, puts the ends in order, raises `current`,
// and queues one "selection changed" post-action per listener of the editor. After every change the
// start does not lie after the end and a caret lies within its item's caret places.
//
// A selection that does not exist (before the first change, after the last item with caret places went
// away, or while hidden) answers queries with "nothing": false, none, no callback. A hidden selection
// keeps its ends stored, so that it can be shown again at them. Main thread only.
class Selection : public ItemSelection
{
public:
    Selection();
    ~Selection() override;

    Selection(const Selection &) = delete;
    Selection &operator=(const Selection &) = delete;

    // The layout of the editor and the editor; they must outlive the selection. The proxy container
    // gives its proxies, canvases, pages and text metrics; the parts can also be given one by one.
    void setLayout(ProxyContainer &proxies);
    void setLayout(const ProxyLookup *proxies, CanvasContainer *canvases, PageContainer *pages,
                   TextMetrics *textMetrics);
    void setEditor(SelectionEditor *editor) { m_editor = editor; }
    const ProxyLookup *proxies() const { return m_proxies; }
    SelectionEditor *editor() const { return m_editor; }

    // --- State

    bool exists() const { return m_exists; }
    qint64 current() const { return m_current; }
    bool leftAffinity = true;
    bool callbacksEnabled = true;
    ActiveBorder activeBorder = ActiveBorder::notSet;

    // The ends; null and 0 while the selection does not exist.
    BaseItem *startItem() const override { return m_exists ? m_startItem : nullptr; }
    BaseItem *endItem() const { return m_exists ? m_endItem : nullptr; }
    qsizetype startOffset() const { return m_exists ? m_startOffset : 0; }
    qsizetype endOffset() const { return m_exists ? m_endOffset : 0; }
    // Written directly by the controller (a caret moved within its item).
    void setStartOffset(qsizetype offset) { m_startOffset = offset; }

    // Items with text at and before the start (up to 20), with their character counts when recorded.
    const std::vector<BaseItem *> &nearestLeft() const { return m_nearestLeft; }
    const std::vector<qsizetype> &nearestLeftOffset() const { return m_nearestLeftOffset; }

    // --- Queries

    bool collapsed() const;
    // The end lies before the start; false without proxies for both ends.
    bool inverted() const;
    // The first position lies before the second (an absent index takes the item as a whole); false when
    // either item has no proxy.
    bool before(const BaseItem &item, std::optional<qsizetype> index, const BaseItem &item2,
                std::optional<qsizetype> index2) const;
    // The item as a whole lies strictly between the two ends.
    bool containsInTheMiddle(const BaseItem &item) const;
    bool contains(const SelectionInfo &info) const;
    // The part of a range (UTF-16 units of the proxy's item text) that the selection covers; a range of
    // length 0 where only the caret lies in it; none where it covers nothing.
    std::optional<TextRange> intersection(const Proxy &proxy, TextRange range) const;
    bool atEnd() const;
    bool endAtEnd() const;
    std::optional<CaretPosition> position() const;
    // The end item when it is a character cue and not the start item.
    BaseItem *endAtPersona() const;
    std::optional<PageRect> caretRect(const BaseItem &item, qsizetype offset, bool leftAffinity) const;
    Page *page() const;
    std::optional<double> leftMarkerPos() const;
    std::optional<double> rightMarkerPos() const;
    // The selected text in walk order, no separator between items; "" for a caret.
    QString text() const;
    // The selected text of the items from `from` to `to` in pre-order: per item with a selected part, a
    // blank, that part and a line feed.
    QString plainText(BaseItem &from, const BaseItem &to) const;
    // The whole attributed string of every item the selection touches (a caret: its item once). With
    // `orFigure`, figures and tables of contents without text are passed too, with no string.
    void eachWholeAttributedString(const std::function<void(BaseItem &, const AttributedString *)> &visit,
                                   bool orFigure = false) const;
    // "-" when it does not exist, else "[start idx:o -> end idx:o Active:border Left affinity:bool]".
    QString description() const;

    // Guards of the editing commands: nothing unless the selection exists and both ends are attached.
    void whenAttached(const std::function<void(BaseItem &start, BaseItem &end)> &action) const;
    // A range within one item, as a UTF-16 range of its text.
    void whenSingleItemRange(const std::function<void(BaseItem &, TextRange)> &action) const;
    // The active end: the end, or the start when the active border is `begin`.
    void atActiveEnd(const std::function<void(BaseItem &, qsizetype)> &action) const;

    // --- Walks

    // Visits the covered nodes in post-order from the first to the last, then the ancestors of the last
    // up to the stop node (the common ancestor) or the root.
    void walk(const WalkOptions &options, const std::function<void(BaseItem &)> &action) const;
    // The proxies of the range (a caret's item too) join the canvas container's refresh area.
    void redraw() const;
    // Stamps the proxies of the range with `current` and adds them to the refresh area.
    void stamp() const;
    // (item, its attributed string, the selected UTF-16 range) for every item of the range with text.
    void eachSelectedRange(const std::function<void(BaseItem &, const AttributedString &, TextRange)> &visit) const;
    // Unlocks the pages of the range's items (a caret's item too).
    void unlockPages() const;
    // Deletes the selected part of each item of the range and renews its paragraph style; answers the
    // items walked, in walk order.
    std::vector<BaseItem *> deleteSelectedText(bool revisionMode) const;
    // Offers each item of the range, and the ancestors of the last, its removal on this selection; each
    // kind decides (an emptied paragraph goes unless it holds the start; a container with children stays).
    void destroySelectedItems() const;
    // Sets the left indent of each item of the range; with a column conflict (the range's dual
    // dialogue columns disagree, as the editor's marker-column check finds) the right column is left out.
    void setLeftIndent(double value, bool columnConflict) const;
    // Sets the right indent (from the right paper edge) to the paper width less `value`; with a column
    // conflict the left column is left out.
    void setRightIndent(double value, bool columnConflict) const;
    // The largest x the left-indent marker may take over the range: `maximum` lowered to each item's
    // paper width less its right indent and 72 points.
    double maxXForLeftMarker(double maximum) const;

    // --- Changes

    // The core setter; answers whether the ends were swapped. Refused (false, nothing changed) when an
    // item is deleted or has no context.
    bool set(BaseItem &startItem, qsizetype startOffset, BaseItem &endItem, qsizetype endOffset,
             bool forceCallbacks = false, const std::optional<Traits> &traits = std::nullopt,
             bool insideUndo = false);
    // The caret at an offset of the item. Const as a handle: it changes the selection it stands for.
    void select(BaseItem &item, qsizetype offset) const override;
    void selectAsChild(BaseItem &item);
    void selectBeginning(BaseItem &item);
    void selectEnd(BaseItem &item);
    void selectAll();
    void selectWord(const SelectionInfo &point);
    void extend(BaseItem &target, std::optional<qsizetype> offset);
    void collapse(bool toBegin, const std::optional<Traits> &forceTraits = std::nullopt);
    void reselect(bool forceCallbacks);
    // Hides the selection without redrawing: `current` goes up, `exists` becomes false and the ends stay
    // stored; the nearest-left list is refreshed from the stored start. The next core setter call always
    // counts as a change. The caller redraws the old range first.
    void hide();
    // Shows a hidden selection again at its stored ends (a stored start that has gone moves as after a
    // model change), then sets the ends again through the core setter as `reselect` does. Nothing
    // without stored ends.
    void reveal(bool forceCallbacks);
    bool moveActiveEnd(BaseItem &item, qsizetype offset);
    // Keyboard extension up or down: moves the active end to the place the editor's line step gives for
    // it (nothing without one); when the ends swap, the active border becomes `border`.
    void moveActiveEndByLine(const std::function<std::optional<SelectionInfo>(BaseItem &, qsizetype)> &lineStep,
                             ActiveBorder border);
    void fixCaretOffset();
    bool swapIfInverted();
    void updateNearestLeft();
    void updateLeftAffinity();
    void doLeftAffinity() { leftAffinity = true; }
    void fixSelectionBeforeDeleting();
    // After model changes: a deleted start moves to the nearest surviving item before it; offsets are
    // clamped to the texts. Queues no callbacks. With no item with caret places left in the revision
    // the selection stops existing.
    void fixAfterModelChange();
    void fireSelectionWasChanged();

    // --- ItemSelection

    TextRange intersection(const BaseItem &item, TextRange range) const override;

private:
    Proxy *proxyFor(const BaseItem &item) const;
    void setCaret(BaseItem &item, qsizetype offset);
    void queueSelectionChanged(BaseItem *oldItem, std::optional<qsizetype> oldOffset, bool insideUndo);
    void refreshCanvases() const;

    const ProxyLookup *m_proxies = nullptr;
    CanvasContainer *m_canvases = nullptr;
    PageContainer *m_pages = nullptr;
    TextMetrics *m_textMetrics = nullptr;
    SelectionEditor *m_editor = nullptr;

    qint64 m_current = -1;
    bool m_exists = false;
    BaseItem *m_startItem = nullptr;
    qsizetype m_startOffset = 0;
    BaseItem *m_endItem = nullptr;
    qsizetype m_endOffset = 0;
    std::vector<BaseItem *> m_nearestLeft;
    std::vector<qsizetype> m_nearestLeftOffset;
    // Tasks queued on the main queue hold it weakly: a selection that is gone is not called.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

QString toString(ActiveBorder border);
