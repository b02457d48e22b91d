/*
 * Walks an item's sibling chain for the children a caller's filter accepts, and finds a row's text
 * by the item's dynamic type.
 */
#include "Kit/Outline/ScriptOutlineRows.h"

#include "Model/Act.h"
#include "Model/BaseItem.h"
#include "Model/Scene.h"

namespace ScriptOutlineRows {

std::vector<BaseItem *> listedChildren(const BaseItem &parent, const std::function<bool(BaseItem *)> &listed)
{
    std::vector<BaseItem *> children;
    // The filter is called once for each direct child; grandchildren are not visited.
    for (BaseItem *child = parent.firstChild(); child; child = child->next()) {
        if (listed(child))
            children.push_back(child);
    }
    return children;
}

std::optional<QString> actOrSceneText(const BaseItem &item)
{
    if (const auto *act = dynamic_cast<const Act *>(&item))
        return act->outlineText();
    if (const auto *scene = dynamic_cast<const Scene *>(&item))
        return scene->outlineText();
    return std::nullopt;
}

} // namespace ScriptOutlineRows
