/*
 * Carries formatting between traits, the items and texts of a document, and template items. A
 * default geometry starts from fixed indents per kind and dual-dialogue column, over which the
 * matching template item's values are laid. When traits are applied, font, underline and colour go
 * into the text's string, spacing and alignment onto the item. A text's paragraph style is rebuilt
 * from its item's alignment and line spacing, so the item has to be set first.
 */
#include "Layout/TraitsApplication.h"

#include "Model/BaseItem.h"
#include "Model/Geometry.h"
#include "Model/ItemType.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/StringUtilities.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "Templates/Traits.h"
#include "Text/AttributedString.h"

#include <array>
#include <memory>

namespace {

// Template items keep indents in inches, items keep them in points: 1.5 inches is 108 points.
constexpr double pointsPerInch = 72;
constexpr double paperWidthWithoutGeometry = 500;

// Keeps an index such as -1 or 7 from reading outside a four-entry table. The sign is tested
// before the cast, which would make a negative number huge.
std::size_t tableIndex(qint64 index)
{
    return index >= 0 && index <= 3 ? std::size_t(index) : 0;
}

double paperWidth(const BaseItem &item)
{
    const Revision *revision = item.revision();
    const Geometry *geometry = revision ? revision->geometry() : nullptr;
    return geometry ? double(geometry->paperWidth()) : paperWidthWithoutGeometry;
}

// The indents of the kind in the first or second column of a dual dialogue, or outside one.
std::pair<double, double> indentsByKind(const BaseItem &item)
{
    const double width = paperWidth(item);
    const bool column0 = item.inside(0);
    const bool column1 = item.inside(1);
    switch (item.type()) {
    case ItemType::dialog:
        // The right indent follows the paper width so that the first column ends 315 points from
        // the left edge: at width 612 it is 297. The second column starts at 333, which leaves 18
        // points between them.
        if (column0)
            return {108, width - 315};
        if (column1)
            return {333, 72};
        return {180, 180};
    case ItemType::parenthetical:
        if (column0)
            return {126, 315};
        if (column1)
            return {360, 72};
        return {216, 72};
    case ItemType::persona:
        if (column0)
            return {189, width - 315};
        if (column1)
            return {403.2, width - 540};
        return {252, 72};
    default:
        return {108, 108};
    }
}

// Two passes in template order, so a match on the item's template item name anywhere in the list
// beats a match on its kind. Callers must expect null.
std::shared_ptr<TemplateItem> styleOf(const BaseItem &item)
{
    if (!item.context())
        return nullptr;
    const Template &documentTemplate = ::documentTemplate(*item.context());
    const QString name = item.templateItem();
    for (const std::shared_ptr<TemplateItem> &templateItem : documentTemplate.items) {
        if (templateItem->name == name || templateItem->extends == name)
            return templateItem;
    }
    const QString kind = entityName(item.type()).value_or(QString());
    for (const std::shared_ptr<TemplateItem> &templateItem : documentTemplate.items) {
        if (templateItem->extends == kind)
            return templateItem;
    }
    return nullptr;
}

// Each flagged part covers the whole text. onlyFontSize is not read here, so the font flag alone
// decides whether a font is written.
void setCharacterStyle(const Traits &traits, const TraitsDifference &difference, MutableAttributedString &text)
{
    if (difference.font)
        text.setFont(traits.font, text.wholeRange());
    if (difference.underlined)
        StringUtilities::applyUnderline(traits.underlined, text);
    if (difference.color)
        text.setForegroundColor(traits.color, text.wholeRange());
}

} // namespace

TraitsDifference TraitsDifference::between(const Traits &traits, const Traits &other, bool force)
{
    TraitsDifference difference;
    if (force) {
        difference.underlined = difference.font = difference.onlyFontSize = difference.alignment = true;
        difference.spacing = difference.color = difference.spaceBefore = difference.spaceAfter = true;
        return difference;
    }
    difference.underlined = traits.underlined != other.underlined;
    difference.font = traits.font != other.font;
    // Same family and face at 14 instead of 12 points gives true; if the family changes as well,
    // false.
    difference.onlyFontSize = traits.font.family == other.font.family && traits.font.bold == other.font.bold &&
                              traits.font.italic == other.font.italic &&
                              traits.font.pointSize != other.font.pointSize;
    difference.alignment = traits.alignment != other.alignment;
    difference.spacing = traits.spacing != other.spacing;
    difference.color = traits.color != other.color;
    difference.spaceBefore = traits.spaceBefore != other.spaceBefore;
    difference.spaceAfter = traits.spaceAfter != other.spaceAfter;
    return difference;
}

namespace LayoutTraits {

ItemGeometry defaults(const BaseItem &item)
{
    ItemGeometry geometry;
    std::tie(geometry.left, geometry.right) = indentsByKind(item);
    const std::shared_ptr<TemplateItem> templateItem = styleOf(item);
    if (!templateItem)
        return geometry;
    // A value set in the template item wins, even 0, and an unset one leaves the kind's indent:
    // for a dialog, 1.5 inches gives 108 points and no value keeps 180.
    if (!item.insideDualStatement()) {
        if (templateItem->left)
            geometry.left = double(*templateItem->left) * pointsPerInch;
        if (templateItem->right)
            geometry.right = double(*templateItem->right) * pointsPerInch;
    }
    geometry.spaceBefore = templateItem->spaceBefore;
    geometry.spaceAfter = templateItem->spaceAfter;
    geometry.alignment = Traits::alignmentIndex(templateItem->alignment.value_or(QString()));
    return geometry;
}

void applyDefaultGeometry(BaseItem &item)
{
    const ItemGeometry geometry = defaults(item);
    item.setLeft(geometry.left);
    item.setRight(geometry.right);
    item.setSpaceBefore(geometry.spaceBefore);
    item.setSpaceAfter(geometry.spaceAfter);
    item.setAlignment(geometry.alignment);
}

void applyGeometry(const Traits &traits, BaseItem &item)
{
    item.setSpaceBefore(traits.spaceBefore);
    item.setSpaceAfter(traits.spaceAfter);
    item.setAlignment(traits.alignment);
    item.setSpacing(traits.spacing);
}

void apply(Text *text)
{
    if (!text)
        return;
    const BaseItem *item = text->parent();
    const AttributedString *attributed = text->storedAttributedString();
    if (!item || !attributed || attributed->isEmpty())
        return;
    // Alignment and line spacing are read from the item at this moment, so callers store new
    // values there first.
    text->setAttributedString(withParagraphStyle(*attributed, item->alignment(), item->spacing()));
}

AttributedString withParagraphStyle(const AttributedString &string, qint64 alignment, qint64 spacing)
{
    static constexpr std::array<TextAlignment, 4> alignments{TextAlignment::Left, TextAlignment::Center,
                                                             TextAlignment::Right, TextAlignment::Justified};
    static constexpr std::array<double, 4> lineSpacings{0, 2, 5, 10};
    if (string.isEmpty())
        return string;
    // A fresh style is filled from both tables, so nothing of an earlier one carries over:
    // alignment 1 with spacing 3 gives centred text with 10 points of line spacing.
    ParagraphStyle style;
    style.alignment = alignments[tableIndex(alignment)];
    style.lineSpacing = lineSpacings[tableIndex(spacing)];
    MutableAttributedString copy = string;
    copy.setParagraphStyle(style, copy.wholeRange());
    return AttributedString(copy);
}

void apply(const Traits &traits, BaseItem &item, const Traits &other, bool force)
{
    const TraitsDifference difference = TraitsDifference::between(traits, other, force);
    Text *text = item.text();
    if (text) {
        // A text without a string gets no character formatting, but the item's own values below
        // are still written.
        if (const std::optional<AttributedString> attributed = text->attributedString()) {
            MutableAttributedString copy = *attributed;
            setCharacterStyle(traits, difference, copy);
            text->setAttributedString(AttributedString(copy));
        }
    }
    if (difference.spaceBefore)
        item.setSpaceBefore(traits.spaceBefore);
    if (difference.spaceAfter)
        item.setSpaceAfter(traits.spaceAfter);
    if (difference.alignment) {
        item.setAlignment(traits.alignment);
        apply(text);
    }
    // When alignment and spacing both change, the pass above still used the old line spacing; this
    // one rereads both values from the item and brings in the new one.
    if (difference.spacing) {
        item.setSpacing(traits.spacing);
        apply(text);
    }
}

void applyToMany(const Traits &traits, BaseItem &root, const QString &templateItemName)
{
    // An item that does not match is passed over, yet its children are still visited below.
    if (Text *text = root.text(); text && root.templateItem() == templateItemName) {
        MutableAttributedString copy = text->attributedString().value_or(AttributedString());
        // Nothing is compared with earlier traits: the three character flags are set by hand, so a
        // matching item's text is overwritten in full.
        TraitsDifference all;
        all.font = all.underlined = all.color = true;
        setCharacterStyle(traits, all, copy);
        root.setSpaceBefore(traits.spaceBefore);
        root.setSpaceAfter(traits.spaceAfter);
        // The kind's indents are those of a paragraph across the page; in a dual dialogue the column sets
        // them, and taking the kind's would stack both speeches on one another.
        if (!root.insideDualStatement()) {
            // An indent of 0 counts as not given and leaves the item's present one in place.
            if (traits.left != 0)
                root.setLeft(traits.left);
            if (traits.right != 0)
                root.setRight(traits.right);
        }
        // Stored before apply() runs, because that works from the text's stored string; storing
        // this copy later would undo the paragraph style.
        text->setAttributedString(AttributedString(copy));
        root.setAlignment(traits.alignment);
        apply(text);
        root.setSpacing(traits.spacing);
        apply(text);
    }
    for (BaseItem *child = root.firstChild(); child; child = child->next())
        applyToMany(traits, *child, templateItemName);
}

void to(const Traits &traits, TemplateItem &templateItem, const BaseItem &item)
{
    templateItem.cachedTraits.reset();
    templateItem.alignment = Traits::alignmentName(int(tableIndex(traits.alignment)));
    templateItem.font = traits.font.family.isEmpty() ? std::nullopt : std::optional<QString>(traits.font.family);
    // Emptied first, so that a style switched off in the traits disappears and repeated calls add
    // no duplicates.
    templateItem.styles.clear();
    if (traits.bold)
        templateItem.styles.append(QStringLiteral("bold"));
    if (traits.italic)
        templateItem.styles.append(QStringLiteral("italic"));
    if (traits.underlined)
        templateItem.styles.append(QStringLiteral("underlined"));
    // Indents and spacing come from the item, while alignment, font and colour come from the
    // traits, so the item must already hold what is to be saved. Reverses the conversion in
    // defaults(): 108 points become 1.5 inches.
    templateItem.left = float(item.left() / pointsPerInch);
    templateItem.right = float(item.right() / pointsPerInch);
    templateItem.spaceBefore = float(item.spaceBefore());
    templateItem.spaceAfter = float(item.spaceAfter());
    templateItem.spacing = item.spacing();
    templateItem.fontSize = float(traits.font.pointSize);
    templateItem.color = traits.color;
}

} // namespace LayoutTraits
