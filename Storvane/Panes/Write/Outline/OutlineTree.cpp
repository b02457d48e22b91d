#include "OutlineTree.h"

#include "OutlineNode.h"

#include "Model/BaseItem.h"
#include "Model/Charakter.h"

#include "Text/AttributedString.h"

#include <algorithm>
#include <utility>

namespace {

// Blanks and tabs off both ends.
QString trimmedFilter(const QString &string)
{
    qsizetype begin = 0;
    qsizetype end = string.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(string.at(begin)))
        ++begin;
    while (end > begin && blank(string.at(end - 1)))
        --end;
    return string.mid(begin, end - begin);
}

// Upper case in the decomposed form, so that canonically equivalent texts compare equal.
QString comparable(const QString &string)
{
    return string.toUpper().normalized(QString::NormalizationForm_D);
}

} // namespace

OutlineTree::OutlineTree() = default;

OutlineTree::~OutlineTree()
{
    // Views may still hold nodes; none of them may reach a tree that is gone.
    for (const std::shared_ptr<OutlineNode> &node : std::as_const(m_nodes))
        node->releaseMe();
}

// --- Kinds

bool OutlineTree::isContainer(const BaseItem &item)
{
    switch (item.type()) {
    case ItemType::root:
    case ItemType::titlePage:
    case ItemType::scene:
    case ItemType::act:
        return true;
    default:
        return false;
    }
}

bool OutlineTree::isSkipped(const BaseItem &item)
{
    return item.type() == ItemType::intExt || item.type() == ItemType::actInfo;
}

bool OutlineTree::hasOutlineChildren(const BaseItem &item)
{
    for (const BaseItem *child = item.firstChild(); child; child = child->next()) {
        if (!isSkipped(*child))
            return true;
    }
    return false;
}

// --- Nodes

OutlineNode *OutlineTree::madeNodeFor(const BaseItem &item) const
{
    OutlineNode *found = node(item.objectId());
    return found && found->item == &item ? found : nullptr;
}

OutlineNode *OutlineTree::nodeFor(const BaseItem &item)
{
    if (OutlineNode *made = madeNodeFor(item))
        return made;
    // Only an outline child of a container can be waiting for its node, and only while the container's
    // children are not made: a container that has made them and does not list the item shows no row
    // for it.
    BaseItem *container = item.parent();
    if (!container || !isContainer(*container) || isSkipped(item) || item.removedFromContext())
        return nullptr;
    OutlineNode *above = nodeFor(*container);
    if (!above || above->childrenMade())
        return nullptr;
    makeChildren(*above);
    return madeNodeFor(item);
}

OutlineNode *OutlineTree::node(qint64 id) const
{
    const auto found = m_nodes.constFind(id);
    return found == m_nodes.cend() ? nullptr : found->get();
}

OutlineNode *OutlineTree::rootNode() const
{
    BaseItem *root = rootItem ? rootItem() : nullptr;
    return root ? madeNodeFor(*root) : nullptr;
}

std::vector<OutlineNode *> OutlineTree::allNodes() const
{
    std::vector<OutlineNode *> nodes;
    nodes.reserve(m_nodes.size());
    for (const std::shared_ptr<OutlineNode> &node : m_nodes)
        nodes.push_back(node.get());
    return nodes;
}

OutlineNode &OutlineTree::factory(BaseItem &item)
{
    const qint64 id = item.objectId();
    std::shared_ptr<OutlineNode> made;
    if (const auto previous = m_previousNodes.find(id);
        previous != m_previousNodes.end() && (*previous)->item == &item) {
        made = std::move(*previous);
        m_previousNodes.erase(previous);
        made->reset();
    } else {
        made = std::make_shared<OutlineNode>(item, *this);
    }
    // A node left under the id (of an item gone without notice) is let go of first.
    forget(id);
    m_nodes[id] = made;
    return *made;
}

std::shared_ptr<OutlineNode> OutlineTree::pointerOf(const OutlineNode &node) const
{
    const auto found = m_nodes.constFind(node.id());
    return found != m_nodes.cend() && found->get() == &node ? *found : nullptr;
}

void OutlineTree::forget(qint64 id)
{
    const auto found = m_nodes.find(id);
    if (found == m_nodes.end())
        return;
    (*found)->releaseMe();
    m_nodes.erase(found);
}

void OutlineTree::reloadTextAtCommit(const OutlineNode &node)
{
    m_textsToBeReloaded.push_back(node.id());
}

// The container's node, with its children listed again when they are made: always for the root, and
// for every container while a filter, which must see every item, is on.
OutlineNode &OutlineTree::createSubTreeFor(BaseItem &item)
{
    OutlineNode *node = madeNodeFor(item);
    if (!node)
        node = &factory(item);
    if (!node->childrenMade() && item.type() != ItemType::root && m_words.isEmpty())
        return *node;
    std::vector<OutlineNode *> children;
    for (BaseItem *child = item.firstChild(); child; child = child->next()) {
        if (isContainer(*child)) {
            children.push_back(&createSubTreeFor(*child));
        } else if (!isSkipped(*child)) {
            OutlineNode *childNode = madeNodeFor(*child);
            children.push_back(childNode ? childNode : &factory(*child));
        }
    }
    node->setChildren(children);
    return *node;
}

void OutlineTree::recreateSubTree(OutlineNode &node)
{
    BaseItem &item = *node.item;
    if (isContainer(item)) {
        createSubTreeFor(item);
    } else if (!isSkipped(item) && !madeNodeFor(item)) {
        factory(item);
    }
}

void OutlineTree::makeChildren(const OutlineNode &shown)
{
    // Only a node the tree holds: one it has let go of keeps no links.
    OutlineNode *held = node(shown.id());
    if (held != &shown || shown.childrenMade() || !isContainer(*shown.item))
        return;
    std::vector<OutlineNode *> children;
    for (BaseItem *child = held->item->firstChild(); child; child = child->next()) {
        if (isSkipped(*child))
            continue;
        OutlineNode *childNode = madeNodeFor(*child);
        children.push_back(childNode ? childNode : &factory(*child));
    }
    held->setChildren(children);
    held->filterNewChildren();
}

void OutlineTree::makeEveryNode()
{
    if (OutlineNode *root = rootNode())
        makeEveryNodeBelow(*root);
}

void OutlineTree::makeEveryNodeBelow(OutlineNode &node)
{
    if (!isContainer(*node.item))
        return;
    makeChildren(node);
    for (OutlineNode *child : node.children())
        makeEveryNodeBelow(*child);
}

void OutlineTree::buildFromScratch()
{
    // The rebuild hands the nodes of the items it still shows out again; the rest (deleted items, another
    // revision's) go when it is done.
    ++m_refreshes.rebuilds;
    m_previousNodes = std::move(m_nodes);
    m_nodes.clear();
    m_passesTheFilter.clear();
    BaseItem *root = rootItem ? rootItem() : nullptr;
    if (root) {
        root->forSelfAndEachDescendant([this](BaseItem &item) { updatePassesTheFilterFor(item); });
        createSubTreeFor(*root).makeDirty();
    }
    for (const std::shared_ptr<OutlineNode> &node : std::as_const(m_previousNodes))
        node->releaseMe();
    m_previousNodes.clear();
    reload = true;
    commitGroupedChanges();
}

// --- Committing

void OutlineTree::commitGroupedChanges()
{
    OutlineNode *root = rootNode();
    if (!root)
        return;
    const std::vector<OutlineNode *> changed = root->rebuildFiltered();
    if (!reload) {
        if (changed.size() > 1000) {
            reload = true;
        } else if (!changed.empty()) {
            for (OutlineNode *node : changed)
                outlineView->reloadItem(node == root ? nullptr : node, true);
            // Rows below an insertion or removal move, and the stripes of the top-level branches with them;
            // a branch whose rows are not shown moves none, and its own row was reloaded above.
            if (std::any_of(changed.begin(), changed.end(), [this, root](const OutlineNode *node) {
                    return node == root || rowsShownOrFirstOrLast(*node, *root);
                })) {
                outlineView->setNeedsDisplay();
                ++m_refreshes.wholeRedraws;
            }
        }
    }
    if (reload) {
        ++m_refreshes.reloads;
        const std::vector<int> selected = outlineView->selectedRowIndexes();
        outlineView->reloadData();
        outlineView->selectRowIndexes(selected, false);
        unserialize(forceOpenInNextReload);
        forceOpenInNextReload.clear();
    }
    reload = false;
    std::vector<qint64> texts = std::move(m_textsToBeReloaded);
    m_textsToBeReloaded.clear();
    // A paragraph's item and its text change together: one redraw of their row.
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    for (const qint64 id : texts) {
        OutlineNode *shown = node(id);
        if (shown && passes(*shown->item)) {
            outlineView->reloadItem(shown, false);
            ++m_refreshes.rowRedraws;
        }
    }
}

bool OutlineTree::rowsShownOrFirstOrLast(const OutlineNode &node, const OutlineNode &root) const
{
    // One child or none: the branch may have just gained its first row or lost its last, and its
    // disclosure triangle comes or goes. Children not made are not on show.
    if (!node.childrenMade()) {
        const BaseItem *first = node.item->firstChild();
        while (first && isSkipped(*first))
            first = first->next();
        const BaseItem *second = first ? first->next() : nullptr;
        while (second && isSkipped(*second))
            second = second->next();
        return !second;
    }
    if (node.children().size() <= 1)
        return true;
    for (const OutlineNode *each = &node; each && each != &root; each = each->parent()) {
        if (!outlineView->isItemExpanded(*each))
            return false;
    }
    return true;
}

bool OutlineTree::bigDifferenceWithController() const
{
    OutlineNode *root = rootNode();
    if (!root)
        return true;
    const std::vector<OutlineNode *> children = root->children();
    BaseItem *child = root->item->firstChild();
    std::size_t position = 0;
    for (; child && position < children.size(); child = child->next(), ++position) {
        if (children[position]->item != child)
            return true;
    }
    return child || position < children.size();
}

// --- The filter

void OutlineTree::filter(const QString &string)
{
    m_currentFilter = trimmedFilter(string);
    // Words between blanks; empty ones (two blanks in a row) are no words.
    const QStringList words = comparable(m_currentFilter).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A filter looks at every item: the nodes not made yet are made first, as the rows were before, so
    // that the commit below reports every branch the filter changes.
    if (!words.isEmpty())
        makeEveryNode();
    m_words = words;
    if (m_words.isEmpty())
        m_passesTheFilter.clear();
    BaseItem *root = rootItem ? rootItem() : nullptr;
    if (!root)
        return;
    root->forSelfAndEachDescendant([this](BaseItem &item) { updatePassesTheFilterFor(item); });
    // Every node held is filtered again, also one whose item is for now where the outline lists no
    // rows (a speech taken into a dual dialogue), which would otherwise come back with the answer of
    // the filter before.
    for (const std::shared_ptr<OutlineNode> &node : std::as_const(m_nodes))
        node->makeDirtyThroughout();
    commitGroupedChanges();
}

bool OutlineTree::contains(const BaseItem &item) const
{
    const std::optional<AttributedString> text = item.attributedString();
    if (!text)
        return false;
    if (m_words.isEmpty())
        return true;
    const QString haystack = comparable(text->string());
    return std::all_of(m_words.begin(), m_words.end(), [&](const QString &word) { return haystack.contains(word); });
}

bool OutlineTree::updatePassesTheFilterFor(BaseItem &item)
{
    if (m_words.isEmpty())
        return false; // every item passes, as it did
    const bool was = m_passesTheFilter.contains(&item);
    const bool now = contains(item);
    if (now)
        m_passesTheFilter.insert(&item);
    else
        m_passesTheFilter.erase(&item);
    return was != now;
}

// --- Structural updates

OutlineNode *OutlineTree::findNodeFirstAncestor(const BaseItem &item)
{
    const bool actInfo = item.type() == ItemType::actInfo;
    for (BaseItem *ancestor = item.parent(); ancestor; ancestor = ancestor->parent()) {
        if (actInfo && ancestor->type() == ItemType::scene)
            continue;
        if (OutlineNode *node = nodeFor(*ancestor))
            return node;
    }
    return nullptr;
}

OutlineNode *OutlineTree::firstNodeFor(BaseItem *item)
{
    for (; item; item = item->parent()) {
        if (OutlineNode *node = nodeFor(*item))
            return node;
    }
    return nullptr;
}

void OutlineTree::inserted(BaseItem &item)
{
    item.forSelfAndEachDescendant([this](BaseItem &each) { updatePassesTheFilterFor(each); });
    if (OutlineNode *node = findNodeFirstAncestor(item)) {
        recreateSubTree(*node);
        node->makeDirty();
    }
}

void OutlineTree::updated(BaseItem &item)
{
    OutlineNode *own = nodeFor(item);
    OutlineNode *node = own ? own : findNodeFirstAncestor(item);
    if (!node)
        return;
    // Under a filter a speech's or a scene's row also passes through its parts: a part changed (a line
    // after it moved out of the speech, its kind changed) may change the row's answer, though the
    // part's own answer stays. A node may outlive its row (a speech taken into a dual dialogue keeps its
    // node, though the outline lists no rows inside one, and names its old parent), so the rows of the
    // item's containers are asked again too.
    const bool filtered = !m_words.isEmpty();
    if (updatePassesTheFilterFor(item) || filtered)
        node->makeDirty();
    if (filtered) {
        for (BaseItem *above = item.parent(); above; above = above->parent()) {
            if (OutlineNode *container = madeNodeFor(*above))
                container->makeDirty();
        }
    }
    reloadTextAtCommit(*node);
}

void OutlineTree::forgetSubtree(BaseItem &item)
{
    item.forSelfAndEachDescendant([this](BaseItem &each) {
        if (madeNodeFor(each))
            forget(each.objectId());
    });
}

void OutlineTree::deleted(BaseItem &item)
{
    item.forSelfAndEachDescendant([this](BaseItem &each) { m_passesTheFilter.erase(&each); });
    OutlineNode *node = madeNodeFor(item);
    if (!node) {
        // An item of a container whose children are not made: the container may have lost its last.
        for (BaseItem *above = item.parent(); above; above = above->parent()) {
            if (OutlineNode *container = madeNodeFor(*above)) {
                container->makeDirty();
                break;
            }
        }
        return;
    }
    if (OutlineNode *parent = node->parent()) {
        recreateSubTree(*parent);
        parent->makeDirty();
    }
    forgetSubtree(item);
}

void OutlineTree::reshaped(BaseItem &container)
{
    if (container.removedFromContext())
        return;
    // A container without a node of its own (a new one, or one the outline does not show) is listed by
    // the nearest ancestor that has one.
    OutlineNode *node = nodeFor(container);
    if (!node)
        node = findNodeFirstAncestor(container);
    if (!node)
        return;
    recreateSubTree(*node);
    node->makeDirty();
}

void OutlineTree::changed(const Charakter *)
{
    for (const std::shared_ptr<OutlineNode> &node : std::as_const(m_nodes)) {
        if (node->item->type() == ItemType::statement)
            outlineView->reloadItem(node.get(), false);
    }
}

// --- Open state

std::vector<BaseItem *> OutlineTree::serialize() const
{
    std::vector<BaseItem *> open;
    for (const std::shared_ptr<OutlineNode> &node : std::as_const(m_nodes)) {
        if (outlineView->isItemExpanded(*node))
            open.push_back(node->item);
    }
    return open;
}

void OutlineTree::unserialize(const std::vector<BaseItem *> &openItems)
{
    std::vector<BaseItem *> sorted = openItems;
    std::stable_sort(sorted.begin(), sorted.end(), [](BaseItem *a, BaseItem *b) { return a->depth() < b->depth(); });
    for (BaseItem *item : sorted) {
        if (OutlineNode *node = item ? nodeFor(*item) : nullptr)
            outlineView->expandItem(*node);
    }
}

void OutlineTree::openFirstRec(OutlineNode *node)
{
    for (; node; node = node->parent())
        outlineView->expandItem(*node);
}
