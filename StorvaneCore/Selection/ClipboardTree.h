#pragma once

#include "Tree/SerializedItem.h"

#include <functional>
#include <optional>
#include <vector>

class BaseItem;
class Selection;

// A last-in, first-out list of items: the copy command pushes the items of the selection's range, each
// after its descendants, and the serialiser takes them from the end.
struct Stack
{
    std::vector<BaseItem *> values;

    void push(BaseItem *item) { values.push_back(item); }
};

// Reads the picture of an image item by its asset file name.
using CopiedImageReader = std::function<std::optional<QImage>(const BaseItem &imageItem)>;

namespace ClipboardTree {

// The items of a range selection in post-order up to the common ancestor of its ends (its parent when
// that is a figure or a table-of-contents container); empty for a caret or no selection.
Stack stackFor(const Selection &selection);

// Takes the top of the copied tree and its descendants from the stack (which must not be empty) and
// answers it as a node tree: each item's class, the part of its text the selection covers (none outside
// the selection or without a laid-out proxy), an image item's picture, and its children in order.
SerializedItem serializedItem(const Selection &selection, Stack &stack, const CopiedImageReader &readImage);

} // namespace ClipboardTree
