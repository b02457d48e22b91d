// Positions among siblings, the two document orders, ancestor tests, document-order comparison, the
// consistency check of the links, and the walks over a subtree. Sibling positions are found by walking
// the chain; nothing is indexed.

#include "Model/BaseItem.h"

#include "Foundation/FatalError.h"
#include "Model/DualStatement.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Statement.h"
#include "Model/TitlePage.h"
#include "Model/Text.h"

#include <QSet>

#include <vector>

namespace {

bool isRoot(const BaseItem &item)
{
    return dynamic_cast<const Root *>(&item) != nullptr;
}

// Whether the item or an ancestor below the root matches; the root counts only as the start. False
// when the parents end without a root.
bool selfOrAncestorBelowRoot(const BaseItem &start, const std::function<bool(const BaseItem &)> &matches)
{
    // The match is remembered, not returned at once, because only reaching the root decides: a
    // matching item in a detached subtree still answers false. After the first match the predicate
    // is not called again.
    bool found = false;
    for (const BaseItem *item = &start; item; item = item->parent()) {
        if (isRoot(*item))
            return found || (item == &start && matches(*item));
        found = found || matches(*item);
    }
    return false;
}

// The items from the topmost ancestor below the root (or the top of a detached subtree) down to the item.
std::vector<const BaseItem *> pathFromTop(const BaseItem &item)
{
    // Collected while climbing, so the order is reversed on return. The root itself is left out,
    // which makes its own path empty; isAfter relies on that.
    std::vector<const BaseItem *> path;
    for (const BaseItem *step = &item; step && !isRoot(*step); step = step->parent())
        path.push_back(step);
    return {path.rbegin(), path.rend()};
}

// Climbs until some item on the way has a previous sibling. Null means that nothing stands before
// the start except its own ancestors.
BaseItem *previousSiblingOfSelfOrAncestor(const BaseItem &start)
{
    for (const BaseItem *item = &start; item; item = item->parent()) {
        if (item->previous())
            return item->previous();
    }
    return nullptr;
}

BaseItem *nextSiblingOfSelfOrAncestor(const BaseItem &start)
{
    for (const BaseItem *item = &start; item; item = item->parent()) {
        if (item->next())
            return item->next();
    }
    return nullptr;
}

std::optional<ModelError> linkFault(const BaseItem &item, const char *what)
{
    return ModelError{QStringLiteral("Damaged item tree (%1): %2").arg(QLatin1String(what), item.description())};
}

// Checks the links around the item, then descends into its children and stops at the first fault.
// One set of seen items serves the whole recursion, so a sibling chain that loops, or a child
// reached from two parents, ends in a fault instead of an endless walk.
std::optional<ModelError> validateSubtree(const BaseItem &item, QSet<const BaseItem *> &seen)
{
    if (item.previous() && item.previous()->next() != &item)
        return linkFault(item, "previous");
    if (item.next() && item.next()->previous() != &item)
        return linkFault(item, "next");
    // The first child is the one that carries the link back to the parent, and nothing may precede
    // it. The loop below holds the other children to the opposite: they must not carry that link.
    const BaseItem *first = item.firstChild();
    if (first && (first->firstChildParent() != &item || first->previous()))
        return linkFault(item, "first child");
    std::size_t count = 0;
    for (const BaseItem *child = first; child; child = child->next()) {
        if (seen.contains(child))
            return linkFault(*child, "cycle");
        seen.insert(child);
        if (child->parent() != &item || (child != first && child->firstChildParent()))
            return linkFault(*child, "parent");
        if (std::optional<ModelError> fault = validateSubtree(*child, seen))
            return fault;
        ++count;
    }
    // The children are reached both through the sibling chain and through children(); the two must
    // agree in number.
    if (count != item.children().size())
        return linkFault(item, "children");
    return std::nullopt;
}

} // namespace

// --- Positions and shape

int BaseItem::index() const
{
    int position = 0;
    for (const BaseItem *item = previous(); item; item = item->previous())
        ++position;
    return position;
}

int BaseItem::childrenCount() const
{
    return int(children().size());
}

BaseItem *BaseItem::lastChild() const
{
    BaseItem *child = firstChild();
    while (child && child->next())
        child = child->next();
    return child;
}

ModelResult<BaseItem *> BaseItem::childAt(int pos) const
{
    // With three children, pos 2 takes two steps to the last child, while pos 3 steps once more,
    // ends on null and becomes the error.
    BaseItem *child = firstChild();
    for (int step = 0; child && step < pos; ++step)
        child = child->next();
    if (!child)
        return ModelError{QStringLiteral("ChildAt with illegal pos")};
    return child;
}

int BaseItem::depth() const
{
    int ancestors = 0;
    for (const BaseItem *item = parent(); item; item = item->parent())
        ++ancestors;
    return ancestors;
}

BaseItem *BaseItem::topmost()
{
    BaseItem *top = this;
    while (top->parent())
        top = top->parent();
    return top;
}

const BaseItem *BaseItem::topmost() const
{
    // The cast only lets both versions share one walk, which changes nothing in the tree.
    return const_cast<BaseItem *>(this)->topmost();
}

Scene *BaseItem::enclosingScene()
{
    // The item itself may be the answer. The climb ends without a scene at the root, or at the top
    // of a detached subtree.
    for (BaseItem *each = this; each; each = each->parent()) {
        if (auto *scene = dynamic_cast<Scene *>(each))
            return scene;
        if (dynamic_cast<Root *>(each))
            return nullptr;
    }
    return nullptr;
}

// An item contains itself. Unlike inside(), this also works in detached subtrees and answers true
// for a root and the items below it. The cost is the depth of the item, not the size of the
// subtree.
bool BaseItem::contains(const BaseItem &item) const
{
    for (const BaseItem *step = &item; step; step = step->parent()) {
        if (step == this)
            return true;
    }
    return false;
}

// The first item of this subtree in post-order; a childless item answers itself.
BaseItem *BaseItem::extremeLeft()
{
    BaseItem *item = this;
    while (item->firstChild())
        item = item->firstChild();
    return item;
}

// The last item of this subtree in pre-order, found by taking the last child at each level.
BaseItem *BaseItem::extremeRight()
{
    BaseItem *item = this;
    while (BaseItem *last = item->lastChild())
        item = last;
    return item;
}

// --- Orders

BaseItem *BaseItem::preNext() const
{
    // Pre-order: parents come before their children. Without children, the walk leaves each
    // finished subtree until an ancestor has a next sibling; null marks the end.
    if (firstChild())
        return firstChild();
    return nextSiblingOfSelfOrAncestor(*this);
}

BaseItem *BaseItem::prePrevious() const
{
    if (isRoot(*this))
        return nullptr;
    // The item just before this one in pre-order is the deepest last item of the previous
    // sibling's subtree, not the sibling itself, unless that has no children.
    if (previous())
        return previous()->extremeRight();
    return parent();
}

// Post-order: children come before their parent. If P has the children A and B, and B has the
// child C, the steps from A lead to C, B and P.
BaseItem *BaseItem::poNext() const
{
    if (next())
        return next()->extremeLeft();
    return parent();
}

// Reverses poNext. In the same example C has neither children nor a previous sibling, so the climb
// to B finds A.
BaseItem *BaseItem::poPrevious() const
{
    if (BaseItem *last = lastChild())
        return last;
    return previousSiblingOfSelfOrAncestor(*this);
}

// --- Ancestor tests

bool BaseItem::insideStatement() const
{
    return selfOrAncestorBelowRoot(*this, [](const BaseItem &item) { return dynamic_cast<const Statement *>(&item); });
}

bool BaseItem::insideTitlePage() const
{
    return selfOrAncestorBelowRoot(*this, [](const BaseItem &item) { return dynamic_cast<const TitlePage *>(&item); });
}

bool BaseItem::insideDualStatement() const
{
    return selfOrAncestorBelowRoot(*this,
                                   [](const BaseItem &item) { return dynamic_cast<const DualStatement *>(&item); });
}

// Compares identity, not type. The root matches only when this item is the root itself, so an
// ordinary item is not inside its root here.
bool BaseItem::inside(const BaseItem &container) const
{
    return selfOrAncestorBelowRoot(*this, [&container](const BaseItem &item) { return &item == &container; });
}

// --- Selection support

BaseItem *BaseItem::firstNodeFor(qsizetype offset)
{
    if (text())
        return this;
    // For an item without text, offset 0 means its first leaf; another offset moves past the whole
    // item to the first leaf of the next sibling, or to the parent when there is none.
    if (firstChild()) {
        if (offset == 0)
            return extremeLeft();
        if (next())
            return next()->extremeLeft();
    }
    return parent();
}

BaseItem *BaseItem::lastNodeFor(qsizetype offset)
{
    if (text())
        return this;
    // The offset lies behind that many children, so offset 2 ends in child 1, at the last item of
    // its subtree. An offset beyond the children answers null.
    if (offset > 0) {
        if (!firstChild())
            return parent();
        const ModelResult<BaseItem *> child = childAt(int(offset - 1));
        return child.ok() ? child.value()->extremeRight() : nullptr;
    }
    // Offset 0 ends before this item, so the answer is the last item of the nearest subtree that
    // precedes it.
    BaseItem *before = previousSiblingOfSelfOrAncestor(*this);
    return before ? before->extremeRight() : nullptr;
}

// Compares pre-order places by following both paths to where they part. Both items must belong to
// one tree, because the last step looks for one branch among the siblings of the other.
bool BaseItem::isAfter(const BaseItem &item) const
{
    const std::vector<const BaseItem *> pathA = pathFromTop(*this);
    const std::vector<const BaseItem *> pathB = pathFromTop(item);
    if (pathA.empty())
        return false;
    if (pathB.empty())
        return true;
    std::size_t level = 0;
    while (level < pathA.size() && level < pathB.size() && pathA[level] == pathB[level])
        ++level;
    if (level == pathA.size())
        return false; // the same item, or an ancestor of the other
    if (level == pathB.size())
        return true; // the other is an ancestor of this one
    // The paths part at two siblings. For the paths S, A, T and S, B this walks on from A; meeting
    // B proves that this item comes earlier.
    for (const BaseItem *sibling = pathA[level]; sibling; sibling = sibling->next()) {
        if (sibling == pathB[level])
            return false;
    }
    return true;
}

BaseItem *BaseItem::commonAncestor(const BaseItem &item)
{
    BaseItem *root = this;
    // The root is found first, both to reject a detached item and to serve as the answer when the
    // paths share nothing. If one item contains the other, the container is the result.
    while (!isRoot(*root)) {
        if (!root->parent())
            fatalError(QStringLiteral("The common ancestor of a detached item"));
        root = root->parent();
    }
    const std::vector<const BaseItem *> pathA = pathFromTop(*this);
    const std::vector<const BaseItem *> pathB = pathFromTop(item);
    const BaseItem *common = root;
    for (std::size_t level = 0; level < pathA.size() && level < pathB.size() && pathA[level] == pathB[level]; ++level)
        common = pathA[level];
    return const_cast<BaseItem *>(common);
}

std::optional<ModelError> BaseItem::validate() const
{
    // Seeded with the start, so that a child link leading back to it counts as a cycle.
    QSet<const BaseItem *> seen{this};
    return validateSubtree(*this, seen);
}

// --- Walks

void BaseItem::forEachChild(const std::function<void(BaseItem &)> &visit)
{
    for (BaseItem *child = firstChild(); child;) {
        // Read before the visit, so the visitor may unlink or delete the child it is given, but
        // not the one that follows.
        BaseItem *following = child->next();
        visit(*child);
        child = following;
    }
}

void BaseItem::forSelfAndSiblingsAndEachDescendant(const std::function<void(BaseItem &)> &visit)
{
    // The next sibling is read after the visit, so the visitor must leave the item in its chain.
    for (BaseItem *item = this; item; item = item->next())
        item->forSelfAndEachDescendant(visit);
}

void BaseItem::forScenesInSelfAndEachDescendant(const std::function<void(BaseItem &)> &visit)
{
    forSelfAndEachDescendant([&visit](BaseItem &item) {
        if (dynamic_cast<Scene *>(&item))
            visit(item);
    });
}

// Tests in pre-order, so a match in the item itself wins over one below it, and nothing after the
// match is tested.
BaseItem *BaseItem::findFirst(const std::function<bool(BaseItem &)> &predicate)
{
    if (predicate(*this))
        return this;
    for (BaseItem *child = firstChild(); child; child = child->next()) {
        if (BaseItem *found = child->findFirst(predicate))
            return found;
    }
    return nullptr;
}

// Goes down one level only; whether the walk continues deeper is up to descend. That function must
// keep the child linked, since its next sibling is read afterwards.
void BaseItem::forSelfAndEachChild(const std::function<void(BaseItem &)> &visit,
                                   const std::function<void(BaseItem &)> &descend)
{
    visit(*this);
    for (BaseItem *child = firstChild(); child; child = child->next())
        descend(*child);
}

int BaseItem::numberOfItems()
{
    int count = 0;
    forSelfAndEachDescendant([&count](BaseItem &) { ++count; });
    return count;
}

int BaseItem::numberOfItemsWithText()
{
    int count = 0;
    forSelfAndEachDescendant([&count](BaseItem &item) {
        if (item.attributedString())
            ++count;
    });
    return count;
}
