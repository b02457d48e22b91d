#pragma once

#include "Model/DocumentServices.h"

#include <QString>

class AttributedString;
class BaseItem;
class TemplateItem;
class Text;
struct Traits;

// Which parts of two traits differ; it decides what the traits operations write.
struct TraitsDifference
{
    bool underlined = false;
    bool font = false;
    bool onlyFontSize = false; // same family and face, another point size
    bool alignment = false;
    bool spacing = false;
    bool color = false;
    bool spaceBefore = false;
    bool spaceAfter = false;

    // The parts in which `traits` differs from `other`; with `force`, every part.
    static TraitsDifference between(const Traits &traits, const Traits &other, bool force);
};

// Traits applied to the items and texts of a document, and written back into template items.
// Alignment and line-spacing indices outside 0 to 3 (a damaged document) count as 0 in every table.
namespace LayoutTraits {

// The default indents, spacing and alignment of an item at its place: indents by kind and dual-dialogue
// column (paper width from the revision's geometry, 500 without), replaced by the indents of its
// template item outside a dual dialogue; spacing and alignment from the template item, 0 without one.
// The template item is the first whose name or kind is the item's template item name, else the first
// that styles the item's kind.
ItemGeometry defaults(const BaseItem &item);
// Sets the item's indents, spacing and alignment to its defaults.
void applyDefaultGeometry(BaseItem &item);
// Sets the item's spacing, alignment and line spacing from the traits (not its indents, not the text).
void applyGeometry(const Traits &traits, BaseItem &item);
// Puts the paragraph style of the text's parent item (alignment and line spacing: 0, 2, 5 or 10 points)
// over the whole text, replacing any earlier one. Nothing for no text, a text without parent item or an
// empty text.
void apply(Text *text);
// The string with the paragraph style of an item of this alignment and line-spacing index over the whole
// of it, as apply(Text *) puts it; an empty string comes back unchanged.
AttributedString withParagraphStyle(const AttributedString &string, qint64 alignment, qint64 spacing);
// Applies the traits to a whole item: font, underline and colour over its text, spacing, alignment and
// line spacing, each only where the traits differ from `other` (all with `force`).
void apply(const Traits &traits, BaseItem &item, const Traits &other, bool force);
// Applies the traits to every item of the subtree of `root` (root included, pre-order) whose template
// item is `templateItemName`: font, underline, colour, spacing, alignment, line spacing, and the indents
// that are not 0, except in a dual dialogue, whose items keep their column's. Items without text are
// skipped.
void applyToMany(const Traits &traits, BaseItem &root, const QString &templateItemName);
// Writes the traits and the item's indents (points to inches), spacing and line spacing into the
// template item and clears its cached traits. Upper case is not written.
void to(const Traits &traits, TemplateItem &templateItem, const BaseItem &item);

} // namespace LayoutTraits
