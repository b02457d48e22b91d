/*
 * Reads the style of a text selection into one Traits value and writes traits or a single
 * character style back over it. Reading starts from the preferred traits of the start item and
 * refines them with the attributes of the text runs. Writing goes range by range through
 * Selection::eachSelectedRange(): each range is changed in a mutable copy of the item's text,
 * which is then set on the item. Paragraph values such as alignment and spacing belong to whole
 * items and are handled apart from the runs.
 */
#include "Selection/SelectionTraits.h"

#include "Selection/Selection.h"

#include "Model/BaseItem.h"
#include "Layout/TraitsApplication.h"
#include "Model/ItemFactory.h"
#include "Model/Text.h"
#include "Services/StringUtilities.h"

#include "Text/AttributedString.h"
#include "Text/TextUnits.h"
#include "Templates/Traits.h"

namespace {

// Attributes that a run lacks leave the traits as they are, so with several calls in a row the
// last run that has a value wins.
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

namespace SelectionTraits {

Traits forSelection(const Selection &selection)
{
    BaseItem *start = selection.startItem();
    if (!start)
        return Traits::makeDefault();
    const Traits base = preferredTraits(*start);
    Traits traits = base;
    if (selection.collapsed()) {
        if (const std::optional<AttributedString> text = start->attributedString()) {
            // Runs are measured in UTF-16 units, so the caret's offset is converted before it is
            // compared with them.
            const qsizetype caret = TextUnits::utf16Offset(text->string(), selection.startOffset());
            const QList<AttributedString::Run> runs = text->runs();
            // From the last run to the first: at a boundary the run before the caret is visited last.
            for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
                // Both ends count as inside. With runs over 0 to 5 and 5 to 9, a caret at 5
                // matches both: the second is taken first, then the first overrides it. A colour
                // that only the second has remains.
                if (caret < run->range.location || caret > run->range.end())
                    continue;
                takeCharacterStyle(traits, run->attributes);
                if (run->attributes.underlineStyle)
                    traits.underlined = true;
            }
        }
    } else {
        // The three flags start as true and a run can only clear them, which makes each one mean
        // "all runs have it". Colour and font start from fixed values that stay when no run has
        // its own.
        traits.bold = true;
        traits.italic = true;
        traits.underlined = true;
        traits.color = QColor(0, 0, 0);
        traits.font = Font::systemFont(10);
        selection.eachSelectedRange([&traits](BaseItem &, const AttributedString &text, TextRange range) {
            for (const AttributedString::Run &run : text.runs()) {
                const qsizetype lower = std::max(run.range.location, range.location);
                const qsizetype upper = std::min(run.range.end(), range.end());
                // Skips runs that do not overlap the range. For the range 3 to 8, a run over 0 to
                // 5 overlaps from 3 to 5, while one starting at 8 gives 8 and 8 and is skipped. An
                // empty range overlaps nothing, so the run containing its position is accepted
                // instead.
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
                    // A run without a font counts as neither bold nor italic, while the font found
                    // so far is kept.
                    traits.bold = false;
                    traits.italic = false;
                }
            }
        });
    }
    traits.uppercased = base.uppercased;
    // Taken from the start item even when the range covers several paragraphs with different
    // values.
    traits.alignment = int(start->alignment());
    traits.spacing = int(start->spacing());
    traits.spaceBefore = start->spaceBefore();
    traits.spaceAfter = start->spaceAfter();
    traits.left = start->left();
    traits.right = start->right();
    return traits;
}

void apply(const Traits &traits, const Selection &selection, const Traits &other, bool force)
{
    BaseItem *start = selection.startItem();
    if (!start)
        return;
    const TraitsDifference difference = TraitsDifference::between(traits, other, force);
    // The start item is entered up front, so that a caret, which has no selected range, still gets
    // its space before and after.
    std::vector<BaseItem *> touched{start};
    if (!selection.collapsed()) {
        selection.eachSelectedRange([&](BaseItem &item, const AttributedString &text, TextRange range) {
            MutableAttributedString changed(text);
            // Tested before the general font case: setting the whole font would give every run the
            // same face, while here each run changes only its size. A run without a font gets the
            // system font in the new size.
            if (difference.onlyFontSize) {
                changed.modifyAttributes(range, [&traits](TextAttributes &attributes) {
                    Font font = attributes.font.value_or(Font::systemFont(traits.font.pointSize));
                    font.pointSize = traits.font.pointSize;
                    attributes.font = font;
                });
            } else if (difference.font) {
                changed.setFont(traits.font, range);
            }
            if (difference.underlined)
                changed.modifyAttributes(range, [&traits](TextAttributes &attributes) {
                    StringUtilities::setUnderline(traits.underlined, attributes);
                });
            if (difference.color)
                changed.setForegroundColor(traits.color, range);
            item.text()->setAttributedString(changed);
            // Keeps the list free of repeats; the start item is usually met again here.
            if (std::find(touched.begin(), touched.end(), &item) == touched.end())
                touched.push_back(&item);
        });
    }
    for (BaseItem *item : touched) {
        if (difference.spaceBefore)
            item->setSpaceBefore(traits.spaceBefore);
        if (difference.spaceAfter)
            item->setSpaceAfter(traits.spaceAfter);
    }
    if (!difference.alignment && !difference.spacing)
        return;
    // Walks the items again instead of using the touched ones, because eachSelectedRange() passes
    // over items without a proxy or without text, and these take alignment and spacing too.
    selection.walk(WalkOptions{.includeCollapsed = true}, [&](BaseItem &item) {
        if (difference.alignment) {
            item.setAlignment(traits.alignment);
            LayoutTraits::apply(item.text());
        }
        if (difference.spacing) {
            item.setSpacing(traits.spacing);
            LayoutTraits::apply(item.text());
        }
    });
}

void apply(const Selection &selection, CharacterStyle style, bool on)
{
    if (!selection.exists() || selection.collapsed())
        return;
    selection.eachSelectedRange([&](BaseItem &item, const AttributedString &text, TextRange range) {
        MutableAttributedString changed(text);
        changed.modifyAttributes(range, [style, on](TextAttributes &attributes) {
            // Underline is an attribute of its own and not part of the font, so this branch leaves
            // the run's font alone.
            if (style == CharacterStyle::underline) {
                StringUtilities::setUnderline(on, attributes);
                return;
            }
            // Changes one flag of the run's own font, so switching bold on keeps italic, face and
            // size. A run without a font starts from the 12 point system font.
            Font font = attributes.font.value_or(Font::systemFont(12));
            (style == CharacterStyle::bold ? font.bold : font.italic) = on;
            attributes.font = font;
        });
        item.text()->setAttributedString(changed);
    });
}

} // namespace SelectionTraits
