// Positions among siblings, the two document orders, ancestor tests, document-order comparison, the
// consistency check of the links, and the walks over a subtree. Sibling positions are found by walking
// the chain; nothing is indexed.

#include "Model/BaseItemNavigation.h"

#include "Foundation/FatalError.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Statement.h"
#include "Model/TitlePage.h"
#include "Model/Text.h"

#include <QSet>

#include <vector>

namespace {

// By its kind, which only the root has (a cast cost most of a walk up a few parents).
bool isRoot(const BaseItem &item)
{
    return item.type() == ItemType::root;
}

// Whether the item or an ancestor below the root matches; the root counts only as the start. False
// when the parents end without a root.
template<typename Matches>
bool selfOrAncestorBelowRoot(const BaseItem &start, Matches matches)
{
    // A match is only remembered, not answered at once, because it counts only if the climb goes
    // on to meet a root.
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
    std::vector<const BaseItem *> path;
    // For the root the path stays empty. isAfter() and commonAncestor() rely on this to treat the
    // root as standing above every path.
    for (const BaseItem *step = &item; step && !isRoot(*step); step = step->parent())
        path.push_back(step);
    // The climb collects from the item upwards, so the list is turned round: an item x in B in A
    // gives A, B, x, and two paths can be compared level by level from the top.
    return {path.rbegin(), path.rend()};
}

BaseItem *previousSiblingOfSelfOrAncestor(const BaseItem &start)
{
    // The climb ends at the nearest level that has an earlier sibling, which may be the item's
    // own. Null means that nothing stands to the left on any level.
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

// `seen` is shared by the whole recursion, so an item reached a second time is noticed even when
// it hangs under another parent.
std::optional<ModelError> validateSubtree(const BaseItem &item, QSet<const BaseItem *> &seen)
{
    // Each link is tested from both ends: if this item names a previous sibling, that sibling must
    // name this item as its next.
    if (item.previous() && item.previous()->next() != &item)
        return linkFault(item, "previous");
    if (item.next() && item.next()->previous() != &item)
        return linkFault(item, "next");
    const BaseItem *first = item.firstChild();
    // The first child is the anchor of the chain: it alone carries the direct link to the parent,
    // and nothing may stand before it.
    if (first && (first->firstChildParent() != &item || first->previous()))
        return linkFault(item, "first child");
    std::size_t count = 0;
    for (const BaseItem *child = first; child; child = child->next()) {
        // This test comes before the descent. A link back to an item already visited would
        // otherwise keep the recursion or this loop running without end.
        if (seen.contains(child))
            return linkFault(*child, "cycle");
        seen.insert(child);
        // A later sibling that also carries the first-child link would make two children claim the
        // start of the chain.
        if (child->parent() != &item || (child != first && child->firstChildParent()))
            return linkFault(*child, "parent");
        if (std::optional<ModelError> fault = validateSubtree(*child, seen))
            return fault;
        ++count;
    }
    // The chain and the stored children are separate records of the same thing. Three linked
    // siblings beside two stored children are a fault.
    if (count != item.children().size())
        return linkFault(item, "children");
    return std::nullopt;
}

} // namespace

BaseItem &BaseItemNavigation::self()
{
    return static_cast<BaseItem &>(*this);
}

const BaseItem &BaseItemNavigation::self() const
{
    return static_cast<const BaseItem &>(*this);
}

// --- Positions and shape

int BaseItemNavigation::index() const
{
    // The steps back to the first sibling are counted, so the first has index 0 and the cost grows
    // with the position.
    int position = 0;
    for (const BaseItem *item = self().previous(); item; item = item->previous())
        ++position;
    return position;
}

int BaseItemNavigation::childrenCount() const
{
    return int(self().children().size());
}

BaseItem *BaseItemNavigation::lastChild() const
{
    BaseItem *child = self().firstChild();
    while (child && child->next())
        child = child->next();
    return child;
}

ModelResult<BaseItem *> BaseItemNavigation::childAt(int pos) const
{
    BaseItem *child = self().firstChild();
    // With children A and B, position 1 stops at B, while position 2 runs off the chain, leaves
    // null and ends in the error below.
    for (int step = 0; child && step < pos; ++step)
        child = child->next();
    if (!child)
        return ModelError{QStringLiteral("ChildAt with illegal pos")};
    return child;
}

int BaseItemNavigation::depth() const
{
    // An item without a parent has depth 0, its children 1.
    int ancestors = 0;
    for (const BaseItem *item = self().parent(); item; item = item->parent())
        ++ancestors;
    return ancestors;
}

BaseItem *BaseItemNavigation::topmost()
{
    BaseItem *top = &self();
    while (top->parent())
        top = top->parent();
    return top;
}

const BaseItem *BaseItemNavigation::topmost() const
{
    // Dropping const is harmless here, since the climb only reads links, and the result is const
    // again.
    return const_cast<BaseItemNavigation *>(this)->topmost();
}

Scene *BaseItemNavigation::enclosingScene()
{
    // The scene test comes first, so the item itself can be the answer; meeting the root ends the
    // climb.
    for (BaseItem *each = &self(); each; each = each->parent()) {
        if (auto *scene = dynamic_cast<Scene *>(each))
            return scene;
        if (dynamic_cast<Root *>(each))
            return nullptr;
    }
    return nullptr;
}

bool BaseItemNavigation::contains(const BaseItem &item) const
{
    for (const BaseItem *step = &item; step; step = step->parent()) {
        if (step == &self())
            return true;
    }
    return false;
}

BaseItem *BaseItemNavigation::extremeLeft()
{
    BaseItem *item = &self();
    // The result is the first item of the subtree in post-order, a leaf, or the item itself when
    // it has no children. poNext() enters a following sibling here.
    while (item->firstChild())
        item = item->firstChild();
    return item;
}

BaseItem *BaseItemNavigation::extremeRight()
{
    BaseItem *item = &self();
    // The result is the last item of the subtree in pre-order. prePrevious() enters a preceding
    // sibling here.
    while (BaseItem *last = item->lastChild())
        item = last;
    return item;
}

// --- Orders

BaseItem *BaseItemNavigation::preNext() const
{
    // Parents come before their children. For a root R with A (holding a1, a2) and B the order is
    // R, A, a1, a2, B: from a2 the climb reaches A and answers its next sibling B.
    if (BaseItem *first = self().firstChild())
        return first;
    return nextSiblingOfSelfOrAncestor(self());
}

BaseItem *BaseItemNavigation::prePrevious() const
{
    const BaseItem &item = self();
    if (isRoot(item))
        return nullptr;
    // What comes just before an item is the deepest last descendant of its previous sibling. A
    // first child has only its parent before it.
    if (item.previous())
        return item.previous()->extremeRight();
    return item.parent();
}

BaseItem *BaseItemNavigation::poNext() const
{
    // Children come before their parent. In a root R with A (holding a1, a2) and B the order is
    // a1, a2, A, B, R: a2 has no next sibling, so A follows it.
    if (BaseItem *following = self().next())
        return following->extremeLeft();
    return self().parent();
}

BaseItem *BaseItemNavigation::poPrevious() const
{
    // This reverses poNext(): the last child comes directly before its parent, and a childless
    // item goes back to the nearest earlier sibling on its own or a higher level.
    if (BaseItem *last = lastChild())
        return last;
    return previousSiblingOfSelfOrAncestor(self());
}

// --- Ancestor tests

bool BaseItemNavigation::insideStatement() const
{
    return selfOrAncestorBelowRoot(self(), [](const BaseItem &item) { return dynamic_cast<const Statement *>(&item); });
}

bool BaseItemNavigation::insideTitlePage() const
{
    return selfOrAncestorBelowRoot(self(), [](const BaseItem &item) { return dynamic_cast<const TitlePage *>(&item); });
}

bool BaseItemNavigation::insideDualStatement() const
{
    return selfOrAncestorBelowRoot(self(),
                                   [](const BaseItem &item) { return item.type() == ItemType::dualStatement; });
}

bool BaseItemNavigation::inside(const BaseItem &container) const
{
    return selfOrAncestorBelowRoot(self(), [&container](const BaseItem &item) { return &item == &container; });
}

// --- Selection support

BaseItem *BaseItemNavigation::firstNodeFor(qsizetype offset)
{
    BaseItem &item = self();
    // An item with text is its own node, whatever the offset in it.
    if (item.text())
        return &item;
    if (item.firstChild()) {
        // A selection that starts before the first child begins with the first leaf of the
        // subtree, not with the container.
        if (offset == 0)
            return extremeLeft();
        if (item.next())
            return item.next()->extremeLeft();
    }
    return item.parent();
}

BaseItem *BaseItemNavigation::lastNodeFor(qsizetype offset)
{
    BaseItem &item = self();
    if (item.text())
        return &item;
    if (offset > 0) {
        if (!item.firstChild())
            return item.parent();
        // An end offset of 3 lies after the third child, so child 2, counted from zero, is the
        // last one covered, down to its last descendant. An offset beyond the children gives null.
        const ModelResult<BaseItem *> child = childAt(int(offset - 1));
        return child.ok() ? child.value()->extremeRight() : nullptr;
    }
    // An end at offset 0 covers nothing of this item, so the last covered node is the one that
    // ends just before it. Null means there is none.
    BaseItem *before = previousSiblingOfSelfOrAncestor(item);
    return before ? before->extremeRight() : nullptr;
}

bool BaseItemNavigation::isAfter(const BaseItem &item) const
{
    const std::vector<const BaseItem *> pathA = pathFromTop(self());
    const std::vector<const BaseItem *> pathB = pathFromTop(item);
    // An empty path means the root, which comes before everything: it is after no item, and every
    // other item is after it. The order of these two tests makes the root not after itself.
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
    // At the first level where the paths differ, the two entries are siblings. If the other one
    // turns up to the right, this item comes earlier; otherwise it comes later. The answer
    // therefore presumes that both items hang in the same tree.
    for (const BaseItem *sibling = pathA[level]; sibling; sibling = sibling->next()) {
        if (sibling == pathB[level])
            return false;
    }
    return true;
}

BaseItem *BaseItemNavigation::commonAncestor(const BaseItem &item)
{
    BaseItem *root = &self();
    while (!isRoot(*root)) {
        if (!root->parent())
            fatalError(QStringLiteral("The common ancestor of a detached item"));
        root = root->parent();
    }
    const std::vector<const BaseItem *> pathA = pathFromTop(self());
    const std::vector<const BaseItem *> pathB = pathFromTop(item);
    // Starting from the root gives an answer even when the paths differ at once. Paths A, B, x and
    // A, C share only A, so A is the result.
    const BaseItem *common = root;
    for (std::size_t level = 0; level < pathA.size() && level < pathB.size() && pathA[level] == pathB[level]; ++level)
        common = pathA[level];
    return const_cast<BaseItem *>(common);
}

ModelResult<void> BaseItemNavigation::validate() const
{
    // The starting item is entered beforehand, so a descendant that links back to it is reported
    // as a cycle.
    QSet<const BaseItem *> seen{&self()};
    if (std::optional<ModelError> fault = validateSubtree(self(), seen))
        return *fault;
    return {};
}

// --- Walks

void BaseItemNavigation::forEachChild(const std::function<void(BaseItem &)> &visit)
{
    for (BaseItem *child = self().firstChild(); child;) {
        // The successor is read before the visit, so the callback may unlink the visited child
        // without ending the walk. It must leave the following sibling in place.
        BaseItem *following = child->next();
        visit(*child);
        child = following;
    }
}

void BaseItemNavigation::forSelfAndSiblingsAndEachDescendant(const std::function<void(BaseItem &)> &visit)
{
    // The walk starts at this item and goes right; siblings before it are not visited.
    for (BaseItem *item = &self(); item; item = item->next())
        item->forSelfAndEachDescendant(visit);
}

void BaseItemNavigation::forScenesInSelfAndEachDescendant(const std::function<void(BaseItem &)> &visit)
{
    self().forSelfAndEachDescendant([&visit](BaseItem &item) {
        if (dynamic_cast<Scene *>(&item))
            visit(item);
    });
}

BaseItem *BaseItemNavigation::findFirst(const std::function<bool(BaseItem &)> &predicate)
{
    BaseItem &item = self();
    if (predicate(item))
        return &item;
    // The search goes depth-first and stops at the first match, so an item wins over its
    // descendants and an earlier subtree over a later one.
    for (BaseItem *child = item.firstChild(); child; child = child->next()) {
        if (BaseItem *found = child->findFirst(predicate))
            return found;
    }
    return nullptr;
}

void BaseItemNavigation::forSelfAndEachChild(const std::function<void(BaseItem &)> &visit,
                                             const std::function<void(BaseItem &)> &descend)
{
    BaseItem &item = self();
    visit(item);
    for (BaseItem *child = item.firstChild(); child; child = child->next())
        descend(*child);
}

int BaseItemNavigation::numberOfItems()
{
    int count = 0;
    self().forSelfAndEachDescendant([&count](BaseItem &) { ++count; });
    return count;
}

int BaseItemNavigation::numberOfItemsWithText()
{
    int count = 0;
    self().forSelfAndEachDescendant([&count](BaseItem &item) {
        // An item whose text object holds no attributed string is not counted.
        if (item.attributedString())
            ++count;
    });
    return count;
}
