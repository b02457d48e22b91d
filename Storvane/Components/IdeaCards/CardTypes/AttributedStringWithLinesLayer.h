#pragma once

#include "Kit/Layers/Layer.h"

#include "Text/AttributedString.h"

#include <QColor>
#include <QLineF>

#include <optional>
#include <vector>

class TextFrame;

// A text card's body: the text laid out from the top of the bounds in the lines that fit wholly (the rest
// is cut off at the last whole line), on paper ruled 2 below every baseline and on down to the bottom at
// the spacing of the last two lines (15 for a single line).
class AttributedStringWithLinesLayer : public CopiedLayer<AttributedStringWithLinesLayer>
{
public:
    // An empty text is laid out as one blank, so that one line is always ruled.
    explicit AttributedStringWithLinesLayer(const std::optional<AttributedString> &string = std::nullopt,
                                            std::optional<QColor> color = std::nullopt);
    ~AttributedStringWithLinesLayer() override;

    const std::optional<AttributedString> &attString() const { return m_string; }
    void setAttString(const std::optional<AttributedString> &string);
    std::optional<QColor> color;

    // The rules drawn under the text, in the layer's coordinates (y up), top down.
    std::vector<QLineF> rules() const;
    // The UTF-16 count of the text laid out (what fits).
    qsizetype shownLength() const;

    // A hint shown in grey on screen while the text is empty (none: nothing). It is no content: it is
    // never printed and never counts as the card's text.
    const std::optional<QString> &placeholder() const { return m_placeholder; }
    void setPlaceholder(const std::optional<QString> &text);
    // Whether the hint shows now: there is one and the text is empty.
    bool showsPlaceholder() const;
    void print(QPainter &painter) const override;

protected:
    void draw(QPainter &painter) const override;
    void boundsDidChange() override;

private:
    friend class CopiedLayer<AttributedStringWithLinesLayer>;
    void copyOwnState(AttributedStringWithLinesLayer &copy) const;

    const TextFrame &laidFrame() const;

    std::optional<AttributedString> m_string;
    std::optional<QString> m_placeholder;
    mutable std::unique_ptr<TextFrame> m_frame;
    // Set while print() runs, so that draw() leaves the hint out of the printed page.
    mutable bool m_printing = false;
};
