/*
 * Lays a card's text out once and draws from that layout both the text and the ruled lines that
 * follow its baselines. The layout is made on first use by drawing, by the rules or by the shown
 * length, and is dropped when the text or the bounds change. The placeholder is painted separately
 * and never enters the layout, so it moves no rule.
 */
#include "Components/IdeaCards/CardTypes/AttributedStringWithLinesLayer.h"

#include "Services/ColorExtensions.h"
#include "Text/TextFrame.h"

#include <QPainter>

#include <vector>

namespace {

// Negative because y grows upwards here: each further rule lies lower.
constexpr qreal singleLineSpacing = -15;
constexpr qreal ruleBelowBaseline = 2;
constexpr int placeholderPixelSize = 12;
const QColor placeholderColor(0x8c, 0x8c, 0x8c);

// Covers the layer that was given no text at all; an empty text has already become a blank in
// setAttString().
AttributedString laidText(const std::optional<AttributedString> &string)
{
    if (!string || string->string().isEmpty())
        return AttributedString(QStringLiteral(" "));
    return *string;
}

} // namespace

AttributedStringWithLinesLayer::AttributedStringWithLinesLayer(const std::optional<AttributedString> &string,
                                                               std::optional<QColor> color)
    : color(color)
{
    setAttString(string);
}

// Defined here, where TextFrame is complete, because the header only declares it and the
// unique_ptr must delete it.
AttributedStringWithLinesLayer::~AttributedStringWithLinesLayer() = default;

void AttributedStringWithLinesLayer::setAttString(const std::optional<AttributedString> &string)
{
    // An absent text stays absent, so attString() still tells it from an empty one, which reads
    // back as a single blank.
    std::optional<AttributedString> shown =
        string && string->string().isEmpty() ? std::optional(AttributedString(QStringLiteral(" "))) : string;
    // The same text again keeps its layout and its cached picture.
    if (shown == m_string)
        return;
    m_string = std::move(shown);
    m_frame.reset();
    setNeedsDisplay();
}

void AttributedStringWithLinesLayer::setPlaceholder(const std::optional<QString> &text)
{
    if (text == m_placeholder)
        return;
    // The kept layout stays valid, since the hint is no part of it; only the picture has to be
    // redrawn.
    m_placeholder = text;
    setNeedsDisplay();
}

bool AttributedStringWithLinesLayer::showsPlaceholder() const
{
    // Trimming makes the blank that stands for an empty text count as empty, and likewise a text
    // of spaces or line breaks only.
    return m_placeholder && !m_placeholder->isEmpty() && (!m_string || m_string->string().trimmed().isEmpty());
}

void AttributedStringWithLinesLayer::print(QPainter &painter) const
{
    m_printing = true;
    Layer::print(painter);
    m_printing = false;
}

void AttributedStringWithLinesLayer::boundsDidChange()
{
    // The frame was laid out for the old size, and another width or height changes the line breaks
    // or how many lines fit.
    m_frame.reset();
}

const TextFrame &AttributedStringWithLinesLayer::laidFrame() const
{
    if (!m_frame) {
        const AttributedString text = laidText(m_string);
        const QRectF box = presentedBounds();
        m_frame = std::make_unique<TextFrame>(text, text.wholeRange(), box.size());
    }
    return *m_frame;
}

qsizetype AttributedStringWithLinesLayer::shownLength() const
{
    return laidFrame().visibleRange().length;
}

std::vector<QLineF> AttributedStringWithLinesLayer::rules() const
{
    const QRectF box = presentedBounds();
    const qreal width = box.width();
    const qreal height = box.height();
    const TextFrame &laid = laidFrame();
    std::vector<QLineF> lines;
    qreal spacing = singleLineSpacing;
    qreal previous = 0;
    for (qsizetype i = 0; i < laid.lineCount(); ++i) {
        const QPointF origin = laid.lineOrigin(i);
        // The frame measures line origins down from the top, while the rules are in y-up
        // coordinates.
        const qreal baseline = height - origin.y();
        lines.emplace_back(origin.x(), baseline - ruleBelowBaseline, width, baseline - ruleBelowBaseline);
        // The last pair of lines decides the spacing below the text. At height 100, origins 12 and
        // 30 give baselines 88 and 70, so a spacing of -18; further rules then follow at 50, 32
        // and 14.
        if (i > 0)
            spacing = baseline - previous;
        previous = baseline;
    }
    // Lines that share a baseline would never reach the bottom.
    if (!(spacing < 0))
        spacing = singleLineSpacing;
    // Without a line there is no baseline to continue from.
    if (laid.lineCount() == 0)
        return lines;
    for (qreal y = previous + spacing; y > 0; y += spacing)
        lines.emplace_back(0, y - ruleBelowBaseline, width, y - ruleBelowBaseline);
    return lines;
}

void AttributedStringWithLinesLayer::draw(QPainter &painter) const
{
    const QRectF box = presentedBounds();
    painter.save();
    drawUpright(painter, box, [&] {
        painter.setPen(Qt::black);
        laidFrame().draw(painter, box.topLeft());
        // Drawn in the same upright space as the text, so that the hint reads from the top of the
        // box.
        if (showsPlaceholder() && !m_printing) {
            // From the top, over the first ruled line, in the grey of a field's hint.
            painter.setPen(placeholderColor);
            QFont font = painter.font();
            font.setPixelSize(placeholderPixelSize);
            painter.setFont(font);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, *m_placeholder);
        }
    });
    std::vector<QLineF> lines = rules();
    // rules() measures from the corner of the bounds, which need not be at 0, 0.
    for (QLineF &rule : lines)
        rule.translate(box.topLeft());
    drawHorizontalRules(painter, lines, QPen(FixedColors::gray(), 1));
    painter.restore();
}

void AttributedStringWithLinesLayer::copyOwnState(AttributedStringWithLinesLayer &copy) const
{
    copy.color = color;
    // Going through the setter drops a layout the copy may hold for another text. The frame itself
    // is not handed over, so each layer lays out its own.
    copy.setAttString(m_string);
    copy.m_placeholder = m_placeholder;
}
