#pragma once

#include <QtCore/qnamespace.h>

// How lines of a paragraph are placed. Lengths are in points.
enum class TextAlignment { Left, Center, Right, Justified, Natural };

// The alignment with which Qt's text layout places lines as `alignment` says.
inline Qt::Alignment qtAlignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Center: return Qt::AlignHCenter;
    case TextAlignment::Right: return Qt::AlignRight;
    case TextAlignment::Justified: return Qt::AlignJustify;
    case TextAlignment::Left: return Qt::AlignLeft;
    case TextAlignment::Natural: return Qt::AlignLeading;
    }
    return Qt::AlignLeading;
}

// What happens to a line that does not fit: wrapping for text, truncation for one-line labels.
enum class LineBreakMode { WordWrapping, CharWrapping, Clipping, TruncatingHead, TruncatingTail, TruncatingMiddle };

struct ParagraphStyle
{
    TextAlignment alignment = TextAlignment::Natural;
    double firstLineHeadIndent = 0; // from the leading edge, for the first line
    double headIndent = 0;          // from the leading edge, for the other lines
    double tailIndent = 0;          // inset from the trailing edge
    double lineSpacing = 0;         // extra space after each line
    double spacingBefore = 0;       // above the paragraph
    double spacingAfter = 0;        // below the paragraph
    LineBreakMode lineBreakMode = LineBreakMode::WordWrapping;

    friend bool operator==(const ParagraphStyle &a, const ParagraphStyle &b)
    {
        return a.alignment == b.alignment && a.firstLineHeadIndent == b.firstLineHeadIndent
            && a.headIndent == b.headIndent && a.tailIndent == b.tailIndent && a.lineSpacing == b.lineSpacing
            && a.spacingBefore == b.spacingBefore && a.spacingAfter == b.spacingAfter
            && a.lineBreakMode == b.lineBreakMode;
    }
    friend bool operator!=(const ParagraphStyle &a, const ParagraphStyle &b) { return !(a == b); }
};
