#pragma once

#include "Kit/Layers/Layer.h"

#include "Text/AttributedString.h"
#include "Text/Font.h"

#include <memory>
#include <variant>

class QTextLayout;

// A layer that draws a string upright from the top of its bounds, clipped to them: a plain string in
// one font, size and colour, or an attributed string in its own fonts, colours and paragraph styles
// (the colour then stands for runs without one). Sizes are in points, one point a unit of the canvas.
class TextLayer : public CopiedLayer<TextLayer>
{
public:
    enum class Alignment { natural, left, right, center, justified };
    enum class Truncation { none, end };

    TextLayer();
    ~TextLayer() override;

    void setString(const QString &text);
    void setAttributedString(const AttributedString &text);
    // The plain string, or the attributed string's text.
    QString string() const;
    bool isAttributed() const { return std::holds_alternative<AttributedString>(m_text); }

    // The family and traits of plain strings; the size comes from fontSize().
    Font font() const { return m_font; }
    void setFont(const Font &font);
    qreal fontSize() const { return m_fontSize; }
    void setFontSize(qreal size);
    QColor foregroundColor() const { return m_foregroundColor; }
    void setForegroundColor(const QColor &color);
    // For plain strings; attributed strings align by their paragraph styles.
    Alignment alignmentMode() const { return m_alignment; }
    void setAlignmentMode(Alignment alignment);
    // End truncation puts "…" at the end of the last line that fits when the text does not (plain
    // strings; attributed strings keep the lines that fit).
    Truncation truncationMode() const { return m_truncation; }
    void setTruncationMode(Truncation truncation);
    bool isWrapped() const { return m_wrapped; }
    void setWrapped(bool wrapped);

    // The lines drawn, as laid out (for tests and callers that size a layer to its text).
    QStringList shownLines() const;

    // A plain string prints centred and wrapped in the application font at 12 points, black, from the
    // top of the bounds; the layer's own font, size, colour, alignment and box are not used. An
    // attributed string prints nothing.
    void print(QPainter &painter) const override;

protected:
    void draw(QPainter &painter) const override;
    void boundsDidChange() override;

private:
    friend class CopiedLayer<TextLayer>;
    void copyOwnState(TextLayer &copy) const;
    struct Laid;
    void textChanged();
    const Laid &laid() const;
    // Lays the text out in lines of `width` (one line when not wrapped); answers how many fit `height`
    // wholly, and at least `atLeast`: the screen shows the start of a text too long for a short layer.
    static int layOut(QTextLayout &layout, qreal width, qreal height, bool wrapped, Qt::Alignment alignment,
                      int atLeast);

    std::variant<QString, AttributedString> m_text;
    Font m_font = Font::systemFont(12);
    qreal m_fontSize = 12;
    QColor m_foregroundColor = Qt::white;
    Alignment m_alignment = Alignment::natural;
    Truncation m_truncation = Truncation::none;
    bool m_wrapped = false;
    mutable std::unique_ptr<Laid> m_laid;
};
