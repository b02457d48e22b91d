/*
 * Checks a copied tree and its archive against the paste limits, walking the tree recursively to
 * find its depth.
 */
#include "Editor/ClipboardLimits.h"

#include "Tree/SerializedItem.h"

#include <algorithm>

namespace ClipboardLimits {

namespace {

int depthOf(const SerializedItem &node)
{
    // A node without children counts as depth 1, a root with one child as 2.
    int deepest = 0;
    for (const SerializedItem &child : node.items)
        deepest = std::max(deepest, depthOf(child));
    return deepest + 1;
}

} // namespace

bool readableWithin(const SerializedItem &tree, const QByteArray &archive, const SerializedItemLimits &limits)
{
    return tree.count() <= limits.maximumNodes && depthOf(tree) <= limits.maximumDepth
        && archive.size() <= limits.maximumBytes;
}

} // namespace ClipboardLimits
