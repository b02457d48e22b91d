#pragma once

#include "Text/AttributedString.h"
#include "Text/TextRange.h"

#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QSizeF>

#include <limits>
#include <memory>
#include <vector>

class QPainter;
struct Font;
class TextFrameLines;

// Glyphs of one face with the place of each, in a painter's coordinates.
struct PlacedGlyphs
{
    QRawFont font;
    QList<quint32> glyphs;
    QList<QPointF> positions;
};

// A stretch of an attributed text laid out in lines that fit into a rectangle, in points. Measuring,
// page cutting, hit tests and drawing all lay text out through this class, so that they break lines
// identically.
//
// Lines sit at a fixed pitch: the point size of the line's largest font for monospaced fonts (12-point
// Courier New gives six lines an inch), 1.2 times the point size for proportional fonts, plus the
// paragraph's line spacing. Line breaks follow the paragraph style of the stretch's first character
// (alignment, indents, line-break mode); line feeds, carriage returns and paragraph separators break lines.
//
// Coordinates are relative to the top left corner of the rectangle, y growing downwards. A line's
// origin is the left end of its baseline; its bounds are relative to the origin.
//
// A frame holds a QTextLayout: it is a value that copies cheaply and shares its layout, so a frame and
// its copies belong to one thread. Frames made on different threads share nothing.
class TextFrame
{
public:
    // A width or height without limit.
    static constexpr double unlimited = std::numeric_limits<double>::max();

    // Lays `range` of `text` out in lines of the rectangle's width (no wrapping with an unlimited width),
    // keeping the lines that fit wholly into its height. A range reaching outside the text is cut to it.
    // An empty stretch still makes one empty line in the font at its place.
    TextFrame(const AttributedString &text, TextRange range, QSizeF size);

    // The lines that fit. A negative height fits none.
    qsizetype lineCount() const;
    // The part of the range that the fitted lines hold: from the range's start to the end of the last
    // fitted line (empty, at the range's start, when none fits).
    TextRange visibleRange() const;
    // The size the fitted lines need: the widest line (indent and trailing blanks included) and the
    // pitch of every line.
    QSizeF size() const;

    // Per line, 0 <= line < lineCount(). Ranges are UTF-16 units of the whole text.
    TextRange lineRange(qsizetype line) const;
    QPointF lineOrigin(qsizetype line) const;
    // The line's box around its origin: from the text's first to its last glyph (trailing blanks not
    // counted) horizontally, the line pitch without the line spacing vertically.
    QRectF lineBounds(qsizetype line) const;
    // The x of the caret before the UTF-16 position (inside the line's range), relative to the origin.
    double xForOffset(qsizetype line, qsizetype offset) const;
    // The UTF-16 position nearest to an x relative to the origin, between two characters of the line.
    qsizetype offsetForX(qsizetype line, double x) const;

    // The distance from one line's top to the next one's for text in the font, without line spacing.
    static double linePitch(const Font &font);

    // Draws the fitted lines with the rectangle's top left corner at `topLeft`, in the painter's
    // coordinates. Runs with a foreground colour draw in it, the others in the painter's pen.
    void draw(QPainter &painter, const QPointF &topLeft) const;
    // Appends the glyphs draw() draws, line after line, at the places where it draws them for the same
    // `topLeft`, when that is all it draws: one font whose glyphs need no shaping, one glyph a character,
    // in the painter's pen, nothing underlined. They go to `glyphs` when it holds none yet (its font
    // becomes the frame's) or holds glyphs of the frame's font. Answers false, appending nothing,
    // otherwise: another font, or a frame that only draw() draws as it should look. Nothing is laid out
    // again, so a painter that takes a page's glyphs at once draws a frame for a fraction of draw()'s cost.
    bool placeGlyphs(const QPointF &topLeft, PlacedGlyphs &glyphs) const;
    // The lines as plain values, when the frame holds every line of its range (its height stopped none);
    // none otherwise.
    std::shared_ptr<const TextFrameLines> completeLines() const;
    // How many UTF-16 units the text layout was handed to make the frame: about the fitted text for a
    // long range cut off by a height, the whole range otherwise.
    qsizetype unitsLaidOut() const;

    // The lines of `range` at the width without height limit: the completeLines() of a frame of unlimited
    // height. A long range is laid out a stretch at a time, each going on from the start of the last line
    // of the one before, so that the text layout never holds more than a stretch of a long paragraph. Adds
    // the units handed to the text layout to `unitsLaidOut` when given.
    static std::shared_ptr<const TextFrameLines> measureLines(const AttributedString &text, TextRange range,
                                                              double width, qsizetype *unitsLaidOut = nullptr);
    // The frame of the text in the rectangle, laid out to be measured and never drawn: its lines, sizes and
    // ranges are those of the frame made by the constructor; its runs' colours are left out, so that
    // draw() would draw it in the painter's pen alone.
    static TextFrame measured(const AttributedString &text, TextRange range, QSizeF size);

private:
    struct Data;
    // The underline bars of one drawn line.
    void drawUnderlines(QPainter &painter, const QPointF &topLeft, qsizetype line) const;
    // Where a stretch of a longer range begins: on a later line than the range's first (so with the head
    // indent), at the y where the lines before it end, below stretches of fonts whose largest pitch is
    // `passedPitch`.
    struct Continuation
    {
        bool continues = false;
        double passedPitch = 0;
        double y = 0;
        // Laid out to be measured, never drawn: colours, which move no line, are left out.
        bool measuresOnly = false;
    };
    TextFrame(const AttributedString &text, TextRange range, QSizeF size, const Continuation &start);
    static void layOut(Data &data, const AttributedString &text, TextRange range, QSizeF size,
                       const Continuation &continuation);
    std::shared_ptr<const Data> d;
};

// The lines of a frame that holds every line of its range, kept as plain values that any thread may read:
// what a frame of the same text, range and width answers for any height, without laying the text out
// again (lines break the same whatever the height; a height only keeps the lines that fit).
class TextFrameLines
{
public:
    struct Fitted
    {
        qsizetype lines = 0;
        TextRange visible;
        QSizeF size;
    };
    // The lineCount(), visibleRange() and size() of a frame of the same text, range and width laid out
    // into the height.
    Fitted fittedInto(double height) const;

    qsizetype lineCount() const { return qsizetype(m_lines.size()); }
    // Where the line ends (UTF-16, in the whole text): lineRange(line).end() of the frame.
    qsizetype lineEnd(qsizetype line) const { return m_lines.at(std::size_t(line)).end; }
    // How far below the first line's top the line's box begins: lineOrigin(line).y() + lineBounds(line).top().
    double lineTop(qsizetype line) const { return m_lines.at(std::size_t(line)).top; }
    // The frame's size().
    QSizeF size() const { return m_size; }

private:
    friend class TextFrame;

    struct Line
    {
        qsizetype end = 0;
        double top = 0;
        double fitBottom = 0; // the bottom that decides whether the line fits a height
        double nextY = 0;     // where the next line begins
        double right = 0;     // the line's right end, trailing blanks included
    };
    TextRange m_range;
    std::vector<Line> m_lines;
    QSizeF m_size;
};

// One laid-out line as drawing and hit tests hold it: the frame it belongs to and its index there, its
// origin and range in the frame, the rectangle the frame was laid out in, and the line's bounds (from
// the frame).
struct Line
{
    TextFrame frame;
    qsizetype index = 0;
    QPointF origin;
    QRectF bounds;
    TextRange range;
    QRectF rect;

    Line(const QRectF &rect, const TextFrame &frame, qsizetype index, const QPointF &origin, TextRange range)
        : frame(frame)
        , index(index)
        , origin(origin)
        , bounds(frame.lineBounds(index))
        , range(range)
        , rect(rect)
    {
    }
};
