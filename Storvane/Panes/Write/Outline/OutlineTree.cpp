#include "OutlineTree.h"

#include "OutlineNode.h"

#include "Model/BaseItem.h"
#include "Model/Charakter.h"

#include "Text/AttributedString.h"

#include <algorithm>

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
    for (auto &[id, node] : m_pool)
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

// --- Nodes

OutlineNode *OutlineTree::nodeFor(const BaseItem &item) const
{
    const auto found = m_nodeForItem.find(&item);
    return found == m_nodeForItem.end() ? nullptr : found->second;
}

OutlineNode *OutlineTree::rootNode() const
{
    BaseItem *root = rootItem ? rootItem() : nullptr;
    return root ? nodeFor(*root) : nullptr;
}

std::vector<OutlineNode *> OutlineTree::allNodes() const
{
    std::vector<OutlineNode *> nodes;
    nodes.reserve(m_nodeForItem.size());
    for (const auto &[item, node] : m_nodeForItem)
        nodes.push_back(node);
    return nodes;
}

OutlineNode &OutlineTree::factory(BaseItem &item)
{
    std::shared_ptr<OutlineNode> &pooled = m_pool[item.objectId()];
    if (pooled && pooled->item == &item) {
        pooled->reset();
        return *pooled;
    }
    pooled = std::make_shared<OutlineNode>(item, *this);
    return *pooled;
}

std::shared_ptr<OutlineNode> OutlineTree::pointerOf(const OutlineNode &node) const
{
    const auto found = m_pool.find(node.item->objectId());
    return found != m_pool.end() && found->second.get() == &node ? found->second : nullptr;
}

OutlineNode &OutlineTree::createSubTreeFor(BaseItem &item)
{
    OutlineNode *node = nodeFor(item);
    if (!node) {
        node = &factory(item);
        m_nodeForItem[&item] = node;
    }
    node->children.clear();
    for (BaseItem *child = item.firstChild(); child; child = child->next()) {
        OutlineNode *childNode = nullptr;
        if (isContainer(*child)) {
            childNode = &createSubTreeFor(*child);
        } else if (!isSkipped(*child)) {
            childNode = nodeFor(*child);
            if (!childNode) {
                childNode = &factory(*child);
                m_nodeForItem[child] = childNode;
            }
        }
        if (childNode) {
            node->children.push_back(childNode);
            childNode->parent = node;
        }
    }
    return *node;
}

void OutlineTree::recreateSubTree(OutlineNode &node)
{
    BaseItem &item = *node.item;
    if (isContainer(item)) {
        createSubTreeFor(item);
    } else if (!isSkipped(item) && !nodeFor(item)) {
        m_nodeForItem[&item] = &factory(item);
    }
}

// Pool entries of items that have no node after a rebuild (deleted, or of another revision) go.
void OutlineTree::pruneUnusedNodes()
{
    for (auto it = m_pool.begin(); it != m_pool.end();) {
        OutlineNode *node = it->second.get();
        if (nodeFor(*node->item) == node) {
            ++it;
        } else {
            node->releaseMe();
            it = m_pool.erase(it);
        }
    }
}

void OutlineTree::buildFromScratch()
{
    for (const auto &[item, node] : m_nodeForItem)
        node->releaseMe();
    m_nodeForItem.clear();
    m_passesTheFilter.clear();
    BaseItem *root = rootItem ? rootItem() : nullptr;
    if (root) {
        root->forSelfAndEachDescendant([this](BaseItem &item) { updatePassesTheFilterFor(item); });
        createSubTreeFor(*root).makeDirty();
    }
    pruneUnusedNodes();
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
        } else {
            for (OutlineNode *node : changed)
                outlineView->reloadItem(node == root ? nullptr : node, true);
            outlineView->setNeedsDisplay();
        }
    }
    if (reload) {
        const std::vector<int> selected = outlineView->selectedRowIndexes();
        outlineView->reloadData();
        outlineView->selectRowIndexes(selected, false);
        unserialize(forceOpenInNextReload);
        forceOpenInNextReload.clear();
    }
    reload = false;
    for (OutlineNode *node : textsToBeReloaded) {
        if (passes(*node->item))
            outlineView->reloadItem(node, false);
    }
    textsToBeReloaded.clear();
}

bool OutlineTree::bigDifferenceWithController() const
{
    OutlineNode *root = rootNode();
    if (!root)
        return true;
    BaseItem *child = root->item->firstChild();
    std::size_t position = 0;
    for (; child && position < root->children.size(); child = child->next(), ++position) {
        if (root->children[position]->item != child)
            return true;
    }
    return child || position < root->children.size();
}

// --- The filter

void OutlineTree::filter(const QString &string)
{
    m_currentFilter = trimmedFilter(string);
    // Words between blanks; empty ones (two blanks in a row) are no words.
    m_words = comparable(m_currentFilter).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    BaseItem *root = rootItem ? rootItem() : nullptr;
    if (!root)
        return;
    root->forSelfAndEachDescendant([this](BaseItem &item) { updatePassesTheFilterFor(item); });
    if (OutlineNode *node = rootNode())
        node->makeAllDirty();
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
    const bool was = m_passesTheFilter.contains(&item);
    const bool now = m_words.isEmpty() || contains(item);
    if (now)
        m_passesTheFilter.insert(&item);
    else
        m_passesTheFilter.erase(&item);
    return was != now;
}

// --- Structural updates

OutlineNode *OutlineTree::findNodeFirstAncestor(const BaseItem &item) const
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

OutlineNode *OutlineTree::firstNodeFor(BaseItem *item) const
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

void OutlineTree::forgetSubtree(BaseItem &item)
{
    item.forSelfAndEachDescendant([this](BaseItem &each) {
        m_nodeForItem.erase(&each);
        const auto pooled = m_pool.find(each.objectId());
        if (pooled != m_pool.end() && pooled->second->item == &each)
            m_pool.erase(pooled);
    });
}

void OutlineTree::deleted(BaseItem &item)
{
    item.forSelfAndEachDescendant([this](BaseItem &each) { m_passesTheFilter.erase(&each); });
    OutlineNode *node = nodeFor(item);
    if (!node)
        return;
    if (OutlineNode *parent = node->parent) {
        recreateSubTree(*parent);
        parent->makeDirty();
    }
    node->releaseMe();
    forgetSubtree(item);
}

void OutlineTree::changed(const Charakter *)
{
    for (const auto &[item, node] : m_nodeForItem) {
        if (item->type() == ItemType::statement)
            outlineView->reloadItem(node, false);
    }
}

// --- Open state

std::vector<BaseItem *> OutlineTree::serialize() const
{
    std::vector<BaseItem *> open;
    for (const auto &[item, node] : m_nodeForItem) {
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
    for (; node; node = node->parent)
        outlineView->expandItem(*node);
}
