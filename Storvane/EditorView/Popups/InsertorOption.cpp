/*
 * Turns the template's items into the insertor's list and guesses which entry the writer wants
 * next. The guess is made in layers: first from the paragraph's kind and surroundings, then from
 * the template's own follow-up item, and last the first entry. The result also tells the caller
 * whether a new paragraph is needed or the present one can be used.
 */
#include "InsertorOption.h"

#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Selection/Selection.h"
#include "Services/Localization.h"
#include "Templates/TemplateItem.h"

QString InsertorOption::description() const
{
    return title + QStringLiteral(" : ") + caseName(type);
}

namespace Insertor {

QString helpKey(const QString &name)
{
    QString key = QStringLiteral("insertor_help_") + name;
    key.replace(QLatin1Char(' '), QLatin1Char('_'));
    return key.toUpper();
}

std::optional<int> first(ItemType type, const std::vector<InsertorOption> &options)
{
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i].type == type)
            return int(i);
    }
    return std::nullopt;
}

namespace {

// The kind the paragraph at the caret most likely is followed by; none when nothing stands out.
std::optional<int> preselection(const BaseItem &item, CaretPosition position, const std::vector<InsertorOption> &options)
{
    // Each index is empty when the template offers no such kind, so a rule below can still end
    // without a preselection.
    const std::optional<int> general = first(ItemType::general, options);
    const std::optional<int> persona = first(ItemType::persona, options);
    const std::optional<int> dialogue = first(ItemType::dialog, options);
    const std::optional<int> title = first(ItemType::title, options);
    const ItemType type = item.type();
    if (type == ItemType::figure)
        return std::nullopt;
    // Dual dialogue is tested before the plain dialogue block, so its rules win. Only a caret
    // before a paragraph with no predecessor avoids dialogue: there a persona gives general, and
    // another kind gives persona.
    if (item.insideDualStatement()) {
        if (position != CaretPosition::before)
            return dialogue;
        if (item.previous())
            return dialogue;
        return type == ItemType::persona ? general : persona;
    }
    if (item.insideTitlePage())
        return title;
    if (item.insideStatement()) {
        switch (type) {
        case ItemType::persona: return dialogue;
        case ItemType::dialog: return persona;
        case ItemType::parenthetical: return dialogue;
        default: return std::nullopt;
        }
    }
    if (type == ItemType::intExt || type == ItemType::general)
        return general;
    return std::nullopt;
}

} // namespace

InsertorOptions optionsFor(const QList<std::shared_ptr<TemplateItem>> &templateItems, const BaseItem &item,
                           CaretPosition position)
{
    InsertorOptions result;
    for (const std::shared_ptr<TemplateItem> &templateItem : templateItems) {
        if (!templateItem || templateItem->hidden)
            continue;
        // Items that extend an unknown kind are dropped here, so indices count the options kept
        // and not the template's items.
        const std::optional<ItemType> kind = itemTypeFromRawValue(templateItem->extends);
        if (!kind || *kind == ItemType::act)
            continue;
        InsertorOption option;
        option.shortcut = templateItem->shortcut;
        option.title = templateItem->name;
        option.detail = locDirectly(helpKey(templateItem->name));
        option.type = *kind;
        option.templateName = templateItem->name;
        result.options.push_back(option);
    }

    result.preselected = preselection(item, position, result.options);
    if (position != CaretPosition::before && item.context()) {
        const std::shared_ptr<TemplateItem> own = templateItemObject(item);
        if (own && own->followedBy) {
            // Without a break the last option of that name wins. If the kind suggested index 2 and
            // the follow-up item is option 5, the result is 5; a hidden follow-up is not in the
            // list and leaves 2.
            for (std::size_t i = 0; i < result.options.size(); ++i) {
                if (result.options[i].templateName == *own->followedBy)
                    result.preselected = int(i);
            }
        }
    }
    if (!result.preselected && !result.options.empty())
        result.preselected = 0;
    // An empty paragraph that is no figure is reused as it stands; a figure always gets a new
    // paragraph.
    result.insertFirst = item.type() == ItemType::figure || !item.isEmpty();
    return result;
}

} // namespace Insertor
