#pragma once

#include "Kit/Outline/OutlineDataSource.h"

#include <QString>

#include <optional>
#include <vector>

class BaseItem;
class OutlineTree;

// One row of the Write outline: the node of a shown item, with the nodes of the item's outline children
// and the subset of them that passes the outline's filter. Nodes come only from their tree
// (OutlineTree::factory), which hands out the same node object for the same item for as long as the
// item is shown, so the outline keeps a row's expansion across rebuilds.
//
// A node names its parent and children by the items' object ids, which the tree resolves: a node the
// tree has let go of is never reached through another node's links, and ids without a node are skipped.
// A node the tree lets go of has no links; a view may still hold it (shared) until it reloads.
// Main thread only.
class OutlineNode final : public OutlineRowObject
{
public:
    OutlineNode(BaseItem &item, OutlineTree &tree);
    ~OutlineNode() override;

    OutlineNode(const OutlineNode &) = delete;
    OutlineNode &operator=(const OutlineNode &) = delete;

    BaseItem *item = nullptr;

    // The item's object id when the node was made: the node's key in its tree.
    qint64 id() const { return m_id; }
    // None for the root node and for a node the tree has let go of.
    OutlineNode *parent() const;
    // The nodes of the item's outline children, in sibling order; made now when they were not (the
    // tree's makeChildren), for a node its tree holds.
    std::vector<OutlineNode *> children() const;
    // Lists the nodes as the children, in order, and makes this node their parent; its children are
    // made from now on.
    void setChildren(const std::vector<OutlineNode *> &nodes);
    // The children that pass the filter; made now, as children().
    std::vector<OutlineNode *> filteredChildren() const;
    // Rows under the node's row: its filtered children, or, while its children are not made, the
    // item's outline children.
    bool hasFilteredChildren() const { return m_childrenMade ? !m_filteredChildIds.empty() : m_hasChildrenUnmade; }
    // The nodes of the item's outline children are made (always for the root, from the first question
    // for any other container; never for a paragraph, which has none).
    bool childrenMade() const { return m_childrenMade; }
    bool passesFilter() const { return m_passesFilter; }
    OutlineTree &outlineTree() const { return *m_outlineTree; }

    // Breaks the node's parent and child links; the tree does this to every node it lets go of.
    void releaseMe();
    // Marks the node and every ancestor; each ancestor notes through which child it was marked.
    void makeDirty();
    // Marks the node alone, to have its filtered children computed again from every child (each child
    // is to be marked too): what a change of the filter does to every node.
    void makeDirtyThroughout();
    // The filtered children must be computed again.
    bool dirty() const { return m_dirty; }
    // Computes the filtered children of the dirty nodes of the subtree again; answers the topmost nodes
    // whose filtered children, or whether the view can open them, changed (nothing for a clean node).
    // A node whose children stayed the same looks only at the children it was marked through, so that
    // an edit in one scene does not walk every scene of the script.
    std::vector<OutlineNode *> rebuildFiltered();
    // The filtered children of a node whose children were just made, for a view that asks for them
    // now; the node stays as dirty as it was, so that the next commit still reports what changed.
    void filterNewChildren();
    // Back to a fresh node's state, without links, as the factory hands a node out again. Whether its
    // children are made stays: a rebuild lists them again, so that an open row keeps its rows.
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
    std::vector<OutlineNode *> resolved(const std::vector<qint64> &ids) const;
    // The filtered children computed again from every child, or from the children marked since the last
    // commit; the topmost nodes changed below.
    std::vector<OutlineNode *> refilterEveryChild();
    std::vector<OutlineNode *> refilterMarkedChildren();

    // Side by side, sharing a word: a long script has a node per paragraph.
    bool m_dirty = true;
    // The next rebuild looks at every child: the node is new, its children were listed again, or it was
    // marked throughout or through too many children to list.
    bool m_scanEveryChild = true;
    bool m_passesFilter = true;
    bool m_childrenMade = false;
    // While the children are not made: the item has outline children.
    bool m_hasChildrenUnmade = false;
    // Whether the row could be opened when a commit last looked: a branch whose children are made on
    // a view's question between two commits still reports the change at the next one.
    bool m_committedExpandable = false;
    qint64 m_id = 0;
    std::optional<qint64> m_parentId;
    std::vector<qint64> m_childIds;
    std::vector<qint64> m_filteredChildIds;
    // The children the node was marked through since the last rebuild, while it does not scan them all.
    std::vector<qint64> m_markedChildIds;
    OutlineTree *m_outlineTree = nullptr;
};
