/*
 * Keeps one outline row's links and works out which of its children pass the filter. Links are
 * stored as ids and looked up in the tree at each use, so a node that is gone simply drops out of
 * the results. A change marks a node and its ancestors dirty and notes the path down; a later
 * rebuild from the root follows those notes, skips clean branches and answers the topmost nodes
 * that changed. Child lists must be set before that rebuild, since it filters whatever is listed.
 */
#include "OutlineNode.h"

#include "OutlineTree.h"

#include "Model/BaseItem.h"

#include <QStringList>

#include <algorithm>
#include <unordered_map>

OutlineNode::OutlineNode(BaseItem &item, OutlineTree &tree) : item(&item), m_id(item.objectId()), m_outlineTree(&tree)
{
}

OutlineNode::~OutlineNode() = default;

std::vector<OutlineNode *> OutlineNode::resolved(const std::vector<qint64> &ids) const
{
    std::vector<OutlineNode *> nodes;
    nodes.reserve(ids.size());
    for (const qint64 id : ids) {
        if (OutlineNode *node = m_outlineTree->node(id))
            nodes.push_back(node);
    }
    return nodes;
}

OutlineNode *OutlineNode::parent() const
{
    return m_parentId ? m_outlineTree->node(*m_parentId) : nullptr;
}

std::vector<OutlineNode *> OutlineNode::children() const
{
    // Although this method is const, the tree finds its own mutable node by id and fills in the
    // lists read below.
    if (!m_childrenMade)
        m_outlineTree->makeChildren(*this);
    return resolved(m_childIds);
}

std::vector<OutlineNode *> OutlineNode::filteredChildren() const
{
    if (!m_childrenMade)
        m_outlineTree->makeChildren(*this);
    return resolved(m_filteredChildIds);
}

void OutlineNode::setChildren(const std::vector<OutlineNode *> &nodes)
{
    // Children dropped from the list are not unlinked here: they go on naming this node as parent
    // until they are listed elsewhere or released.
    m_childIds.clear();
    m_childIds.reserve(nodes.size());
    for (OutlineNode *child : nodes) {
        m_childIds.push_back(child->m_id);
        child->m_parentId = m_id;
    }
    m_childrenMade = true;
    // Newly listed children were never noted as marked, so a rebuild limited to the marked ones
    // would miss them. This does not set the dirty flag; a caller that wants a rebuild marks the
    // node itself.
    m_scanEveryChild = true;
    m_markedChildIds.clear();
}

void OutlineNode::reset()
{
    // Saved first because releaseMe() sets the flag to true, which would make a node with unmade
    // children look like an empty one.
    const bool childrenMade = m_childrenMade;
    releaseMe();
    m_childrenMade = childrenMade;
    m_passesFilter = true;
    m_dirty = true;
    m_scanEveryChild = true;
}

void OutlineNode::releaseMe()
{
    m_parentId.reset();
    m_childIds.clear();
    m_filteredChildIds.clear();
    m_markedChildIds.clear();
    // Nothing is made for a node let go of: it may outlive its tree.
    m_childrenMade = true;
}

void OutlineNode::makeDirty()
{
    // Past this many marked children a rebuild might as well look at every child.
    constexpr std::size_t markedChildrenListed = 64;
    m_dirty = true;
    const OutlineNode *through = this;
    for (OutlineNode *node = parent(); node; through = node, node = node->parent()) {
        node->m_dirty = true;
        // Comparing with the last entry alone is cheap and absorbs repeated edits in one place.
        // Marks through A, B and A still leave three entries, so the list may hold duplicates and
        // these count towards the limit.
        if (node->m_scanEveryChild || (!node->m_markedChildIds.empty() && node->m_markedChildIds.back() == through->m_id))
            continue;
        if (node->m_markedChildIds.size() < markedChildrenListed) {
            node->m_markedChildIds.push_back(through->m_id);
        } else {
            node->m_scanEveryChild = true;
            node->m_markedChildIds.clear();
        }
    }
}

void OutlineNode::makeDirtyThroughout()
{
    m_dirty = true;
    m_scanEveryChild = true;
    m_markedChildIds.clear();
}

bool OutlineNode::passesThroughItsParts() const
{
    const OutlineTree &tree = *m_outlineTree;
    switch (item->type()) {
    case ItemType::statement:
    case ItemType::dualStatement: {
        bool found = false;
        item->forSelfAndEachDescendant([&](BaseItem &each) {
            // The visit includes the item itself, whose own answer rebuildFiltered() asks for
            // separately.
            if (&each != item && tree.passes(each))
                found = true;
        });
        return found;
    }
    case ItemType::scene:
    case ItemType::act: {
        // These parts get no row of their own, so a match in one can only show through the row of
        // its container.
        const ItemType part = item->type() == ItemType::scene ? ItemType::intExt : ItemType::actInfo;
        for (BaseItem *child = item->firstChild(); child; child = child->next()) {
            if (child->type() == part && tree.passes(*child))
                return true;
        }
        return false;
    }
    default:
        return false;
    }
}

std::vector<OutlineNode *> OutlineNode::refilterEveryChild()
{
    std::vector<OutlineNode *> changed;
    const std::vector<qint64> old = std::move(m_filteredChildIds);
    m_filteredChildIds.clear();
    for (OutlineNode *child : children()) {
        const std::vector<OutlineNode *> below = child->rebuildFiltered();
        changed.insert(changed.end(), below.begin(), below.end());
        if (child->m_passesFilter)
            m_filteredChildIds.push_back(child->m_id);
    }
    // A changed list here replaces the reports from below, as only the topmost changed node is
    // answered.
    if (old != m_filteredChildIds)
        changed = {this};
    return changed;
}

std::vector<OutlineNode *> OutlineNode::refilterMarkedChildren()
{
    // The other children are clean: each would answer as it did at the last rebuild, which listed them.
    std::vector<qint64> marked = std::move(m_markedChildIds);
    m_markedChildIds.clear();
    // Sorting brings duplicates together for unique(), but leaves the ids in numeric order rather
    // than sibling order.
    std::sort(marked.begin(), marked.end());
    marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
    std::vector<std::pair<qint64, std::vector<OutlineNode *>>> reports;
    bool passingChanged = false;
    for (OutlineNode *child : resolved(marked)) {
        const bool passed = child->m_passesFilter;
        std::vector<OutlineNode *> below = child->rebuildFiltered();
        if (!below.empty())
            reports.emplace_back(child->m_id, std::move(below));
        // Once one child flips, the reports gathered so far can be dropped: the full pass finds
        // these children clean, gets a different list and answers this node instead.
        passingChanged = passingChanged || child->m_passesFilter != passed;
    }
    // Only a child that passes otherwise than before changes the filtered children.
    if (passingChanged)
        return refilterEveryChild();
    // The changes below in the children's order, as a look at every child reports them.
    if (reports.size() > 1) {
        // With children 7, 3, 9 and reports from 3 and 7, the positions 1 and 0 put 7 first again.
        std::unordered_map<qint64, std::size_t> position;
        for (std::size_t index = 0; index < m_childIds.size(); ++index)
            position.emplace(m_childIds[index], index);
        std::sort(reports.begin(), reports.end(), [&position](const auto &a, const auto &b) {
            return position[a.first] < position[b.first];
        });
    }
    std::vector<OutlineNode *> changed;
    for (const auto &[id, below] : reports)
        changed.insert(changed.end(), below.begin(), below.end());
    return changed;
}

std::vector<OutlineNode *> OutlineNode::rebuildFiltered()
{
    // A clean node hides its whole subtree from the rebuild, which is why makeDirty() has to mark
    // every ancestor.
    if (!m_dirty)
        return {};
    m_dirty = false;
    std::vector<OutlineNode *> changed;
    if (m_childrenMade) {
        changed = m_scanEveryChild ? refilterEveryChild() : refilterMarkedChildren();
        m_scanEveryChild = false;
        m_markedChildIds.clear();
    } else {
        // A paragraph, or a container whose rows no view has asked for yet (no filter is on then: a
        // filter makes every node).
        m_hasChildrenUnmade = OutlineTree::isContainer(*item) && OutlineTree::hasOutlineChildren(*item);
    }
    // Compared even when no list was rebuilt: a container with unmade children that loses its last
    // one goes from true to false and is reported here.
    const bool expandable = hasFilteredChildren();
    if (expandable != m_committedExpandable)
        changed = {this};
    m_committedExpandable = expandable;
    // One passing child is enough, so a match deep down keeps every row above it visible.
    m_passesFilter = !m_filteredChildIds.empty() || m_outlineTree->passes(*item) || passesThroughItsParts();
    return changed;
}

// Leaves this node's dirty flag and committed state alone, while the children are rebuilt and
// their reports dropped.
void OutlineNode::filterNewChildren()
{
    m_filteredChildIds.clear();
    for (OutlineNode *child : children()) {
        child->rebuildFiltered();
        if (child->m_passesFilter)
            m_filteredChildIds.push_back(child->m_id);
    }
}

int OutlineNode::index() const
{
    const OutlineNode *above = parent();
    if (!above)
        return 0;
    if (above->item && above->item->type() == ItemType::root) {
        const auto &shown = above->m_filteredChildIds;
        const auto found = std::find(shown.begin(), shown.end(), m_id);
        // Not shown (drawn between a change and its commit): the branch counts as the first.
        return found == shown.end() ? 0 : int(found - shown.begin());
    }
    // Climbs until the parent is the root, so every row below the third shown branch answers 2,
    // like the branch itself.
    return above->index();
}

QString OutlineNode::mdescription() const
{
    return QStringLiteral("Node item:") + item->description() + QStringLiteral(" dirty:")
        + (m_dirty ? QStringLiteral("true") : QStringLiteral("false"));
}

// Walks through children(), so asking for this text makes the nodes of the whole subtree.
QString OutlineNode::description() const
{
    QStringList parts;
    for (const OutlineNode *child : children())
        parts.push_back(child->description());
    return item->miniDescription().value_or(QString()) + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}
