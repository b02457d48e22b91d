#include "Layout/TextMetrics.h"

#include "Layout/PictureCache.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Text/ParagraphStyle.h"
#include "Text/TextUnits.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Guards the height caches of every TextMetrics; held for lookups and stores only.
std::mutex &heightCacheLock()
{
    static std::mutex lock;
    return lock;
}

const QString thinSpace = QStringLiteral("|");

// The text and range that are laid out for a slice: an empty text becomes one "|" in the slice's traits.
struct Measured
{
    AttributedString text;
    TextRange range;
};

Measured measured(const TextSlice &slice)
{
    if (slice.text.isEmpty())
        return {withTraits(thinSpace, slice.traits()), TextRange{0, 1}};
    return {slice.text, slice.range};
}

// The first line whose range holds the UTF-16 position: [start, end) with left affinity, (start, end]
// without, so that a position at a line break (a wrap, or the cut where a paragraph goes on in another
// piece) belongs with left affinity to the line it starts and without it to the line it ends. The ends
// of the whole text have only one line each, which holds them under both affinities: position 0 the
// start of the first line, the text's end the end of the last line. An empty range takes the first
// line whatever the position.
std::optional<qsizetype> lineHolding(const TextFrame &frame, const QString &text, qsizetype position,
                                     bool leftAffinity, bool emptyRange)
{
    if (frame.lineCount() == 0)
        return std::nullopt;
    if (emptyRange)
        return 0;
    for (qsizetype line = 0; line < frame.lineCount(); ++line) {
        const TextRange range = frame.lineRange(line);
        const bool holds = leftAffinity ? range.location <= position && position < range.end()
                                        : range.location < position && position <= range.end();
        if (holds)
            return line;
    }
    if (position == 0 && frame.lineRange(0).location == 0)
        return 0;
    const qsizetype last = frame.lineCount() - 1;
    if (position == text.size() && frame.lineRange(last).end() == text.size())
        return last;
    return std::nullopt;
}

// What a cached text costs: its characters, its runs, its lines and the entry's bookkeeping.
qsizetype entryBytes(const AttributedString &text, const TextFrameLines *lines)
{
    constexpr qsizetype bytesPerLine = 40;
    return text.length() * qsizetype(sizeof(QChar)) + text.runCount() * qsizetype(sizeof(TextAttributes) + 16)
        + (lines ? lines->lineCount() * bytesPerLine + 64 : 0) + 160;
}

// The room TextFrame gives a line beyond its width.
constexpr double lineWidthTolerance = 0.5;
// The width TextFrame lays a line out in when it does not wrap.
constexpr double unwrappedLineWidth = 1e7;

bool printableAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

// Texts whose characters might move each other if the font kerned them or joined them into ligatures:
// every printable ASCII character before and after every other kind, and the usual pairs.
const QStringList &advanceProbes()
{
    static const QStringList probes = [] {
        QString ascii;
        for (char16_t c = 0x20; c <= 0x7E; ++c)
            ascii.append(QChar(c));
        QString reversed = ascii;
        std::reverse(reversed.begin(), reversed.end());
        return QStringList{ascii, reversed,
                           QStringLiteral("fi fl ff ffi ffl ft fj Th AV AW AY LT To Ty Wa We Yo P. F, r. y. \"A"),
                           QStringLiteral("-- --- -> <- => <= >= != == === ... www ### :: ;; // /* */ ||| __ ~~"),
                           QStringLiteral("  leading blanks and  inner  blanks|")};
    }();
    return probes;
}

// The text to lay out for the lines and sizes of a range: a justified paragraph of left-to-right text
// breaks into the same lines, at the same places and of the same advances, as a left-aligned one, but
// the text layout spreads the words of each of its lines when asked where a line begins, which costs
// more than breaking the lines. Such a text is laid out left-aligned; every other text as it is. Only a
// text whose runs share one paragraph style is changed, so that no two runs become alike and join
// (the text layout shapes each run on its own).
AttributedString alignedForMeasuring(const AttributedString &text, TextRange range)
{
    if (text.isEmpty())
        return text;
    const qsizetype from = std::clamp<qsizetype>(range.location, 0, text.length());
    const qsizetype to = std::clamp<qsizetype>(range.end(), from, text.length());
    const qsizetype styleIndex = from == text.length() && from > 0 ? from - 1 : from;
    const std::optional<ParagraphStyle> style = text.attributesAt(styleIndex).paragraphStyle;
    if (!style || style->alignment != TextAlignment::Justified
        || QStringView(text.string()).mid(from, to - from).isRightToLeft())
        return text;
    if (text.runCount() > 1) {
        for (const AttributedString::Run &run : text.runs()) {
            if (run.attributes.paragraphStyle != style)
                return text;
        }
    }
    ParagraphStyle left = *style;
    left.alignment = TextAlignment::Left;
    MutableAttributedString copy(text);
    copy.setParagraphStyle(left, copy.wholeRange());
    return AttributedString(copy);
}

} // namespace

TextMetrics::TextMetrics(qsizetype cacheBudget)
    : m_cacheBudget(cacheBudget)
    , m_pictures(std::make_unique<PictureCache>())
{
}

TextMetrics::~TextMetrics() = default;

TextRange TextMetrics::visibleRange(const TextSlice &slice, QSizeF size) const
{
    return TextFrame::measured(slice.text, slice.range, size).visibleRange();
}

qsizetype TextMetrics::linesFor(const TextSlice &slice, QSizeF size)
{
    if (size.height() < 0)
        return 0;
    return fit(slice, size).lines;
}

TextMetrics::KeyView TextMetrics::heightKey(const AttributedString &text, const TextRange &range, double width)
{
    return KeyView{text, range, width,
                   text.characterHash() ^ (std::size_t(text.runCount()) * 0x9E3779B9u)
                       ^ std::size_t(qHashMulti(0, range.location, range.length, width))};
}

std::optional<QSizeF> TextMetrics::cachedHeight(const KeyView &key)
{
    const std::lock_guard<std::mutex> guard(heightCacheLock());
    const auto found = m_heightForCache.find(key);
    if (found == m_heightForCache.end())
        return std::nullopt;
    const CachedHeight &cached = found->second->height;
    m_recent.splice(m_recent.begin(), m_recent, found->second);
    ++m_hits;
    return cached.s;
}

std::optional<QSizeF> TextMetrics::cachedHeightFor(const TextSlice &slice, double width)
{
    // A text that is not empty is looked up as it stands, without a copy.
    if (!slice.text.isEmpty())
        return cachedHeight(heightKey(slice.text, slice.range, width));
    const Measured text = measured(slice);
    return cachedHeight(heightKey(text.text, slice.range, width));
}

QSizeF TextMetrics::heightFor(const TextSlice &slice, double width)
{
    const Measured text = measured(slice);
    const KeyView view = heightKey(text.text, slice.range, width);
    if (const std::optional<QSizeF> cached = cachedHeight(view))
        return *cached;
    Measurement measurement = measure(text.text, text.range, view, width);
    const QSizeF size = measurement.size();
    const std::lock_guard<std::mutex> guard(heightCacheLock());
    store(std::move(measurement));
    return size;
}

TextMetrics::Measurement TextMetrics::measureUncached(const TextSlice &slice, double width)
{
    const Measured text = measured(slice);
    return measure(text.text, text.range, heightKey(text.text, slice.range, width), width);
}

void TextMetrics::keep(std::vector<Measurement> &&measurements)
{
    const std::lock_guard<std::mutex> guard(heightCacheLock());
    for (Measurement &measurement : measurements)
        store(std::move(measurement));
}

TextMetrics::Measurement TextMetrics::measure(const AttributedString &text, const TextRange &range,
                                              const KeyView &view, double width)
{
    const std::optional<QSizeF> line = singleLineSize(text, range, width);
    QSizeF size;
    // The lines laid out are kept with the height: the page cutter's questions about the same text and
    // width (what fits above a page's end, where the lines end) are then answered without a layout.
    std::shared_ptr<const TextFrameLines> lines;
    if (line) {
        size = *line;
    } else {
        qsizetype laidOut = 0;
        lines = TextFrame::measureLines(alignedForMeasuring(text, range), range, width, &laidOut);
        size = lines->size();
        m_unitsLaidOut += laidOut;
    }
    ++m_measurements;
    const qsizetype bytes = entryBytes(text, lines.get());
    return Measurement{Key{text, view.range, view.width, view.hash}, CachedHeight{width, size, view.range, std::move(lines)},
                       bytes};
}

void TextMetrics::store(Measurement &&measurement)
{
    const auto found = m_heightForCache.find(measurement.key);
    if (found != m_heightForCache.end()) {
        found->second->height = std::move(measurement.height);
        m_recent.splice(m_recent.begin(), m_recent, found->second);
        return;
    }
    m_cacheBytes += measurement.bytes;
    m_recent.push_front(std::move(measurement));
    m_heightForCache.emplace(m_recent.front().key, m_recent.begin());
    while (m_cacheBytes > m_cacheBudget && m_recent.size() > 1) {
        const Measurement &oldest = m_recent.back();
        m_cacheBytes -= oldest.bytes;
        m_heightForCache.erase(oldest.key);
        m_recent.pop_back();
    }
}

std::shared_ptr<const TextFrameLines> TextMetrics::measuredLines(const AttributedString &text,
                                                                 const TextRange &range, double width)
{
    if (text.isEmpty())
        return nullptr;
    const KeyView key = heightKey(text, range, width);
    const std::lock_guard<std::mutex> guard(heightCacheLock());
    const auto found = m_heightForCache.find(key);
    return found == m_heightForCache.end() ? nullptr : found->second->height.lines;
}

std::optional<double> TextMetrics::monospaceAdvance(const Font &font)
{
    {
        const std::lock_guard<std::mutex> guard(m_advancesLock);
        for (const Advance &known : m_advances) {
            if (known.font == font)
                return known.advance;
        }
    }
    std::optional<double> advance;
    const double pitch = TextFrame::linePitch(font);
    if (font.pointSize > 0 && pitch == font.pointSize) {
        TextAttributes attributes;
        attributes.font = font;
        const auto measure = [&attributes](const QString &string) {
            const AttributedString text(string, attributes);
            return TextFrame(text, text.wholeRange(), QSizeF(TextFrame::unlimited, TextFrame::unlimited)).size();
        };
        const QSizeF one = measure(QStringLiteral("M"));
        if (one.width() > 0 && one.height() == pitch) {
            advance = one.width();
            for (const QString &probe : advanceProbes()) {
                const QSizeF size = measure(probe);
                if (size.width() != double(probe.size()) * *advance || size.height() != pitch) {
                    advance.reset();
                    break;
                }
            }
        }
    }
    const std::lock_guard<std::mutex> guard(m_advancesLock);
    m_advances.push_back(Advance{font, advance});
    return advance;
}

std::optional<QSizeF> TextMetrics::singleLineSize(const AttributedString &text, TextRange range, double width)
{
    if (text.isEmpty() || text.runCount() != 1 || range.location != 0 || range.length != text.length()
        || text.string().back() == QLatin1Char(' '))
        return std::nullopt;
    const TextAttributes attributes = text.attributesAt(0);
    if (!attributes.font || attributes.kerning)
        return std::nullopt;
    const ParagraphStyle style = attributes.paragraphStyle.value_or(ParagraphStyle{});
    // Only an indent in whole 64ths of a point is where the text layout puts it.
    const double indent = style.firstLineHeadIndent;
    if ((style.alignment != TextAlignment::Left && style.alignment != TextAlignment::Natural)
        || std::floor(indent * 64) != indent * 64)
        return std::nullopt;
    const std::optional<double> advance = monospaceAdvance(*attributes.font);
    if (!advance)
        return std::nullopt;
    const double lineWidth = width < TextFrame::unlimited
        ? std::max(width - indent - style.tailIndent + lineWidthTolerance, 1.0)
        : unwrappedLineWidth;
    if (double(text.length() + 1) * *advance > lineWidth || !printableAscii(text.string()))
        return std::nullopt;
    return QSizeF(indent + double(text.length()) * *advance, TextFrame::linePitch(*attributes.font) + style.lineSpacing);
}

TextMetrics::Fit TextMetrics::fit(const TextSlice &slice, QSizeF size)
{
    // Keyed by the text laid out: an empty text is measured in the slice's traits.
    const Measured text = measured(slice);
    FitKey key{text.text, slice.range, size, slice.text.isEmpty(),
               text.text.characterHash()
                   ^ std::size_t(qHashMulti(0, slice.range.location, slice.range.length, size.width(), size.height()))};
    const auto found = m_fitCache.find(key);
    if (found != m_fitCache.end())
        return found->second;
    Fit made;
    // A text measured whole at this width (mostly a paragraph at a page's end) has its lines kept.
    if (const std::shared_ptr<const TextFrameLines> lines = measuredLines(slice.text, slice.range, size.width())) {
        const TextFrameLines::Fitted fitted = lines->fittedInto(size.height());
        made = Fit{fitted.lines, fitted.lines ? fitted.visible : TextRange{slice.range.location, 0}, fitted.size};
    } else {
        const TextFrame frame = TextFrame::measured(alignedForMeasuring(text.text, text.range), text.range, size);
        m_unitsLaidOut += frame.unitsLaidOut();
        made = Fit{frame.lineCount(), frame.lineCount() ? frame.visibleRange() : TextRange{slice.range.location, 0},
                   frame.size()};
    }
    if (slice.text.isEmpty())
        made.visible = TextRange{0, 0};
    if (m_fitCache.size() >= fitCacheLimit)
        m_fitCache.clear();
    m_fitCache.emplace(std::move(key), made);
    return made;
}

std::shared_ptr<const TextMetrics::Lines> TextMetrics::lines(const TextSlice &slice, double width)
{
    const QSizeF size(width, TextFrame::unlimited);
    FitKey key{slice.text, slice.range, size, false,
               slice.text.characterHash()
                   ^ std::size_t(qHashMulti(0, slice.range.location, slice.range.length, width))};
    const auto found = m_linesCache.find(key);
    if (found != m_linesCache.end())
        return found->second;
    auto made = std::make_shared<Lines>();
    const auto take = [&made](const TextFrameLines &all) {
        made->width = all.size().width();
        made->ends.reserve(std::size_t(all.lineCount()));
        made->tops.reserve(std::size_t(all.lineCount()));
        for (qsizetype line = 0; line < all.lineCount(); ++line) {
            made->ends.push_back(all.lineEnd(line));
            made->tops.push_back(all.lineTop(line));
        }
    };
    if (const std::shared_ptr<const TextFrameLines> measured = measuredLines(slice.text, slice.range, width)) {
        take(*measured);
    } else {
        qsizetype laidOut = 0;
        take(*TextFrame::measureLines(alignedForMeasuring(slice.text, slice.range), slice.range, width, &laidOut));
        m_unitsLaidOut += laidOut;
    }
    if (m_linesCache.size() >= fitCacheLimit)
        m_linesCache.clear();
    m_linesCache.emplace(std::move(key), made);
    return made;
}

QSizeF TextMetrics::sizeFor(const AttributedString &text)
{
    return TextFrame(text, text.wholeRange(), QSizeF(TextFrame::unlimited, TextFrame::unlimited)).size();
}

QSizeF TextMetrics::sizeFor(const AttributedString &text, double width, const Traits &traits)
{
    return QSizeF(width, heightFor(TextSlice(text, text.wholeRange(), traits), width).height());
}

std::optional<QRectF> TextMetrics::caretRectInPointsRelativeToRect(const TextSlice &slice, const BaseItem *item,
                                                                   const QRectF &rect, bool autoIndent,
                                                                   qsizetype offset, bool leftAffinity)
{
    const qsizetype position = TextUnits::utf16Offset(slice.text.string(), offset);
    if (!m_caretFrame || m_caretFrame->text != slice.text || m_caretFrame->traits != slice.traits()
        || m_caretFrame->range != slice.range || m_caretFrame->rect != rect) {
        const Measured text = measured(slice);
        m_caretFrame.emplace(CaretFrame{slice.text, slice.traits(), slice.range, rect,
                                        TextFrame(text.text, text.range, rect.size())});
    }
    const TextFrame &frame = m_caretFrame->frame;
    const std::optional<qsizetype> line =
        lineHolding(frame, slice.text.string(), position, leftAffinity, slice.range.length == 0);
    if (!line)
        return std::nullopt;
    const QPointF origin = frame.lineOrigin(*line);
    const QRectF bounds = frame.lineBounds(*line);
    double x = frame.xForOffset(*line, position) + rect.x() + origin.x();
    const double y = rect.y() + origin.y() + bounds.y() + 1;
    if (item && slice.text.isEmpty()) {
        if (item->alignment() == 1)
            x += rect.width() / 2;
        else if (item->alignment() == 2)
            x += rect.width();
        else if (autoIndent)
            x += iPix;
    }
    return QRectF(x, y, 1, bounds.height());
}

std::optional<QRectF> TextMetrics::insertArrowInPointsRelativeToRect(const TextSlice &slice, const QRectF &rect) const
{
    const Measured text = measured(slice);
    const TextFrame frame(text.text, text.range, rect.size());
    if (frame.lineCount() == 0)
        return std::nullopt;
    const qsizetype last = frame.lineCount() - 1;
    const QPointF origin = frame.lineOrigin(last);
    const QRectF bounds = frame.lineBounds(last);
    const double x = origin.x() + frame.xForOffset(last, frame.lineRange(last).end()) + rect.x();
    return QRectF(x, rect.y() + origin.y() + bounds.y() + 1, 1, bounds.height());
}

std::optional<TextRange> TextMetrics::lineRange(const TextSlice &slice, const QRectF &rect, qsizetype offset,
                                                bool leftAffinity) const
{
    const Measured text = measured(slice);
    const TextFrame frame(text.text, text.range, rect.size());
    const std::optional<qsizetype> line =
        lineHolding(frame, slice.text.string(), offset, leftAffinity, slice.range.length == 0);
    if (!line)
        return std::nullopt;
    return frame.lineRange(*line);
}

TextMetrics::CacheStatistics TextMetrics::cacheStatistics() const
{
    const std::lock_guard<std::mutex> guard(heightCacheLock());
    return {qsizetype(m_heightForCache.size()), m_cacheBytes, m_measurements.load(), m_hits.load(),
            m_unitsLaidOut.load()};
}
