// Traits editing: the style of new text, of the selected text and of every paragraph of one kind.
#include "Editor/EditorTraits.h"

#include "Editor/EditorController.h"

#include "Editor/NotchKind.h"
#include "Editor/TraitsDifferenceText.h"
#include "Layout/TraitsApplication.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Model/Root.h"
#include "Selection/Selection.h"
#include "Selection/SelectionTraits.h"

void EditorTraits::updateTraitsFromTemplate(const BaseItem &item)
{
    // Unlike restore(), this tells no delegate that the traits changed.
    m_context.controller.currentTraits = preferredTraits(item);
}

Traits EditorTraits::defaultTraits() const
{
    const BaseItem *start = m_context.selection.startItem();
    // With no selection there is no template item to ask, so the built-in default stands in.
    return start ? preferredTraits(*start) : Traits::makeDefault();
}

void EditorTraits::set(const Traits &traits, bool force, bool applyToAll)
{
    if (!m_context.controller.editable())
        return;
    Selection &current = m_context.selection;
    bool applied = false;
    if (applyToAll) {
        m_context.controller.addNotch(NotchKind::structural);
        const BaseItem *start = current.startItem();
        // Without a start item or a template item, `applied` stays false and the call falls
        // through to styling just the selection, if there is one.
        if (start && !start->templateItem().isEmpty()) {
            LayoutTraits::applyToMany(traits, m_context.controller.rootItem(), start->templateItem());
            applied = true;
        }
    } else if (current.exists() && !current.collapsed()) {
        m_context.controller.addNotch(NotchKind::insert);
    }
    // Only what differs from the present traits is written, so that a caret rewrites no characters.
    if (!applied && current.exists())
        SelectionTraits::apply(traits, current, m_context.controller.currentTraits, force);
    // Must follow the apply step, which compares against the current traits: were centred traits
    // stored first, a left-aligned selection would show no difference and stay left-aligned unless
    // forced.
    restore(traits);
}

void EditorTraits::set(const Traits &traits, SelectionTraits::CharacterStyle biu, bool on)
{
    if (!m_context.controller.editable())
        return;
    Selection &current = m_context.selection;
    // At a caret only the current traits change; EditorTyping hands those to the next text it
    // inserts.
    if (current.exists() && !current.collapsed()) {
        m_context.controller.addNotch(NotchKind::insert);
        // Only the one style is passed on, not `traits`, so the selection's other differences are
        // left alone.
        SelectionTraits::apply(current, biu, on);
    }
    restore(traits);
}

void EditorTraits::restore(const Traits &traits)
{
    // Stored before the delegates are called, so one that reads the current traits in
    // traitsChanged() sees the new ones.
    m_context.controller.currentTraits = traits;
    m_context.controller.delegates().forEachDelegate([](EditorDelegate &delegate) { delegate.traitsChanged(); });
}

QString description(const TraitsDifference &difference)
{
    QString text = QStringLiteral("Differences in: ");
    const std::pair<bool, const char *> parts[] = {
        {difference.underlined, "Underlined "}, {difference.font, "Font "},
        {difference.alignment, "Alignment "},   {difference.spacing, "Spacing "},
        {difference.color, "Color "},           {difference.spaceBefore, "SpaceBefore "},
        {difference.spaceAfter, "SpaceAfter "},
    };
    // Labels carry their own trailing space and follow the table's order: font and color give
    // "Differences in: Font Color ", no difference just the heading.
    for (const auto &[differs, label] : parts)
        if (differs)
            text += QLatin1String(label);
    return text;
}
