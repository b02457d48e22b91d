#include "Layout/TextRenderer.h"

#include "Layout/Clickable.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Layout/StructureProxies.h"
#include "Model/BaseItem.h"
#include "Model/Deletion.h"
#include "Model/Page.h"
#include "Services/AttributedStringUtilities.h"
#include "Services/Constants.h"
#include "Services/Log.h"
#include "Tree/TextSlice.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace AttributedStringUtilities;

namespace {

// The revision mark stands this far left of the page's right edge: the right margin (0.8 inch) plus
// 2 points, less 3; in the left column of a dual dialogue it stands at a fixed x in the left margin.
constexpr double markFromRightEdge = 57.6 + 2 - 3;
constexpr double markInLeftColumnX = 52.6;
constexpr double markPointSize = 12;

// The colour of text that has none: the default colour when given, else black (white on dark paper).
QColor penColour(bool dark, const std::optional<QColor> &defaultTextColor)
{
    if (defaultTextColor)
        return *defaultTextColor;
    return dark ? Qt::white : Qt::black;
}

// The text with the colour of the pen it is drawn in taken off its runs. Qt's text layout draws a
// coloured run in a pen of that colour, which, equal to the painter's pen, changes nothing on the page;
// but a colour makes a format of every run, and a layout with formats resolves a font and shapes run by
// run, which makes every first drawing of a text slower. Without them, a text in one font lays out as
// the measuring did (one shaping across runs that differ in nothing drawn), and its lines are the ones
// measured.
AttributedString withoutPenColour(const AttributedString &text, const QColor &pen)
{
    const QList<AttributedString::Run> runs = text.runs();
    if (std::none_of(runs.begin(), runs.end(),
                     [&pen](const AttributedString::Run &run) { return run.attributes.foregroundColor == pen; }))
        return text;
    MutableAttributedString plain(text);
    plain.modifyAttributes(text.wholeRange(), [&pen](TextAttributes &attributes) {
        if (attributes.foregroundColor == pen)
            attributes.foregroundColor.reset();
    });
    return plain;
}

// Keeps the painter's state across one drawing. A painter's save and restore make the PDF writer write
// its whole graphics state again at the next text, for every text of every page; a drawing at zoom 1
// that only sets the pen keeps the pen alone and puts it back.
class PainterStateKeeper
{
public:
    PainterStateKeeper(QPainter &painter, double zoom, bool onlyPen)
        : m_painter(painter)
        , m_pen(painter.pen())
        , m_whole(zoom != 1 || !onlyPen)
    {
        if (!m_whole)
            return;
        painter.save();
        painter.scale(zoom, zoom);
    }
    ~PainterStateKeeper()
    {
        if (m_whole)
            m_painter.restore();
        else
            m_painter.setPen(m_pen);
    }
    PainterStateKeeper(const PainterStateKeeper &) = delete;
    PainterStateKeeper &operator=(const PainterStateKeeper &) = delete;

private:
    QPainter &m_painter;
    const QPen m_pen;
    const bool m_whole;
};

} // namespace

RendererSelection::~RendererSelection() = default;
TypoSource::~TypoSource() = default;

QPen TextRenderer::penFor(bool dark, const std::optional<QColor> &defaultTextColor)
{
    // Qt's text layout draws a run with a colour in a pen of width 0 in that colour and puts the
    // painter's pen back after it; in the same pen, neither is a change, where any other pen makes the
    // PDF writer write the pen twice for every line. Glyphs are filled: the width draws nothing.
    return QPen(QBrush(penColour(dark, defaultTextColor)), 0);
}

bool TextRenderer::selectsInTheMiddle(const BaseItem &item) const
{
    return m_selection && m_selection->exists() && m_selection->containsInTheMiddle(item);
}

QRectF TextRenderer::boxOf(const Line &line, qsizetype from, qsizetype to)
{
    const double start = line.frame.xForOffset(line.index, from);
    const double end = line.frame.xForOffset(line.index, to);
    const double top = line.rect.top() + line.origin.y() + line.bounds.y();
    return {line.rect.left() + line.origin.x() + start, top, end - start, line.bounds.height() + 1};
}

AttributedString TextRenderer::preparedText(const AttributedString &text, bool dark,
                                            const std::optional<QColor> &defaultTextColor) const
{
    AttributedString prepared = defaultTextColor ? defaultColorVersion(text, *defaultTextColor) : text;
    if (m_proxy && m_proxy->showsUpperCase())
        prepared = upperCasedKeepingLength(prepared);
    const QColor pen = penColour(dark, defaultTextColor);
    if (dark && !defaultTextColor)
        return withoutPenColour(darkVersion(withVisibleVirtualAttributes(prepared)), pen);
    // Every text printed or drawn on light paper comes here: its marks shown and the pen's colour taken
    // off in one pass over the runs, which gives what the two steps one after the other give.
    MutableAttributedString shown(prepared);
    shown.modifyAttributes(shown.wholeRange(), [&pen](TextAttributes &attributes) {
        showVirtualAttributes(attributes);
        if (attributes.foregroundColor == pen)
            attributes.foregroundColor.reset();
    });
    return shown;
}

void TextRenderer::layOut(const AttributedString &text, TextRange range, const QRectF &rect)
{
    m_text = text;
    m_rect = rect;
    m_lines.clear();
    const TextFrame frame = m_frames.frame(text, range, rect.size());
    m_lines.reserve(std::size_t(frame.lineCount()));
    for (qsizetype i = 0; i < frame.lineCount(); ++i)
        m_lines.emplace_back(rect, frame, i, frame.lineOrigin(i), frame.lineRange(i));
}

qsizetype TextRenderer::draw(QPainter &painter, const Proxy *proxy, const TextSlice &slice, const QRectF &rect,
                             Page *page, const TextDrawing &drawing)
{
    m_proxy = proxy;
    m_page = page;
    m_last = slice.range.end() == slice.text.length();
    if (proxy && (proxy->deleted || !proxy->item())) {
        logw(QStringLiteral("Asked to render a proxy with no item"));
        return 1;
    }

    layOut(preparedText(slice.text, drawing.dark, drawing.defaultTextColor), slice.range, rect);

    // The overlays and the boxes are the screen's, and set more than the pen.
    const bool overlays = proxy && drawing.intent == Intent::screen && drawing.showTypos;
    const bool boxes = drawBoxes && drawing.intent == Intent::screen;
    if (!overlays && !boxes && !doDrawBackground && drawing.zoom == 1 && !m_lines.empty()
        && gather(painter, m_lines.front().frame, rect.topLeft(), penFor(drawing.dark, drawing.defaultTextColor)))
        return qsizetype(m_lines.size());
    drawGathered(painter);
    const PainterStateKeeper kept(painter, drawing.zoom, !overlays && !boxes);
    if (overlays) {
        drawSelection(painter);
        if (m_typos) {
            QPen typoPen(QColor::fromRgbF(1, 0, 0, 0.9));
            typoPen.setWidthF(1);
            typoPen.setDashPattern({4, 2});
            drawUnderlines(painter, m_typos->typos(*proxy->item()), true, typoPen);
        }
        QPen highlightPen(QColor::fromRgbF(0, 1, 1, 0.9));
        highlightPen.setDashPattern({2, 2});
        drawUnderlines(painter, proxy->item()->highlightRanges(), false, highlightPen);
        drawInsertionsAndDeletions(painter, drawing.mark);
    }
    if (doDrawBackground)
        drawBackground(painter);
    if (!m_lines.empty()) {
        painter.setPen(penFor(drawing.dark, drawing.defaultTextColor));
        m_lines.front().frame.draw(painter, rect.topLeft());
    }
    if (boxes) {
        painter.setPen(QColor::fromRgbF(0.7, 0.7, 0.7, 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(1, 1, -1, -1));
    }
    return qsizetype(m_lines.size());
}

void TextRenderer::simpleDraw(QPainter &painter, const AttributedString &text, const QRectF &rect, double zoom,
                              bool dark, const std::optional<QColor> &defaultTextColor)
{
    layOut(preparedText(text, dark, defaultTextColor), text.wholeRange(), rect);
    if (!doDrawBackground && zoom == 1 && !m_lines.empty()
        && gather(painter, m_lines.front().frame, rect.topLeft(), penFor(dark, defaultTextColor)))
        return;
    drawGathered(painter);
    const PainterStateKeeper kept(painter, zoom, true);
    if (doDrawBackground)
        drawBackground(painter);
    if (!m_lines.empty()) {
        painter.setPen(penFor(dark, defaultTextColor));
        m_lines.front().frame.draw(painter, rect.topLeft());
    }
}

TextRenderer::GatheredGlyphs::GatheredGlyphs(TextRenderer &renderer, QPainter &painter, Intent intent)
    : m_renderer(renderer)
    , m_painter(painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    m_gathers = intent == Intent::print && engine && engine->type() == QPaintEngine::Pdf && !renderer.m_gatheringFor;
    if (m_gathers)
        renderer.m_gatheringFor = &painter;
}

TextRenderer::GatheredGlyphs::~GatheredGlyphs()
{
    if (!m_gathers)
        return;
    draw();
    m_renderer.m_gatheringFor = nullptr;
}

void TextRenderer::GatheredGlyphs::draw()
{
    if (m_gathers)
        m_renderer.drawGathered(m_painter);
}

bool TextRenderer::gather(QPainter &painter, const TextFrame &frame, const QPointF &topLeft, const QPen &pen)
{
    if (m_gatheringFor != &painter)
        return false;
    if (m_gatheredPen != pen)
        drawGathered(painter);
    m_gatheredPen = pen;
    if (frame.placeGlyphs(topLeft, m_gathered))
        return true;
    // Another font starts a run of its own.
    if (m_gathered.glyphs.isEmpty())
        return false;
    drawGathered(painter);
    return frame.placeGlyphs(topLeft, m_gathered);
}

void TextRenderer::drawGathered(QPainter &painter)
{
    if (m_gatheringFor != &painter || m_gathered.glyphs.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(m_gathered.font);
    run.setGlyphIndexes(m_gathered.glyphs);
    run.setPositions(m_gathered.positions);
    const QPen pen = painter.pen();
    painter.setPen(m_gatheredPen);
    painter.drawGlyphRun(QPointF(0, 0), run);
    painter.setPen(pen);
    m_gathered.glyphs.clear();
    m_gathered.positions.clear();
}

void TextRenderer::drawSelection(QPainter &painter) const
{
    if (!m_selection || !m_selection->exists())
        return;
    const BaseItem *item = m_proxy->item();
    for (const Line &line : m_lines) {
        const std::optional<TextRange> covered = m_selection->intersection(*m_proxy, line.range);
        if (!covered)
            continue;
        const bool continues = item != m_selection->endItem() || covered->end() < m_selection->endOffset();
        QRectF box = boxOf(line, covered->location, covered->end());
        if (continues)
            box.setWidth(m_rect.right() - box.x() + 2);
        painter.fillRect(box, selectionColor);
    }
}

void TextRenderer::drawUnderlines(QPainter &painter, const QSet<TextRange> &ranges, bool caretRule,
                                  const QPen &pen) const
{
    if (ranges.isEmpty())
        return;
    const BaseItem *item = m_proxy->item();
    // The word being typed is not underlined: a caret in the item at the typo's end, or further on with
    // no blank in between.
    const bool caretInItem = caretRule && m_selection && m_selection->exists()
        && m_selection->startItem() == item && m_selection->endItem() == item
        && m_selection->startOffset() == m_selection->endOffset();
    painter.save();
    painter.setPen(pen);
    for (const Line &line : m_lines) {
        for (const TextRange &range : ranges) {
            const qsizetype from = std::max(line.range.location, range.location);
            const qsizetype to = std::min(line.range.end(), range.end());
            if (to < from)
                continue;
            if (caretInItem && item->isOneWord(range.end(), m_selection->startOffset()))
                continue;
            const QRectF box = boxOf(line, from, to);
            const double y = std::trunc(box.bottom());
            painter.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
        }
    }
    painter.restore();
}

void TextRenderer::drawInsertionsAndDeletions(QPainter &painter, const QString &mark)
{
    const BaseItem *item = m_proxy->item();
    const qsizetype textLength = m_text.length();
    for (const Line &line : m_lines) {
        bool marked = false;
        for (const Deletion *deletion : item->deletions()) {
            if (!deletion->isDeletion())
                continue;
            const qsizetype position = qsizetype(deletion->position());
            const bool inLine = position >= line.range.location && position < line.range.end();
            // A deletion at the very end of the text belongs beside the line that ends the text.
            const bool atTextEnd = position == textLength && line.range.end() == textLength;
            if (inLine || atTextEnd)
                marked = true;
        }
        for (const AttributedString::Run &run : m_text.runs()) {
            if (run.range.location < line.range.end() && run.range.end() > line.range.location
                && run.attributes.custom.contains(revisionAttribute))
                marked = true;
        }
        if (marked)
            drawStarBeside(painter, line, mark);
    }
}

void TextRenderer::drawStarBeside(QPainter &painter, const Line &line, const QString &mark)
{
    if (!m_page)
        return;
    const QRectF lineBox = boxOf(line, line.range.location, line.range.end());
    const QRectF markRect(m_page->managedSizeWidth() - markFromRightEdge, lineBox.top() - 3,
                          std::max(lineBox.width(), 0.0), line.bounds.height() + 1);
    const double integralLeft = std::floor(markRect.left());
    const double integralBottom = std::ceil(markRect.bottom());
    const Proxy *parent = m_proxy->parent;
    const bool leftColumn = parent && !parent->previous && parent->parent
        && dynamic_cast<const DualStatementProxy *>(parent->parent);
    const QPointF baseline(leftColumn ? markInLeftColumnX : integralLeft, integralBottom);

    AttributedString markText(mark);
    if (ProxyContainer *container = m_proxy->container()) {
        Font font = container->markerText(mark).attributesAt(0).font.value_or(Font{});
        font.pointSize = markPointSize;
        TextAttributes attributes;
        attributes.font = font;
        attributes.foregroundColor = QColor(Qt::black);
        markText = AttributedString(mark, attributes);
    }
    const TextFrame frame =
        m_frames.frame(markText, markText.wholeRange(), QSizeF(TextFrame::unlimited, TextFrame::unlimited));
    if (frame.lineCount() > 0)
        frame.draw(painter, baseline - frame.lineOrigin(0));

    if (!m_clickables)
        return;
    // One clickable point per mark: drawing the same mark again does not add another.
    const PagePoint position{baseline, m_page};
    for (const auto &clickable : m_clickables->clickables) {
        if (clickable->proxy.get() == m_proxy && clickable->position && clickable->position->page == m_page
            && clickable->position->canonical == baseline)
            return;
    }
    m_clickables->add(std::make_shared<Clickable>(std::const_pointer_cast<Proxy>(m_proxy->shared_from_this()),
                                                  position));
}

void TextRenderer::drawBackground(QPainter &painter) const
{
    for (const Line &line : m_lines)
        painter.fillRect(boxOf(line, line.range.location, line.range.end()), paperColor);
}
