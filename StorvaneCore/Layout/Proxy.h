#pragma once

#include "Layout/CanvasList.h"
#include "Layout/LayoutInfo.h"
#include "Layout/PageRect.h"
#include "Model/LayoutProxy.h"
#include "Tree/TextSlice.h"

#include <QSizeF>
#include <QtGlobal>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class BaseItem;
class Canvas;
class CanvasContainer;
class ProxyContainer;

// Which cutter a text proxy's layout uses: the plain one, or the one that splits a speech with a MORE
// marker at the bottom of the page and a CONT'D marker at the top of the next.
enum class CutterType { standard, moreAndContinued };

// Where a cut begins: the position of the first text line (space before included), the position before
// the space before, and the height left for text on the text's page.
struct CutStart
{
    Ruler text;
    Ruler start;
    double available = 0;
};

// One piece of an item placed by a cutter: where it begins, the text left for the following pages (none
// when the item is complete), where that rest continues, and the width the placed text uses.
struct CutResult
{
    Ruler at;
    std::optional<TextSlice> rest;
    Ruler next;
    double width = 0;
};

// The arguments of the standard layouter (all optional but the ruler).
struct LayoutOptions
{
    bool considerSpaceBefore = true;
    bool upcase = false;                            // upper-case the item's own text (not a special slice)
    CutterType cutter = CutterType::standard;
    std::optional<TextSlice> specialTextSlice;      // laid out instead of the item's own text
    std::optional<AttributedString> suffix;         // appended to the slice; no placeholder then
    bool staticText = false;                        // canvases not selectable, each holds the whole slice
    std::optional<double> leftMargin;               // extra indent added to the item's left
    std::optional<double> forceSpaceAfter;          // replaces the item's space after
};

struct StandardLayout
{
    LayoutInfo info;
    double width = 0; // the widest text any piece used
};

// A paragraph to measure away from the main thread: its proxy, its whole text with the traits, and the
// width. The slice is shared, mostly the proxy's own item slice, so that a job whose height is cached
// costs no copy of its text.
struct MeasuringJob
{
    class Proxy *proxy = nullptr;
    std::shared_ptr<const TextSlice> slice;
    double width = 0;
};

// A proxy's natural size or none, in the room of the size alone: a script keeps a proxy per paragraph,
// and an optional's flag would cost each a word of padding. None is held as a NaN width, which no
// measured size has (a size with a NaN width reads as none). Read like the optional it stands for.
class OptionalSize
{
public:
    OptionalSize() = default;
    OptionalSize(std::nullopt_t) { }
    OptionalSize(const QSizeF &size)
        : m_size(size)
    {
    }

    bool has_value() const { return !std::isnan(m_size.width()); }
    explicit operator bool() const { return has_value(); }
    // The size; only while there is one.
    const QSizeF &operator*() const { return m_size; }
    const QSizeF *operator->() const { return &m_size; }
    QSizeF value_or(const QSizeF &fallback) const { return has_value() ? m_size : fallback; }
    operator std::optional<QSizeF>() const { return has_value() ? std::optional<QSizeF>(m_size) : std::nullopt; }

    friend bool operator==(const OptionalSize &size, const std::optional<QSizeF> &other)
    {
        return std::optional<QSizeF>(size) == other;
    }

private:
    QSizeF m_size{std::numeric_limits<double>::quiet_NaN(), 0};
};

// The layout object of one script item. Equality of proxies is identity. The proxies form a tree that
// mirrors the item tree; each one measures its item (its natural size), is laid out from a ruler onto
// pages and leaves rectangles on them (canvases, held by the canvas container). The kinds derive from it
// and override `poLayout` and the measuring hooks; the proxy container makes them, owns them (as shared
// pointers; canvases share them too) and sets the tree links, which do not own. Main thread only, except
// that the relayout's measuring writes the natural size of distinct proxies from worker threads.
class Proxy : public LayoutProxy, public std::enable_shared_from_this<Proxy>
{
public:
    // A proxy of a container: layout, measuring and markers reach the pages, canvases and text metrics
    // through it.
    Proxy(BaseItem *item, ProxyContainer &container);
    // A proxy outside any container, as far as pages and canvases read proxies; it cannot be laid out.
    Proxy(BaseItem *item, const CanvasContainer *canvases);
    ~Proxy() override;

    Proxy(const Proxy &) = delete;
    Proxy &operator=(const Proxy &) = delete;

    BaseItem *item() const override { return m_item; }
    // Null for a proxy outside a container.
    ProxyContainer *container() const { return m_inContainer ? m_container : nullptr; }
    // Proxies of lower depth are drawn first: scenes, acts and title pages have -1.
    virtual int depth() const { return 0; }
    // A title line of a title page: pages that hold one count as title pages.
    virtual bool isTitleLine() const { return false; }
    // The item's style shows its text in capitals (its canvases show the text upper-cased).
    bool showsUpperCase() const;
    // A kind that holds other items (the structural kinds); a container without children is a fault of
    // the tree that the relayout reports.
    virtual bool isContainerKind() const { return false; }
    // The kinds whose neighbours' layouts depend on each other (the dialogue block) or that the relayout
    // records (scene headings); everything else is `other`.
    enum class Role { other, cue, parenthetical, speech, heading, dualDialogue };
    virtual Role role() const { return Role::other; }
    // The items of a speech after its cue: what a page break may split it between.
    static bool isSpeechItem(Role role) { return role == Role::speech || role == Role::parenthetical; }

    // Tree links, not owning; set by the proxy container.
    Proxy *parent = nullptr;
    Proxy *firstChild = nullptr;
    Proxy *previous = nullptr;
    Proxy *next = nullptr;
    LayoutInfo layoutInfo;
    // The selection's change counter when the selection last covered the proxy; the layout never reads it.
    qint64 lastSelection = -1;
    // The proxy's place in the container's layout order, as its last walk of the tree found it, and the
    // place of the first proxy of its subtree (its leftmost descendant; its own place for a leaf). Half
    // a word each, as a script has a proxy per paragraph.
    std::uint32_t orderIndex = 0;
    std::uint32_t orderFirst = 0;
    // A place in the layout order as the fields above hold it; a place beyond their range is a broken
    // invariant (no memory holds that many proxies).
    static std::uint32_t orderPlace(std::size_t place)
    {
        if (place > std::numeric_limits<std::uint32_t>::max()) [[unlikely]]
            orderTooLong();
        return std::uint32_t(place);
    }

    // --- Dirtiness and natural size

    // Marking a proxy dirty forgets its natural size and marks a cue right before a dialogue dirty as
    // well (its fit depends on the dialogue); clearing only clears the flag.
    bool dirty() const { return m_dirty; }
    void setDirty(bool dirty);
    void makeSelfAndParentDirty();
    OptionalSize naturalSize;
    // A byte of its own: the measuring threads set it.
    bool naturalSizeAlreadyCalculated = false;
    // Set when the item is deleted; the proxy is then out of the container's maps.
    bool deleted = false;

private:
    // The proxy's private flags, bits of one byte beside the public flags and the walk mark, so that
    // together they fill one word: a large script has a proxy per paragraph, and a flag between wider
    // fields costs a word of padding. Main thread only. What they mean is told with the fields below
    // (m_itemSlice).
    bool m_dirty : 1 = true;
    mutable bool m_itemHasAttributedString : 1 = false;
    mutable bool m_alternativesRead : 1 = false;
    mutable bool m_alternatives : 1 = false;
    // Which of the two pointers below the proxy holds: its container, or (outside any) the canvases.
    const bool m_inContainer : 1;
    // The kind's slice room holds a slice (see sliceRoom); it then holds it until the proxy goes.
    mutable bool m_sliceInRoom : 1 = false;
    // A yes-or-no decision of the kind's last layout (see kindDecision), and whether it was made.
    bool m_kindDecisionMade : 1 = false;
    bool m_kindDecision : 1 = false;
    // The last layout left the item no change star: its text held no mark and no page listed it as
    // starred (see CanvasContainer::addStarsToRefreshArea).
    mutable bool m_starless : 1 = false;

public:
    // The number of the container's last walk that met the proxy; it finds cycles and shared children.
    std::uint32_t walkMark = 0;

    // The size of the item's content before it is cut onto pages. The base stacks the children: the
    // widest child's width, the sum of their heights; (0, 0) without children.
    virtual QSizeF calcNaturalSize();
    // Children first, then this proxy, each only when its size is not yet calculated.
    void calcNaturalSizePosOrder();
    // The paragraph the relayout may measure on a worker thread; none (the base) when the proxy is
    // measured by calcNaturalSize on the main thread.
    virtual std::optional<MeasuringJob> dataForParallelNaturalSizeCalculation();

    // --- Layout

    // Lays the proxy out from the ruler: leaves its canvases with the canvas container and answers where
    // it begins and where the next proxy in post-order starts. Every kind that is laid out overrides it.
    virtual LayoutInfo poLayout(const Ruler &ruler);
    // Called once after the container registered the proxy.
    virtual void created() { }
    // The height of the placeholder under an empty paragraph.
    virtual double placeHolderHeight() const { return 14; }
    // The text width: the paper width of the item's revision (500 without geometry) less the item's
    // indents.
    double width() const;

    // The page cutter: lays the item's text (or the special slice) out from the ruler onto as many pages
    // as it needs.
    StandardLayout standardLayouter(const Ruler &ruler, const LayoutOptions &options = {});
    CutStart cutStart(bool considerSpaceBefore, const Ruler &ruler);
    // The start of a piece the cutters place: the cut's start, where the first piece of a speech item
    // with a lock record keeps its speech's break (keepSpeechBreakOfLockedItem).
    CutStart pieceStart(bool considerSpaceBefore, const Ruler &ruler, int attempt);
    // Where the item begins instead when the ruler lies on a locked page and the item has no lock record
    // (see the cut's start): on an unlocked page, before the locked page's content when the ruler is at
    // the page's top, after it otherwise. None when the item may begin at the ruler.
    std::optional<Ruler> awayFromLockedPage(const Ruler &ruler);
    CutResult cutStandard(bool considerSpaceBefore, const TextSlice &slice, const Ruler &ruler, int attempt,
                          bool staticText, std::optional<double> leftMargin);
    CutResult cutWithMoreAndContinued(bool considerSpaceBefore, const TextSlice &slice, const Ruler &ruler,
                                      int attempt = 0);
    // Whether the slice may start at the ruler: it fits whole, or the MORE cutter places lines of it there.
    bool fitsOrSplitsWithMore(const TextSlice &slice, const Ruler &ruler);
    // How many lines of the slice the MORE cutter leaves above the marker in the height available: at
    // least two, and never all but one; 0 when the slice moves on whole.
    qsizetype linesAboveMore(const TextSlice &slice, double width, double available);
    // Ends the ruler's page of a speech that goes on: MORE centred under `above` at the page's foot, or
    // at the ruler (where the speech's text ends on that page) when the foot would cover the text's last
    // line; and at the top of the next page the continuation line, the speech's cue in its place and look
    // followed by the revision's continuation text (that text alone, centred, when the speech has no
    // named cue; no line when the text is empty). Answers where the speech goes on, right below the line.
    Ruler continueSpeechOnNextPage(const Ruler &ruler, const BaseItem &above);
    // The item of the same speech (a speech or a parenthetical, not the cue) that ends right before this
    // one, when a page break at the ruler would break the speech between its items; null at a page's
    // top and on a locked page, where the page break stays plain, and for an item with a lock record,
    // whose record decides (keepSpeechBreakOfLockedItem).
    const Proxy *speechItemBefore(const Ruler &ruler) const;
    // The start of the first piece of a speech item with a lock record (a dialogue, or a parenthetical
    // while the revision shows CONT'D) that its record puts on a later page than the ruler's, right
    // after an item of the same speech: the speech was broken between the two when the page was locked,
    // and it stays so, with MORE under the item before and the continuation line at the top of the
    // item's page. An item moved on by its record then starts below the line; one kept in place on its
    // locked page stays there, and only where the line has room above it (an item that began at its
    // page's top was broken from its speech plainly). Answers `start` unchanged in every other case.
    CutStart keepSpeechBreakOfLockedItem(const CutStart &start, const Ruler &ruler);
    // Where this proxy's last canvas ends (its space after left out) when that is on the ruler's page at
    // or above it; otherwise the ruler.
    Ruler endOnPage(const Ruler &ruler) const;
    // The top of the page after the ruler's page, made when there is none; with `forceNewPage` a new
    // page right behind the ruler's page.
    Ruler moveRulerToNextPage(const Ruler &ruler, bool forceNewPage = false, bool shouldBeLockedPage = false);
    // None of the proxy's canvases lies on a locked page.
    bool outsideLockedPage() const;

    // How often a cutter moves one piece to a following page before it places it, clipped, where it is.
    static constexpr int maxPageMoves = 10;
    // The gap between a speech's last line on a page and its MORE marker.
    static constexpr double moreGap = 21;

    // --- Markers and placeholders

    // The alternatives, note, ellipsis and page-break markers in the margin beside the first canvas.
    void layoutAltAndNoteCanvases();
    // The number canvases of a heading, left of its first canvas and (unless `leftOnly`) right of its text.
    void layoutNumberCanvases(const QString &number, bool leftOnly, double textWidth);
    // The placeholder under an empty paragraph, naming the item's kind.
    void layoutPlaceholderCanvas();

    // --- Tree

    // The argument is the proxy itself or one of its descendants.
    bool contains(const Proxy &proxy) const;
    void forEachChild(const std::function<void(Proxy &)> &function);
    // The proxy, then each child's subtree in sibling order.
    void forSelfAndEachDescendant(const std::function<void(Proxy &)> &function);
    // Post-order successor: the leftmost leaf under the next sibling, else the parent (null at the root).
    Proxy *nextInPosOrder() const;
    // Down along first children to a proxy without children.
    Proxy *leftmost();
    // Some ancestor is the root proxy (false for the root itself).
    bool attached() const;
    // The root proxy above; a detached proxy has none, which is a broken invariant.
    Proxy &root();
    virtual bool isRoot() const { return false; }

    // --- Canvases

    std::vector<PageRect> pageRects() const;
    // Whether a caret at the character offset belongs to the end of the line before (true) rather than
    // to the start of a text piece that begins there (false).
    bool affinityFor(qsizetype offset) const;

    // The item's own text with its preferred traits, over the whole text (an empty text without one);
    // read once after the proxy was marked dirty.
    const TextSlice &itemSlice() const;
    // The same slice, shared.
    std::shared_ptr<const TextSlice> sharedItemSlice() const;
    // The item has a text with an attributed string (an empty one included); read with the slice.
    bool itemHasAttributedString() const;
    // The item's text has alternative versions; read once after the proxy was marked dirty.
    bool hasAlternatives() const;

    std::vector<double> canvasHeights() const override;
    Ruler layoutAt() const override { return layoutInfo.at; }
    double moreMarkerHeight() const override;

protected:
    // The container; a proxy outside one cannot be laid out (a broken invariant).
    ProxyContainer &requiredContainer() const;
    // Room in the proxy itself for the item slice it reads first, which then needs no allocation of its
    // own: uninitialised storage of a TextSlice's size and alignment, or null when the kind keeps none
    // (the base). The proxy builds the slice there at most once; the kind destroys it when
    // `sliceInRoom()` says it was built.
    virtual void *sliceRoom() const { return nullptr; }
    bool sliceInRoom() const { return m_sliceInRoom; }
    // The slice is the item's own text as measured for the natural size: its height is known.
    bool isMeasuredItemText(const TextSlice &slice, double width) const;
    // Moves the layout's next ruler to the following page when the item carries a page break.
    void applyPageBreak(LayoutInfo &info);
    // Room for one yes-or-no decision of a kind (a cue's "(CONT'D)"), kept in the flag byte rather than
    // in a field of the kind, which would cost that kind a word of padding per paragraph: none until the
    // kind first makes it.
    std::optional<bool> kindDecision() const
    {
        return m_kindDecisionMade ? std::optional<bool>(m_kindDecision) : std::nullopt;
    }
    void setKindDecision(bool decision)
    {
        m_kindDecisionMade = true;
        m_kindDecision = decision;
    }

private:
    const CanvasContainer *canvasContainer() const;
    [[noreturn]] static void orderTooLong();
    void addTextCanvas(const PageRect &rect, const TextSlice &slice, bool selectable);
    CutResult placeClipped(const CutStart &start, const TextSlice &slice, double width, double left,
                           bool selectable);
    void addMarkerCanvas(const Ruler &ruler, double x, const QSizeF &size, const QString &text);
    // A speech's continuation line, measured and placed but not yet added to the canvases; `advance` is
    // how far below its top the speech goes on.
    struct ContinuationLine
    {
        PageRect rect;
        TextSlice text;
        double advance = 0;
    };
    // The line at `top` under which this item's speech goes on: the speech's cue in its place and look
    // followed by the revision's continuation text, or that text alone, centred under `above`, for a
    // speech without a named cue. None when the continuation text is empty.
    std::optional<ContinuationLine> continuationLine(const Ruler &top, const BaseItem &above) const;
    void addContinuationLine(const ContinuationLine &line);
    // MORE centred under `above` on the ruler's page (see continueSpeechOnNextPage).
    void addMoreMarker(const Ruler &ruler, const BaseItem &above);

    BaseItem *const m_item;
    // One of the two, as `m_inContainer` tells: a proxy of a container reaches the canvases through it.
    union {
        ProxyContainer *const m_container;
        const CanvasContainer *const m_canvases;
    };
    // What the proxy read of its item since it was last marked dirty (null until read). The proxies of
    // containers (scenes, statements) never read it, so it is kept apart from the base: the text kinds
    // keep room for the first one read in themselves (sliceRoom), a slice read again after an edit goes
    // to the heap, as canvases of the last layout may still show the one in place, which is therefore
    // never changed. The pointer owns a slice on the heap; one in the room it only points to, without
    // an owner (its use count is 0), as the proxy itself keeps the room. A canvas that shows the item's
    // whole text shares it: the one on the heap directly, the one in place through the proxy's own
    // ownership (sharedItemSlice).
    mutable std::shared_ptr<const TextSlice> m_itemSlice;

    // Sets the flag alone and tells the container when it was clear, so that the next pass finds it.
    void markDirty();

    // The canvas container's list of the proxy's canvases, in registration order: kept here rather than
    // in a map of the container, as every canvas added and every layout asks for it. Only the container
    // of the proxy's canvases changes it (also through a const proxy, as it changed its own map); it
    // empties the list when it takes the canvases off or is destroyed, so the canvases' references back
    // to the proxy never keep it alive alone.
    friend class CanvasContainer;
    mutable CanvasList m_listedCanvases;
};

// How the containers find the proxy of an item (the proxy container's map); null when it has none.
class ProxyLookup
{
public:
    virtual ~ProxyLookup();

    virtual Proxy *proxyFor(const BaseItem &item) const = 0;
};
