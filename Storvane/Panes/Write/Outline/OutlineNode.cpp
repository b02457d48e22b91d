#include "OutlineNode.h"

#include "OutlineTree.h"

#include "Model/BaseItem.h"

#include <QStringList>

OutlineNode::OutlineNode(BaseItem &item, OutlineTree &tree) : item(&item), m_outlineTree(&tree)
{
}

OutlineNode::~OutlineNode() = default;

void OutlineNode::reset()
{
    children.clear();
    m_filteredChildren.clear();
    m_passesFilter = true;
    isDirty = true;
}

void OutlineNode::releaseMe()
{
    parent = nullptr;
    // A child may appear in both lists; each is released once by the guard of its parent link.
    std::vector<OutlineNode *> all = children;
    all.insert(all.end(), m_filteredChildren.begin(), m_filteredChildren.end());
    children.clear();
    m_filteredChildren.clear();
    for (OutlineNode *child : all)
        child->releaseMe();
}

void OutlineNode::makeDirty()
{
    for (OutlineNode *node = this; node; node = node->parent)
        node->isDirty = true;
}

void OutlineNode::makeAllDirty()
{
    isDirty = true;
    for (OutlineNode *child : children)
        child->makeAllDirty();
}

bool OutlineNode::passesThroughItsParts() const
{
    const OutlineTree &tree = *m_outlineTree;
    switch (item->type()) {
    case ItemType::statement:
    case ItemType::dualStatement: {
        bool found = false;
        item->forSelfAndEachDescendant([&](BaseItem &each) {
            if (&each != item && tree.passes(each))
                found = true;
        });
        return found;
    }
    case ItemType::scene:
    case ItemType::act: {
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

std::vector<OutlineNode *> OutlineNode::rebuildFiltered()
{
    if (!isDirty)
        return {};
    isDirty = false;
    const std::vector<OutlineNode *> old = std::move(m_filteredChildren);
    m_filteredChildren.clear();
    std::vector<OutlineNode *> changed;
    for (OutlineNode *child : children) {
        const std::vector<OutlineNode *> below = child->rebuildFiltered();
        changed.insert(changed.end(), below.begin(), below.end());
        if (child->m_passesFilter)
            m_filteredChildren.push_back(child);
    }
    if (old != m_filteredChildren)
        changed = {this};
    m_passesFilter = !m_filteredChildren.empty() || m_outlineTree->passes(*item) || passesThroughItsParts();
    return changed;
}

int OutlineNode::index() const
{
    if (!parent)
        return 0;
    if (parent->item && parent->item->type() == ItemType::root) {
        const auto &shown = parent->m_filteredChildren;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] == this)
                return int(i);
        }
        // Not shown (drawn between a change and its commit): the branch counts as the first.
        return 0;
    }
    return parent->index();
}

QString OutlineNode::mdescription() const
{
    return QStringLiteral("Node item:") + item->description() + QStringLiteral(" dirty:")
        + (isDirty ? QStringLiteral("true") : QStringLiteral("false"));
}

QString OutlineNode::description() const
{
    QStringList parts;
    for (const OutlineNode *child : children)
        parts.push_back(child->description());
    return item->miniDescription().value_or(QString()) + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}
