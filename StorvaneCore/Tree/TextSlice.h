#pragma once

#include "Templates/Traits.h"
#include "Text/AttributedString.h"
#include "Text/TextRange.h"

#include <QString>

#include <optional>

// A piece of an attributed text and the traits to lay it out with: how the layout hands text to
// measuring and drawing. The range counts UTF-16 units of `text`.
struct TextSlice
{
    AttributedString text;
    TextRange range;
    Traits traits;

    // Without a range, the slice stands for the whole text.
    TextSlice(const AttributedString &text, const std::optional<TextRange> &range, const Traits &traits);

    // The same text and traits from `location + skip` to the end of the text. A start beyond the text is
    // a fault of the caller.
    TextSlice tail(qsizetype location, qsizetype skip) const;
    // A copy of the text with `string` appended; the range grows by its length.
    TextSlice appending(const AttributedString &string) const;
    // The first 12 characters of the text.
    QString description() const;
};
