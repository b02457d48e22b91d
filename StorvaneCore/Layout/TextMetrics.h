#pragma once

#include "Text/TextFrame.h"
#include "Tree/TextSlice.h"

#include <QRectF>
#include <QSizeF>

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

class BaseItem;
class PictureCache;

// How far the caret of an empty, auto-indented paragraph stands in.
inline constexpr double iPix = 25;

// One measured size in the height cache: the width measured at, the size, the range measured, and the
// lines of the text laid out for it (none when it was measured without laying it out).
struct CachedHeight
{
    double w = 0;
    QSizeF s;
    TextRange r;
    std::shared_ptr<const TextFrameLines> lines;
};

// The size and shape of laid-out text, in points: paragraph heights, line counts, what fits into a
// rectangle, caret rectangles and line ranges. An empty text is measured as one line of "|" in the
// slice's traits, so an empty paragraph has the height and caret of one line.
//
// heightFor may run on several threads at once; its cache is guarded by one process-wide lock, held for
// the lookup and the store but never while text is measured. The cache keeps one size per text, range and
// width, so that the pieces of a paragraph split over pages keep theirs beside the whole paragraph's and
// a cue measured in a dual-dialogue column beside the same cue across the page, and drops the least
// recently used entries beyond its budget of bytes. Every other operation is for the main thread.
//
// Beside the height cache it keeps the decoded pictures of image items (see PictureCache), which the
// layouts over these metrics share as they share the heights.
class TextMetrics
{
public:
    static constexpr qsizetype defaultCacheBudget = qsizetype(32) * 1024 * 1024;

    explicit TextMetrics(qsizetype cacheBudget = defaultCacheBudget);
    ~TextMetrics();

    TextMetrics(const TextMetrics &) = delete;
    TextMetrics &operator=(const TextMetrics &) = delete;

    // The part of the slice's range that fits into (0, 0, width, height); the slice's own text, an
    // empty one included.
    TextRange visibleRange(const TextSlice &slice, QSizeF size) const;
    // The number of lines of the slice's range in (0, 0, width, height); 0 for a negative height. Kept
    // with the answers of `fit`. Main thread.
    qsizetype linesFor(const TextSlice &slice, QSizeF size);
    // The size the slice's range needs at the width with unlimited height. Thread-safe.
    QSizeF heightFor(const TextSlice &slice, double width);
    // What heightFor answers when the slice's size at the width is cached (counted as a hit); none
    // without measuring otherwise. Thread-safe.
    std::optional<QSizeF> cachedHeightFor(const TextSlice &slice, double width);
    // What heightFor measures for a slice whose size is known not to be cached, without the cache:
    // threads that measure many slices at once hand their measurements to `keep` when they are done,
    // instead of taking turns at the cache's lock for each. Thread-safe.
    struct Measurement;
    Measurement measureUncached(const TextSlice &slice, double width);
    void keep(std::vector<Measurement> &&measurements);

    // What of the slice's range fits into (0, 0, width, height): the lines, the range they hold and the
    // size they need (the page cutter's question for a piece that does not fit whole). Kept for the
    // last few thousand questions, keyed by the text laid out (an empty one in the slice's traits), its
    // range and the size, so that a layout done again asks the text layout nothing. Main thread.
    struct Fit
    {
        qsizetype lines = 0;
        TextRange visible;
        QSizeF size;
    };
    Fit fit(const TextSlice &slice, QSizeF size);
    // The lines of the slice's range at the width without height limit (an empty range makes one empty
    // line), as the MORE cutter splits a speech between two of them: where each ends (UTF-16, in the whole
    // text), how far below the first line's top each line's box begins, and the widest line's width. Kept
    // like the answers of `fit`. Main thread.
    struct Lines
    {
        std::vector<qsizetype> ends;
        std::vector<double> tops;
        double width = 0;
    };
    std::shared_ptr<const Lines> lines(const TextSlice &slice, double width);
    // The size of a text without width or height limit, trailing blanks included.
    static QSizeF sizeFor(const AttributedString &text);
    // (width, the height heightFor measures for the whole text at that width).
    QSizeF sizeFor(const AttributedString &text, double width, const Traits &traits);

    // The caret rectangle, in page coordinates, for a character offset of the slice's text laid out in a
    // rectangle on the page: a 1-point-wide rectangle of the line's height. A line holds the offsets
    // [start, end) with left affinity and (start, end] without, so an offset at a line break belongs
    // with left affinity to the line it starts and without it to the line it ends; where a paragraph is
    // cut into pieces, the cut is such a break. The text's first and last offsets belong to the first and
    // the last line under both affinities. For an empty
    // paragraph the item's alignment places the caret (centred, right, or `iPix` in when auto-indented).
    // None when no line holds the offset.
    std::optional<QRectF> caretRectInPointsRelativeToRect(const TextSlice &slice, const BaseItem *item,
                                                          const QRectF &rect, bool autoIndent, qsizetype offset,
                                                          bool leftAffinity);
    // A 1-point-wide mark just behind the end of the slice's text laid out in the rectangle.
    std::optional<QRectF> insertArrowInPointsRelativeToRect(const TextSlice &slice, const QRectF &rect) const;
    // The UTF-16 range of the line that holds a UTF-16 offset, under the caret's affinity rule.
    std::optional<TextRange> lineRange(const TextSlice &slice, const QRectF &rect, qsizetype offset,
                                       bool leftAffinity) const;

    // The decoded pictures of image items. Main thread.
    PictureCache &pictures() { return *m_pictures; }

    struct CacheStatistics
    {
        qsizetype entries = 0;
        qsizetype bytes = 0;      // an estimate of what the cached texts and sizes take
        qint64 measurements = 0;  // texts laid out by heightFor
        qint64 hits = 0;
        // UTF-16 units handed to the text layout by heightFor, fit and lines: the work of measuring
        // and cutting, which for one paragraph cut page by page grows with its length, not its square.
        qint64 unitsLaidOut = 0;
    };
    CacheStatistics cacheStatistics() const;

private:
    struct Key
    {
        AttributedString text;
        TextRange range;
        double width = 0;
        std::size_t hash = 0;

        friend bool operator==(const Key &a, const Key &b)
        {
            return a.hash == b.hash && a.range == b.range && a.width == b.width && a.text == b.text;
        }
    };
    // A key that refers to the text instead of holding a copy, for lookups.
    struct KeyView
    {
        const AttributedString &text;
        TextRange range;
        double width = 0;
        std::size_t hash = 0;
    };
    struct KeyHash
    {
        using is_transparent = void;
        std::size_t operator()(const Key &key) const { return key.hash; }
        std::size_t operator()(const KeyView &key) const { return key.hash; }
    };
    struct KeyEqual
    {
        using is_transparent = void;
        bool operator()(const Key &a, const Key &b) const { return a == b; }
        bool operator()(const KeyView &a, const Key &b) const
        {
            return a.hash == b.hash && a.range == b.range && a.width == b.width && a.text == b.text;
        }
        bool operator()(const Key &a, const KeyView &b) const { return (*this)(b, a); }
    };
    static KeyView heightKey(const AttributedString &text, const TextRange &range, double width);
    std::optional<QSizeF> cachedHeight(const KeyView &key);
    // The text and range laid out for the key's slice. Thread-safe.
    Measurement measure(const AttributedString &text, const TextRange &range, const KeyView &view, double width);
    // Adds the measurement to the cache, or renews the entry of its key. The cache's lock is held.
    void store(Measurement &&measurement);
    // The lines that heightFor laid out for a text that is not empty, its range and the width, while its
    // entry is cached; not counted as a hit. Thread-safe.
    std::shared_ptr<const TextFrameLines> measuredLines(const AttributedString &text, const TextRange &range,
                                                        double width);

public:
    // One measured height as the cache keeps it.
    struct Measurement
    {
        QSizeF size() const { return height.s; }

        Key key;
        CachedHeight height;
        qsizetype bytes = 0;
    };

private:
    const qsizetype m_cacheBudget;
    std::list<Measurement> m_recent; // most recently used first
    std::unordered_map<Key, std::list<Measurement>::iterator, KeyHash, KeyEqual> m_heightForCache;
    qsizetype m_cacheBytes = 0;
    std::atomic<qint64> m_measurements = 0;
    std::atomic<qint64> m_hits = 0;
    std::atomic<qint64> m_unitsLaidOut = 0;

    // The text laid out, the slice's range and the size; an empty slice's text is "|" in its traits.
    struct FitKey
    {
        AttributedString text;
        TextRange range;
        QSizeF size;
        bool emptySlice = false;
        std::size_t hash = 0;

        friend bool operator==(const FitKey &a, const FitKey &b)
        {
            return a.hash == b.hash && a.range == b.range && a.size == b.size && a.emptySlice == b.emptySlice
                && a.text == b.text;
        }
    };
    struct FitKeyHash
    {
        std::size_t operator()(const FitKey &key) const { return key.hash; }
    };
    static constexpr std::size_t fitCacheLimit = 8192;
    std::unordered_map<FitKey, Fit, FitKeyHash> m_fitCache;
    // Keyed by the slice's own text (never measured as "|"), its range and (width, unlimited).
    std::unordered_map<FitKey, std::shared_ptr<const Lines>, FitKeyHash> m_linesCache;

    std::unique_ptr<PictureCache> m_pictures;

    // The frame of the last caret rectangle, kept while the caret moves in one paragraph.
    struct CaretFrame
    {
        AttributedString text;
        Traits traits;
        TextRange range;
        QRectF rect;
        TextFrame frame;
    };
    std::optional<CaretFrame> m_caretFrame;

    // The size heightFor measures for a text that is one line of a monospaced font, worked out from the
    // font's advance instead of laid out: the whole text in one run of one font, printable ASCII only
    // (no tab, no line break, no character from another font), not ending in a blank, left-aligned, and
    // at least one character narrower than the line. None when the text is not such a line.
    std::optional<QSizeF> singleLineSize(const AttributedString &text, TextRange range, double width);
    // The advance of every printable ASCII character of the font, when the font is monospaced and its
    // text layout places each of them, in any neighbourhood, exactly one advance after the one before;
    // none otherwise. Learned once per font by laying out a few probes. Thread-safe.
    std::optional<double> monospaceAdvance(const Font &font);

    struct Advance
    {
        Font font;
        std::optional<double> advance;
    };
    std::mutex m_advancesLock;
    std::vector<Advance> m_advances;
};
