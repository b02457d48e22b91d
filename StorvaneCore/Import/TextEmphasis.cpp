/*
 * Converts between attributed item text and plain lists of bold, italic and underline ranges.
 * withEmphasis writes such ranges into a text, and emphasisOf reads them back as what exceeds the
 * template's traits. within and trimmed cut the ranges along with their text, and the tag
 * functions put one emphasis into HTML. The functions share no state and return new values.
 */
#include "Import/TextEmphasis.h"

#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Services/StringUtilities.h"
#include "Templates/Traits.h"
#include "Text/AttributedString.h"

#include <algorithm>

namespace TextEmphasis {

AttributedString withEmphasis(const AttributedString &text, const std::vector<EmphasisRun> &runs)
{
    if (runs.empty())
        return text;
    MutableAttributedString styled = text;
    for (const EmphasisRun &run : runs) {
        styled.modifyAttributes(run.range, [&run](TextAttributes &attributes) {
            // A run without a font starts from a default Font, so it carries an explicit font
            // afterwards. The flags are only ever switched on, so overlapping runs add up.
            Font font = attributes.font.value_or(Font());
            font.bold = font.bold || run.emphasis.bold;
            font.italic = font.italic || run.emphasis.italic;
            attributes.font = font;
            if (run.emphasis.underline)
                StringUtilities::setUnderline(true, attributes);
        });
    }
    return styled;
}

std::vector<EmphasisRun> emphasisOf(const BaseItem &item)
{
    const std::optional<AttributedString> text = item.attributedString();
    if (!text)
        return {};
    const Traits traits = preferredTraits(item);
    std::vector<EmphasisRun> result;
    for (const AttributedString::Run &run : text->runs()) {
        Emphasis emphasis;
        if (const std::optional<Font> &font = run.attributes.font) {
            emphasis.bold = font->bold && !traits.bold;
            emphasis.italic = font->italic && !traits.italic;
        }
        emphasis.underline = run.attributes.underlineStyle.has_value() && !traits.underlined;
        if (!emphasis.any())
            continue;
        // Attribute runs can split where the emphasis does not change, so touching runs with equal
        // emphasis are joined: bold at 0 to 3 and bold at 3 to 5 become one run of length 5. A
        // plain run between them keeps them apart.
        if (!result.empty() && result.back().range.end() == run.range.location && result.back().emphasis == emphasis)
            result.back().range.length += run.range.length;
        else
            result.push_back({run.range, emphasis});
    }
    return result;
}

QString openingTags(const Emphasis &emphasis)
{
    QString tags;
    if (emphasis.underline)
        tags += QStringLiteral("<u>");
    if (emphasis.bold)
        tags += QStringLiteral("<b>");
    if (emphasis.italic)
        tags += QStringLiteral("<i>");
    return tags;
}

// Must mirror openingTags for the tags to nest: bold italic opens as b, i and closes as i, b.
QString closingTags(const Emphasis &emphasis)
{
    QString tags;
    if (emphasis.italic)
        tags += QStringLiteral("</i>");
    if (emphasis.bold)
        tags += QStringLiteral("</b>");
    if (emphasis.underline)
        tags += QStringLiteral("</u>");
    return tags;
}

std::vector<EmphasisRun> within(const std::vector<EmphasisRun> &runs, TextRange range)
{
    std::vector<EmphasisRun> result;
    for (const EmphasisRun &run : runs) {
        const qsizetype start = std::max(run.range.location, range.location);
        const qsizetype end = std::min(run.range.end(), range.end());
        // Runs that merely touch the range are dropped. A run at 2 to 7 cut to a range starting at
        // 4 and ending at 14 gives location 0, length 3.
        if (end > start)
            result.push_back({TextRange{start - range.location, end - start}, run.emphasis});
    }
    return result;
}

EmphasisedText trimmed(const QString &text, const std::vector<EmphasisRun> &runs)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).isSpace())
        ++first;
    while (last > first && text.at(last - 1).isSpace())
        --last;
    if (first == 0 && last == text.size())
        return EmphasisedText{text, runs};
    // Text of white space alone ends with first equal to last, which gives an empty text and no
    // runs.
    return EmphasisedText{text.mid(first, last - first), within(runs, TextRange{first, last - first})};
}

} // namespace TextEmphasis
