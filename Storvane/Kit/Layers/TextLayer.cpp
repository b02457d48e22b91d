/*
 * Lays out a string when it is first needed and keeps the result until something it depends on
 * changes. Setters drop the kept layout through textChanged(), new bounds drop it through
 * boundsDidChange(), and laid() builds it again when draw() or shownLines() next asks. Plain
 * strings go through layOut() and may be cut with an ellipsis; attributed strings become a
 * TextFrame. The foreground colour is applied while drawing, so changing it needs no new layout.
 */
#include "Kit/Layers/TextLayer.h"

#include "Text/TextFrame.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <optional>

// Holds either `layout` with `lines`, or `frame`; readers tell the two apart by whether `frame` is
// set.
struct TextLayer::Laid
{
    // Plain strings: the layout and how many of its lines fit.
    std::unique_ptr<QTextLayout> layout;
    int lines = 0;
    // Attributed strings.
    std::optional<TextFrame> frame;
};

namespace {

Qt::Alignment qtAlignment(TextLayer::Alignment alignment)
{
    switch (alignment) {
    case TextLayer::Alignment::natural: return Qt::AlignLeading;
    case TextLayer::Alignment::left: return Qt::AlignLeft;
    case TextLayer::Alignment::right: return Qt::AlignRight;
    case TextLayer::Alignment::center: return Qt::AlignHCenter;
    case TextLayer::Alignment::justified: return Qt::AlignJustify;
    }
    return Qt::AlignLeading;
}

} // namespace

int TextLayer::layOut(QTextLayout &layout, qreal width, qreal height, bool wrapped, Qt::Alignment alignment,
                      int atLeast)
{
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(wrapped ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setAlignment(alignment);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal y = 0;
    int fitting = 0;
    // Lines are made to the end of the text, even past the height, so that comparing lineCount()
    // with the answer shows whether text was cut.
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(0.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
        // With lines of 14 in a height of 30, y runs 14, 28, 42 and two fit. In a height of 10
        // none does, and only an `atLeast` of 1 keeps the first. The 0.01 absorbs rounding.
        if (y <= height + 0.01 || fitting < atLeast)
            ++fitting;
    }
    layout.endLayout();
    return fitting;
}

TextLayer::TextLayer() = default;
TextLayer::~TextLayer() = default;

void TextLayer::setString(const QString &text)
{
    // Equal text is skipped only over a plain string; an attributed string with the same text is
    // still replaced.
    if (const auto *shown = std::get_if<QString>(&m_text); shown && *shown == text)
        return;
    m_text = text;
    textChanged();
}

void TextLayer::setAttributedString(const AttributedString &text)
{
    m_text = text;
    textChanged();
}

QString TextLayer::string() const
{
    if (const auto *attributed = std::get_if<AttributedString>(&m_text))
        return attributed->string();
    return std::get<QString>(m_text);
}

void TextLayer::setFont(const Font &font)
{
    m_font = font;
    textChanged();
}

void TextLayer::setFontSize(qreal size)
{
    if (storeIfChanged(m_fontSize, size))
        textChanged();
}

void TextLayer::setForegroundColor(const QColor &color)
{
    if (storeIfChanged(m_foregroundColor, color))
        setNeedsDisplay();
}

void TextLayer::setAlignmentMode(Alignment alignment)
{
    if (storeIfChanged(m_alignment, alignment))
        textChanged();
}

void TextLayer::setTruncationMode(Truncation truncation)
{
    if (storeIfChanged(m_truncation, truncation))
        textChanged();
}

void TextLayer::setWrapped(bool wrapped)
{
    if (storeIfChanged(m_wrapped, wrapped))
        textChanged();
}

void TextLayer::textChanged()
{
    m_laid.reset();
    setNeedsDisplay();
}

void TextLayer::boundsDidChange()
{
    m_laid.reset();
}

const TextLayer::Laid &TextLayer::laid() const
{
    if (m_laid)
        return *m_laid;
    m_laid = std::make_unique<Laid>();
    const QRectF box = presentedBounds();
    if (const auto *attributed = std::get_if<AttributedString>(&m_text)) {
        const qreal width = m_wrapped ? box.width() : TextFrame::unlimited;
        m_laid->frame.emplace(*attributed, attributed->wholeRange(), QSizeF(width, box.height()));
        return *m_laid;
    }
    Font font = m_font;
    font.pointSize = m_fontSize;
    const QFont qFont = font.toQFont();
    const QString &text = std::get<QString>(m_text);
    auto layout = std::make_unique<QTextLayout>(text, qFont);
    int lines = layOut(*layout, box.width(), box.height(), m_wrapped, qtAlignment(m_alignment), 1);
    const bool cut = lines < layout->lineCount();
    // An unwrapped line too long for the box can still fit by height, so its width is checked
    // separately.
    const bool tooWide = !m_wrapped && layout->lineCount() > 0 && layout->lineAt(0).naturalTextWidth() > box.width();
    // Either condition implies that a line exists, and layOut() was asked for at least one, so
    // `lines` is 1 or more here.
    if (m_truncation == Truncation::end && (cut || tooWide)) {
        // The last line shown takes the rest of the text, cut at its end to fit with the ellipsis.
        const QTextLine last = layout->lineAt(lines - 1);
        // If "one two three four" breaks before "three" and before "four" and two lines fit, the
        // last one starts at 8: "one two " is kept and "three four" is elided to the box's width.
        // simplified() turns line breaks into spaces.
        const QString rest = text.mid(last.textStart()).simplified();
        const QString elided = QFontMetricsF(qFont).elidedText(rest, Qt::ElideRight, box.width());
        const QString shown = text.left(last.textStart()) + elided;
        // `last` refers to the old layout, so it must not be used from here on.
        layout = std::make_unique<QTextLayout>(shown, qFont);
        lines = layOut(*layout, box.width(), box.height(), m_wrapped, qtAlignment(m_alignment), 1);
    }
    m_laid->layout = std::move(layout);
    m_laid->lines = lines;
    return *m_laid;
}

QStringList TextLayer::shownLines() const
{
    const Laid &l = laid();
    QStringList shown;
    if (l.frame) {
        for (qsizetype i = 0; i < l.frame->lineCount(); ++i) {
            const TextRange range = l.frame->lineRange(i);
            shown.append(string().mid(range.location, range.length));
        }
        return shown;
    }
    for (int i = 0; i < l.lines; ++i) {
        const QTextLine line = l.layout->lineAt(i);
        // Read from the layout and not from string(), because a truncated layout holds the text
        // with its ellipsis.
        shown.append(l.layout->text().mid(line.textStart(), line.textLength()));
    }
    return shown;
}

void TextLayer::draw(QPainter &painter) const
{
    const QRectF box = presentedBounds();
    const Laid &l = laid();
    drawUpright(painter, box, [&] {
        // Intersecting keeps a clip that is already set. Clipping is needed because the first line
        // is shown even when it is taller than the box.
        painter.setClipRect(box, Qt::IntersectClip);
        painter.setPen(m_foregroundColor);
        if (l.frame) {
            l.frame->draw(painter, box.topLeft());
            return;
        }
        for (int i = 0; i < l.lines; ++i)
            l.layout->lineAt(i).draw(&painter, box.topLeft());
    });
}

void TextLayer::copyOwnState(TextLayer &copy) const
{
    copy.m_text = m_text;
    copy.m_font = m_font;
    copy.m_fontSize = m_fontSize;
    copy.m_foregroundColor = m_foregroundColor;
    copy.m_alignment = m_alignment;
    copy.m_truncation = m_truncation;
    copy.m_wrapped = m_wrapped;
    // The fields were set without the setters and the layout is not copied, so the copy is told
    // once to lay itself out afresh.
    copy.textChanged();
}
