// Measuring and drawing of attributed strings, in points.
#include "Services/AttributedStringUtilities.h"
#include "Text/ParagraphStyle.h"

#include <QPainter>
#include <QRectF>
#include <QTextLayout>

#include <memory>
#include <vector>

namespace AttributedStringUtilities {
namespace {

// The font of text that has none.
const Font &defaultFont()
{
    static const Font font = Font::systemFont(12);
    return font;
}

QTextCharFormat formatFor(const TextAttributes &attributes)
{
    QTextCharFormat format;
    // The font goes in first, because setting all font properties would overwrite the letter
    // spacing set below.
    format.setFont(attributes.font.value_or(defaultFont()).toQFont(), QTextCharFormat::FontPropertiesAll);
    if (attributes.kerning) {
        format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        format.setFontLetterSpacing(*attributes.kerning);
    }
    if (attributes.foregroundColor)
        format.setForeground(*attributes.foregroundColor);
    if (attributes.backgroundColor)
        format.setBackground(*attributes.backgroundColor);
    if (attributes.underlineStyle) {
        format.setFontUnderline(true);
        if (attributes.underlineColor)
            format.setUnderlineColor(*attributes.underlineColor);
    }
    return format;
}

bool isParagraphSeparator(QChar c)
{
    // A line separator (U+2028) is not in this list, so it stays inside its paragraph.
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

// The lines carry their own vertical positions within the whole block, so every layout is drawn
// from one shared origin. The width is the furthest right edge of a line, its indent included.
struct LaidOutText
{
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    double width = 0;
    double height = 0;
};

// Lays the paragraphs out one below the other. Without a width, lines never wrap.
LaidOutText layOut(const AttributedString &string, std::optional<double> width)
{
    LaidOutText result;
    const QString &text = string.string();
    const QList<AttributedString::Run> runs = string.runs();
    qsizetype start = 0;
    bool first = true;
    // The bound is inclusive so that a text ending in a separator gets an empty last paragraph:
    // "a\n" has size 2 and yields paragraphs at 0 and at 2.
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && !isParagraphSeparator(text[end]))
            ++end;
        qsizetype next = end + 1;
        // A carriage return followed by a line feed counts as one separator: in "a\r\nb" the next
        // paragraph starts at 3, not at 2.
        if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n')
            ++next;
        const bool last = next > text.size();

        // An empty last paragraph takes the attributes of the separator before it.
        const qsizetype attributeIndex = end == start && end == text.size() ? start - 1 : start;
        // An empty string would ask for index -1 here; the callers below return before laying one
        // out.
        const TextAttributes attributes = string.attributesAt(attributeIndex);
        const ParagraphStyle style = attributes.paragraphStyle.value_or(ParagraphStyle{});

        auto layout = std::make_unique<QTextLayout>(text.mid(start, end - start),
                                                    attributes.font.value_or(defaultFont()).toQFont(),
                                                    pointsPaintDevice());
        QList<QTextLayout::FormatRange> formats;
        for (const AttributedString::Run &run : runs) {
            // Each run is cut to the paragraph and shifted to its start: a run over 2 to 8 in a
            // paragraph over 5 to 10 becomes start 0, length 3.
            const qsizetype from = std::max(run.range.location, start);
            const qsizetype to = std::min(run.range.end(), end);
            if (from < to)
                formats.append({int(from - start), int(to - from), formatFor(run.attributes)});
        }
        layout->setFormats(formats);
        QTextOption option;
        option.setUseDesignMetrics(true);
        option.setWrapMode(width ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        // Without a width the line gets a huge nominal one, and centred or right-aligned text
        // would land far outside the drawing, so it is kept left.
        option.setAlignment(width ? qtAlignment(style.alignment) : Qt::AlignLeft);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);

        // Space before is left out for the first paragraph and space after for the last, so the
        // block has no outer gaps.
        if (!first)
            result.height += style.spacingBefore;
        layout->beginLayout();
        bool firstLine = true;
        // Qt gives an empty paragraph one line as well, so blank lines take up height.
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLeadingIncluded(true);
            const double indent = firstLine ? style.firstLineHeadIndent : style.headIndent;
            // Indents that use up the width still leave one point: a width of 100 with indents of
            // 30 and 20 gives 50, and a width of 40 gives 1.
            const double lineWidth = width ? std::max(*width - indent - style.tailIndent, 1.0) : 1e7;
            // The width must be set before the line is measured, since this is what fills it with
            // text. The height so far is the line's top edge.
            line.setLineWidth(lineWidth);
            line.setPosition(QPointF(indent, result.height));
            // QTextLine::height() rounds up to whole units, which here are points.
            result.height += line.ascent() + line.descent() + std::max(line.leading(), 0.0) + style.lineSpacing;
            result.width = std::max(result.width, indent + line.naturalTextWidth());
            firstLine = false;
        }
        layout->endLayout();
        if (!last)
            result.height += style.spacingAfter;

        result.layouts.push_back(std::move(layout));
        first = false;
        start = next;
    }
    return result;
}

} // namespace

double heightForString(const AttributedString &string, double width)
{
    if (string.isEmpty())
        return 0;
    // A negative width counts as 0. It is still passed as a width, so the text wraps instead of
    // running on one line.
    return layOut(string, std::max(width, 0.0)).height;
}

void center(const AttributedString &string, QPainter &painter, const QRectF &rect)
{
    if (string.isEmpty())
        return;
    // The lines stay left-aligned among themselves; the block is centred as a whole.
    const LaidOutText text = layOut(string, std::nullopt);
    const QPointF origin(rect.width() / 2 - text.width / 2, rect.height() / 2 - text.height / 2);
    for (const auto &layout : text.layouts)
        layout->draw(&painter, origin);
}

void drawWrapped(const AttributedString &string, QPainter &painter, const QRectF &rect)
{
    if (string.isEmpty())
        return;
    // The layout is the same as in heightForString(), so a rectangle of this width and that height
    // holds the text. Nothing is clipped if the rectangle is lower.
    const LaidOutText text = layOut(string, std::max(rect.width(), 0.0));
    for (const auto &layout : text.layouts)
        layout->draw(&painter, rect.topLeft());
}

} // namespace AttributedStringUtilities
