#include "Selection/Selection.h"

#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"

#include "Text/AttributedString.h"
#include "Text/TextUnits.h"
#include "Templates/Traits.h"

namespace {

void takeCharacterStyle(Traits &traits, const TextAttributes &attributes)
{
    if (attributes.foregroundColor)
        traits.color = *attributes.foregroundColor;
    if (attributes.font) {
        traits.font = *attributes.font;
        traits.bold = attributes.font->bold;
        traits.italic = attributes.font->italic;
    }
}

} // namespace

Traits traitsForSelection(const Selection &selection)
{
    BaseItem *start = selection.startItem();
    if (!start)
        return Traits::makeDefault();
    const Traits base = preferredTraits(*start);
    Traits traits = base;
    if (selection.collapsed()) {
        if (const std::optional<AttributedString> text = start->attributedString()) {
            const qsizetype caret = TextUnits::utf16Offset(text->string(), selection.startOffset());
            const QList<AttributedString::Run> runs = text->runs();
            // From the last run to the first: at a boundary the run before the caret is visited last.
            for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
                if (caret < run->range.location || caret > run->range.end())
                    continue;
                takeCharacterStyle(traits, run->attributes);
                if (run->attributes.underlineStyle)
                    traits.underlined = true;
            }
        }
    } else {
        traits.bold = true;
        traits.italic = true;
        traits.underlined = true;
        traits.color = QColor(0, 0, 0);
        traits.font = Font::systemFont(10);
        selection.eachSelectedRange([&traits](BaseItem &, const AttributedString &text, TextRange range) {
            for (const AttributedString::Run &run : text.runs()) {
                const qsizetype lower = std::max(run.range.location, range.location);
                const qsizetype upper = std::min(run.range.end(), range.end());
                if (lower >= upper && !(range.length == 0 && run.range.contains(range.location)))
                    continue;
                if (!run.attributes.underlineStyle)
                    traits.underlined = false;
                if (run.attributes.foregroundColor)
                    traits.color = *run.attributes.foregroundColor;
                if (run.attributes.font) {
                    traits.font = *run.attributes.font;
                    if (!run.attributes.font->bold)
                        traits.bold = false;
                    if (!run.attributes.font->italic)
                        traits.italic = false;
                } else {
                    traits.bold = false;
                    traits.italic = false;
                }
            }
        });
    }
    traits.uppercased = base.uppercased;
    traits.alignment = int(start->alignment());
    traits.spacing = int(start->spacing());
    traits.spaceBefore = start->spaceBefore();
    traits.spaceAfter = start->spaceAfter();
    traits.left = start->left();
    traits.right = start->right();
    return traits;
}
