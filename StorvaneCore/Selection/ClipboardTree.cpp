/*
 * Turns a range selection into a node tree in two steps. stackFor() lists the range's items with
 * descendants before their ancestors; serializedItem() then eats that list from its end, so that
 * it meets a parent first and its children after it. One call takes one item with its subtree off
 * the caller's stack.
 */
#include "Selection/ClipboardTree.h"

#include "Selection/Selection.h"

#include "Foundation/FatalError.h"
#include "Layout/Proxy.h"
#include "Model/BaseItem.h"
#include "Model/ItemType.h"

#include <algorithm>

namespace ClipboardTree {

Stack stackFor(const Selection &selection)
{
    Stack stack;
    selection.walk(WalkOptions{.upToCommonAncestor = true}, [&stack](BaseItem &item) { stack.push(&item); });
    return stack;
}

SerializedItem serializedItem(const Selection &selection, Stack &stack, const CopiedImageReader &readImage)
{
    if (stack.values.empty())
        fatalError(QStringLiteral("An empty stack of copied items is serialised"));
    BaseItem *item = stack.values.back();
    stack.values.pop_back();

    std::optional<AttributedString> covered;
    if (const std::optional<AttributedString> text = item->attributedString()) {
        const Proxy *proxy = selection.proxies() ? selection.proxies()->proxyFor(*item) : nullptr;
        if (proxy) {
            // Without a common part covered stays unset, which is not the same as an empty string.
            if (const std::optional<TextRange> part = selection.intersection(*proxy, text->wholeRange()))
                covered = text->attributedSubstring(*part);
        }
    }
    std::optional<QImage> image;
    if (item->type() == ItemType::image && readImage)
        image = readImage(*item);

    std::vector<SerializedItem> children;
    // A nested call removes its item with the whole subtree, so the next top is a sibling or
    // belongs to another parent, which ends the loop. For A with the children B and C the stack B,
    // C, A gives A, then C, then B.
    while (!stack.values.empty() && stack.values.back()->parent() == item)
        children.push_back(serializedItem(selection, stack, readImage));
    // Taken from the end of the stack, the children came in reverse document order.
    std::reverse(children.begin(), children.end());
    return SerializedItem(entityName(item->type()).value_or(QString()), std::move(children), std::move(covered),
                          std::move(image));
}

} // namespace ClipboardTree
