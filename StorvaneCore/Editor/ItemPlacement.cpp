/*
 * Turns the caret into a place beside an item, links a new item in there and settles the tree.
 * at() can already change the tree by splitting the caret's item; put() then links beside the
 * reference it answered. Neither repairs anything, which is left to repairUntilStable().
 */
#include "Editor/ItemPlacement.h"

#include "Model/BaseItem.h"
#include "Text/AttributedString.h"
#include "Selection/Selection.h"
#include "Services/Log.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "Tree/ItemSplitting.h"

#include "Text/TextUnits.h"

namespace ItemPlacement {

namespace {

// Each repair pass settles at least one shape; a tree that still changes after this many is logged.
constexpr int maximumRepairPasses = 64;

} // namespace

qsizetype prefixLength(const BaseItem &item)
{
    return TextUnits::characterCount(item.staticPrefix());
}

Place at(Selection &selection, const std::optional<QString> &splitRevisionId)
{
    BaseItem &caretItem = *selection.startItem();
    if (selection.atEnd())
        return {&caretItem, false};
    // With no text after the prefix the caret can be at both ends; the end test above wins, so the
    // new item goes after.
    if (selection.startOffset() == prefixLength(caretItem))
        return {&caretItem, true};
    if (caretItem.breakable() && caretItem.attributedString())
        ItemSplitting::splitAt(caretItem, selection.startOffset(), splitRevisionId);
    // After a split this is the head, so the new item lands between head and tail.
    return {&caretItem, false};
}

void put(BaseItem &item, const Place &place)
{
    if (place.before)
        place.reference->prependSibling(item);
    else
        place.reference->appendSibling(item);
}

std::optional<QString> knownTemplateItem(const Template *documentTemplate, const std::optional<QString> &name)
{
    if (!name || !documentTemplate)
        return std::nullopt;
    for (const std::shared_ptr<TemplateItem> &item : documentTemplate->items) {
        // Null entries are skipped, and the comparison is case-sensitive.
        if (item && item->name == *name)
            return name;
    }
    return std::nullopt;
}

void repairUntilStable(BaseItem &root)
{
    for (int pass = 0; pass < maximumRepairPasses; ++pass) {
        if (!root.repair())
            return;
    }
    // Also reached when the 64th pass made the last change, as no further pass confirms it.
    logw(DebugRealm::important, QStringLiteral("The item tree still changed after %1 repair passes").arg(maximumRepairPasses));
}

} // namespace ItemPlacement
