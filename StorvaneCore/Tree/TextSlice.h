#pragma once

#include "Templates/Traits.h"
#include "Text/AttributedString.h"
#include "Text/TextRange.h"

#include <QString>

#include <memory>
#include <optional>

// A piece of an attributed text and the traits to lay it out with: how the layout hands text to
// measuring and drawing. The range counts UTF-16 units of `text`.
//
// The traits are an immutable block that slices share: a layout holds a slice for every paragraph and
// every piece of one, and most paragraphs of a kind have the same traits, which are larger than the rest
// of the slice. Copies, tails and pieces of a slice share its block; a slice made from traits by value
// has a block of its own.
struct TextSlice
{
    AttributedString text;
    TextRange range;

    // Without a range, the slice stands for the whole text.
    TextSlice(const AttributedString &text, const std::optional<TextRange> &range, const Traits &traits);
    // The same with a shared block of traits, which must not be null.
    TextSlice(const AttributedString &text, const std::optional<TextRange> &range,
              std::shared_ptr<const Traits> traits);

    const Traits &traits() const { return *m_traits; }
    // The block itself, for slices and measuring that share it.
    const std::shared_ptr<const Traits> &sharedTraits() const { return m_traits; }

    // The same text and traits from `location + skip` to the end of the text. A start beyond the text is
    // a fault of the caller.
    TextSlice tail(qsizetype location, qsizetype skip) const;
    // A copy of the text with `string` appended; the range grows by its length.
    TextSlice appending(const AttributedString &string) const;
    // The first 12 characters of the text.
    QString description() const;

private:
    std::shared_ptr<const Traits> m_traits; // never null
};
