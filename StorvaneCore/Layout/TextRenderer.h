#pragma once

#include "Layout/Intent.h"
#include "Text/AttributedString.h"
#include "Text/TextFrame.h"
#include "Text/TextFrameCache.h"
#include "Text/TextRange.h"

#include <QColor>
#include <QPen>
#include <QRectF>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

class BaseItem;
class ClickableContainer;
class Page;
class Proxy;
class QPainter;
class QPen;
struct TextSlice;

// What the renderer reads of the editor's text selection. The selection layer above fills it; a
// selection that does not exist answers false and null.
class RendererSelection
{
public:
    virtual ~RendererSelection();

    virtual bool exists() const = 0;
    virtual BaseItem *startItem() const = 0;
    virtual BaseItem *endItem() const = 0;
    virtual qsizetype startOffset() const = 0;
    virtual qsizetype endOffset() const = 0;
    // The part of a range of the proxy's item text that the selection covers; none where it covers nothing.
    virtual std::optional<TextRange> intersection(const Proxy &proxy, TextRange range) const = 0;
    // The item as a whole lies strictly between the selection's two ends.
    virtual bool containsInTheMiddle(const BaseItem &item) const = 0;
};

// Where the misspelled ranges of an item's text come from (UTF-16 units of its current text). The
// spelling task fills it; until it exists, no text has typos.
class TypoSource
{
public:
    virtual ~TypoSource();
    virtual QSet<TextRange> typos(const BaseItem &item) const = 0;
};

// How one text is drawn: for which intent, at which zoom, with which revision mark beside changed
// lines, in dark mode or not, with the editing overlays or not, and with a colour for text that has none.
struct TextDrawing
{
    Intent intent = Intent::screen;
    double zoom = 1;
    QString mark;
    bool dark = false;
    bool showTypos = true;
    std::optional<QColor> defaultTextColor;
};

// Draws the text of one canvas: lays the slice out in the canvas's rectangle exactly as the page cutter
// measured it (the same TextFrame), paints the editing overlays beneath it on the screen (selection,
// misspelled words, highlighted ranges, revision marks in the margin with their clickable points) and
// then the text. The painter's coordinates are the page's: origin at its top left corner, y downward,
// points times the zoom. Its state is the same after a drawing as before. Main thread only.
//
// The selection, typo source and clickables are the editor's; they must outlive the renderer. Without
// them the overlays they feed are not drawn.
class TextRenderer
{
public:
    // The fill of the selection.
    QColor selectionColor = QColor(0xb3, 0xd7, 0xff);
    // Paint every line's extent in the paper colour before the text.
    bool doDrawBackground = false;
    QColor paperColor = Qt::white;
    // Outline each drawn rectangle, on the screen only (a debugging aid).
    bool drawBoxes = false;

    // The pen a text is drawn in: the default text colour when given, else black (white on dark paper).
    // A painter that holds it already changes no pen for a drawing, which a PDF writer would otherwise
    // write out twice for each text.
    static QPen penFor(bool dark, const std::optional<QColor> &defaultTextColor);

    void setSelection(const RendererSelection *selection) { m_selection = selection; }
    const RendererSelection *selection() const { return m_selection; }
    // Whether the editor's selection holds the item as a whole between its ends; false without selection.
    bool selectsInTheMiddle(const BaseItem &item) const;
    void setTypoSource(const TypoSource *typos) { m_typos = typos; }
    void setClickables(ClickableContainer *clickables) { m_clickables = clickables; }

    // Draws the slice's range of text in `rect` (page points) of the page. With a proxy, its item's
    // upper-case traits apply (keeping offsets and runs) and, on the screen with `showTypos`, the
    // overlays are drawn. Answers the number of lines laid out; a proxy whose item was deleted draws
    // nothing and answers 1.
    qsizetype draw(QPainter &painter, const Proxy *proxy, const TextSlice &slice, const QRectF &rect, Page *page,
                   const TextDrawing &drawing);
    // Draws a secondary string (a number, a marker) in `rect`, with the upper-case rule of the proxy of
    // the last `draw` and no overlays.
    void simpleDraw(QPainter &painter, const AttributedString &text, const QRectF &rect, double zoom, bool dark,
                    const std::optional<QColor> &defaultTextColor);

    // The lines of the last layout, and whether the last drawn slice reached the end of its text.
    const std::vector<Line> &lines() const { return m_lines; }
    // The text of the last layout, after the upper-case rule and the colour versions; runs in the colour
    // of the pen the text is drawn in may have lost it (it draws the same).
    const AttributedString &text() const { return m_text; }
    bool last() const { return m_last; }
    // The box of a range [from, to) inside a line, in page points: from the caret before `from` to the
    // caret before `to`, from the line's top to one point below its pitch.
    static QRectF boxOf(const Line &line, qsizetype from, qsizetype to);

    // The frames this renderer laid out, kept for its next drawings of the same texts: the screen and
    // printing share a renderer, so a page printed after it was shown is not shaped again.
    TextFrameCache &frameCache() { return m_frames; }

    // For as long as it lives, the texts the renderer draws for print on a PDF painter at 100 % are
    // gathered rather than drawn, as long as each is plain glyphs in the pen (TextFrame::placeGlyphs),
    // and drawn together, in the order drawn, as one run of glyphs per stretch of one font and pen. Qt's
    // PDF engine writes a text object with its graphics state, font and colour for every run it is
    // given, and the text layout gives it one a line; gathered, a script page's some 45 lines make a few
    // runs, the same glyphs at the same places. Whatever else draws on the painter meanwhile must call
    // draw() first, so that it lies over the texts drawn before it and under the later ones; the
    // renderer does so itself for every text it draws otherwise. Other painters draw as always.
    class GatheredGlyphs
    {
    public:
        GatheredGlyphs(TextRenderer &renderer, QPainter &painter, Intent intent);
        ~GatheredGlyphs();
        GatheredGlyphs(const GatheredGlyphs &) = delete;
        GatheredGlyphs &operator=(const GatheredGlyphs &) = delete;
        // Draws the glyphs gathered so far.
        void draw();

    private:
        TextRenderer &m_renderer;
        QPainter &m_painter;
        bool m_gathers = false;
    };

private:
    // Adds the frame's glyphs to those gathered for the painter; false where they cannot be.
    bool gather(QPainter &painter, const TextFrame &frame, const QPointF &topLeft, const QPen &pen);
    void drawGathered(QPainter &painter);
    AttributedString preparedText(const AttributedString &text, bool dark,
                                  const std::optional<QColor> &defaultTextColor) const;
    void layOut(const AttributedString &text, TextRange range, const QRectF &rect);
    void drawSelection(QPainter &painter) const;
    void drawUnderlines(QPainter &painter, const QSet<TextRange> &ranges, bool caretRule, const QPen &pen) const;
    void drawInsertionsAndDeletions(QPainter &painter, const QString &mark);
    void drawStarBeside(QPainter &painter, const Line &line, const QString &mark);
    void drawBackground(QPainter &painter) const;

    const RendererSelection *m_selection = nullptr;
    const TypoSource *m_typos = nullptr;
    ClickableContainer *m_clickables = nullptr;

    std::vector<Line> m_lines;
    const Proxy *m_proxy = nullptr;
    QRectF m_rect;
    Page *m_page = nullptr;
    AttributedString m_text;
    bool m_last = false;
    TextFrameCache m_frames;
    // The painter whose texts are gathered, and the glyphs gathered for it, in one pen.
    QPainter *m_gatheringFor = nullptr;
    PlacedGlyphs m_gathered;
    QPen m_gatheredPen;
};
