#pragma once

#include "Kit/Outline/OutlineDataSource.h"

#include <QString>

#include <vector>

class BaseItem;
class OutlineTree;

// One row of the Write outline: the node of a shown item, with the nodes of the item's outline children
// and the subset of them that passes the outline's filter. Nodes come only from their tree's pool
// (OutlineTree::factory), which hands out the same node object for the same item for as long as the
// item lives, so the outline keeps a row's expansion across rebuilds. Main thread only.
class OutlineNode final : public OutlineRowObject
{
public:
    OutlineNode(BaseItem &item, OutlineTree &tree);
    ~OutlineNode() override;

    OutlineNode(const OutlineNode &) = delete;
    OutlineNode &operator=(const OutlineNode &) = delete;

    BaseItem *item = nullptr;
    // None for the root node and for a released node.
    OutlineNode *parent = nullptr;
    // The filtered children must be computed again.
    bool isDirty = true;
    // The nodes of the item's outline children, in sibling order.
    std::vector<OutlineNode *> children;

    const std::vector<OutlineNode *> &filteredChildren() const { return m_filteredChildren; }
    bool passesFilter() const { return m_passesFilter; }
    OutlineTree &outlineTree() const { return *m_outlineTree; }

    // Breaks the parent and child links of the subtree; the nodes stay in the pool.
    void releaseMe();
    // Marks the node and every ancestor.
    void makeDirty();
    // Marks the node and every descendant.
    void makeAllDirty();
    // Computes the filtered children of the dirty nodes of the subtree again; answers the topmost nodes
    // whose filtered children changed (nothing for a clean node).
    std::vector<OutlineNode *> rebuildFiltered();
    // Back to a fresh node's state, as the factory hands a pooled node out again; `parent` stays.
    void reset();

    // The position of the node's top-level branch among the shown top-level rows (0 without a parent).
    int index() const;
    // The top-level branch is the first, third, fifth ... shown.
    bool odd() const { return index() % 2 == 0; }
    // Diagnostics only.
    QString mdescription() const;
    QString description() const;

private:
    bool passesThroughItsParts() const;

    std::vector<OutlineNode *> m_filteredChildren;
    bool m_passesFilter = true;
    OutlineTree *m_outlineTree = nullptr;
};
