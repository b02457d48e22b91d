#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class BaseItem;

// What the outlines of a script's acts and scenes (the book outline of the scene chooser, the navigators
// of the Organize pages) share about their rows.
namespace ScriptOutlineRows {

// The children of `parent` that `listed` accepts, in sibling order.
std::vector<BaseItem *> listedChildren(const BaseItem &parent, const std::function<bool(BaseItem *)> &listed);
// The row text of an act or a scene: its outline text; none for any other item.
std::optional<QString> actOrSceneText(const BaseItem &item);

} // namespace ScriptOutlineRows
