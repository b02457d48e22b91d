// Traits editing: the style of new text, of the selected text and of every paragraph of one kind.
#include "Editor/EditorController.h"

#include "Editor/NotchKind.h"
#include "Editor/TraitsDifferenceText.h"
#include "Layout/TraitsApplication.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Model/Root.h"
#include "Selection/Selection.h"
#include "Selection/SelectionTraits.h"

void EditorController::updateTraitsFromTemplate(const BaseItem &item)
{
    currentTraits = preferredTraits(item);
}

// Worked out afresh from the start item rather than taken from currentTraits, which may hold a
// style chosen for text not yet typed.
Traits EditorController::defaultTraits() const
{
    const BaseItem *start = selection().startItem();
    return start ? preferredTraits(*start) : Traits::makeDefault();
}

void EditorController::set(const Traits &traits, bool force, bool applyToAll)
{
    if (!editable())
        return;
    Selection &current = selection();
    bool applied = false;
    if (applyToAll) {
        // The notch is set before the change, so that it separates the earlier edits from this
        // one.
        addNotch(NotchKind::structural);
        const BaseItem *start = current.startItem();
        // Without a start item or with an empty template name nothing is applied to the tree;
        // applied stays false and the traits go to the selection instead.
        if (start && !start->templateItem().isEmpty()) {
            LayoutTraits::applyToMany(traits, rootItem(), start->templateItem());
            applied = true;
        }
    } else if (current.exists() && !current.collapsed()) {
        addNotch(NotchKind::insert);
    }
    // Only what differs from the present traits is written, so that a caret rewrites no characters.
    if (!applied && current.exists())
        SelectionTraits::apply(traits, current, currentTraits, force);
    // Replaced only after the apply above, which needs the old value to find what differs. Set
    // earlier, the two would be equal.
    currentTraits = traits;
    forEachDelegate([](EditorDelegate &delegate) { delegate.traitsChanged(); });
}

void EditorController::set(const Traits &traits, SelectionTraits::CharacterStyle biu, bool on)
{
    if (!editable())
        return;
    Selection &current = selection();
    // With a caret no text is touched: the traits are only remembered below, and the delegates are
    // told.
    if (current.exists() && !current.collapsed()) {
        addNotch(NotchKind::insert);
        SelectionTraits::apply(current, biu, on);
    }
    currentTraits = traits;
    forEachDelegate([](EditorDelegate &delegate) { delegate.traitsChanged(); });
}

// A difference in font and color gives "Differences in: Font Color " with the trailing blank; no
// difference leaves the bare label.
QString description(const TraitsDifference &difference)
{
    QString text = QStringLiteral("Differences in: ");
    const std::pair<bool, const char *> parts[] = {
        {difference.underlined, "Underlined "}, {difference.font, "Font "},
        {difference.alignment, "Alignment "},   {difference.spacing, "Spacing "},
        {difference.color, "Color "},           {difference.spaceBefore, "SpaceBefore "},
        {difference.spaceAfter, "SpaceAfter "},
    };
    for (const auto &[differs, label] : parts)
        if (differs)
            text += QLatin1String(label);
    return text;
}
