/*
 * Builds slices through one constructor that takes a shared block of traits; tail and appending
 * pass their own block on and leave the slice they are called on unchanged.
 */
#include "Tree/TextSlice.h"

#include "Foundation/FatalError.h"
#include "Text/TextUnits.h"

TextSlice::TextSlice(const AttributedString &text, const std::optional<TextRange> &range, const Traits &traits)
    : TextSlice(text, range, std::make_shared<const Traits>(traits))
{
}

TextSlice::TextSlice(const AttributedString &text, const std::optional<TextRange> &range,
                     std::shared_ptr<const Traits> traits)
    : text(text)
    , range(range.value_or(text.wholeRange()))
    , m_traits(std::move(traits))
{
    // Tests the member, as the parameter has already been moved from.
    if (!m_traits)
        fatalError(QStringLiteral("A text slice without traits"));
}

TextSlice TextSlice::tail(qsizetype location, qsizetype skip) const
{
    // Counted from the start of the text, not of the range: 4 + 2 in a text of 10 gives location
    // 6, length 4. A start equal to the length gives an empty slice.
    const qsizetype start = location + skip;
    if (start < 0 || start > text.length())
        fatalError(QStringLiteral("A text slice starts beyond its text"));
    return TextSlice(text, TextRange{start, text.length() - start}, m_traits);
}

TextSlice TextSlice::appending(const AttributedString &string) const
{
    return TextSlice(text + string, TextRange{range.location, range.length + string.length()}, m_traits);
}

QString TextSlice::description() const
{
    const QString &string = text.string();
    return string.left(TextUnits::utf16Offset(string, 12));
}
