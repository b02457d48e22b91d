#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class BaseItem;
class Charakter;
class OutlineNode;

// What the outline tree needs of the view that shows it: rows reloaded by node (null: the top level),
// the whole outline reloaded, the selection by row number and the expansion by node.
class OutlineTreeView
{
public:
    virtual ~OutlineTreeView() = default;
    virtual void reloadItem(OutlineNode *node, bool children) = 0;
    virtual void reloadData() = 0;
    virtual void setNeedsDisplay() = 0;
    virtual std::vector<int> selectedRowIndexes() const = 0;
    virtual void selectRowIndexes(const std::vector<int> &rows, bool extend) = 0;
    virtual bool isItemExpanded(const OutlineNode &node) const = 0;
    virtual void expandItem(OutlineNode &node) = 0;
};

// The model of the Write outline: one node per shown item of the shown revision (the title page, the
// acts, the scenes and the paragraph items directly inside them, nested as the item tree nests them),
// the outline filter, and the bookkeeping that reloads only the rows a change touched.
//
// The nodes under a container other than the root are made when they are first wanted: when a view
// asks for the container's rows, when one of them is looked up (nodeFor), or when a filter is set, which
// needs every node. A long script's paragraphs thus get nodes only in the scenes a writer opens or
// visits with the caret. A container whose children are not made shows whether it can be opened from
// its item's children.
//
// The tree is the one owner of its nodes, keyed by the item's object id: a rebuild hands out the same node
// object again for the same item, and nodes link to each other by those ids, so a node the tree has let
// go of (of a deleted item, or of an item a rebuild no longer shows) cannot be reached from another. The
// nodes go with the tree; the row objects that a view still holds stay valid (shared), without links,
// until the view is reloaded. Every operation but the constructor needs the root and the view. Main
// thread only.
class OutlineTree
{
public:
    OutlineTree();
    ~OutlineTree();

    OutlineTree(const OutlineTree &) = delete;
    OutlineTree &operator=(const OutlineTree &) = delete;

    // The top of the outline: the root item of the window's shown revision.
    std::function<BaseItem *()> rootItem;
    OutlineTreeView *outlineView = nullptr;

    // Items expanded after the next full reload.
    std::vector<BaseItem *> forceOpenInNextReload;
    // The next commit reloads the whole outline.
    bool reload = false;

    const QString &currentFilter() const { return m_currentFilter; }
    // Without a filter every item passes; only a filter's matches are kept, one entry each.
    bool passes(const BaseItem &item) const { return m_words.isEmpty() || m_passesTheFilter.contains(&item); }
    // The node of the item, made now (with its siblings) when the item is shown and its container's
    // children were not made yet; null when the outline shows no row for the item.
    OutlineNode *nodeFor(const BaseItem &item);
    // The node of the item when it is made; makes none.
    OutlineNode *madeNodeFor(const BaseItem &item) const;
    // The node kept under the object id; null when there is none.
    OutlineNode *node(qint64 id) const;
    OutlineNode *rootNode() const;
    // The nodes made so far.
    std::size_t nodeCount() const { return std::size_t(m_nodes.size()); }
    // Every node of the tree, in no defined order.
    std::vector<OutlineNode *> allNodes() const;

    // The item's node of the last rebuild, reset, or a new one; kept from now on.
    OutlineNode &factory(BaseItem &item);
    // Makes the nodes of a container's outline children, when they are not made, and their filtered
    // list, for a view that asks for the container's rows now. Nothing for a paragraph's node.
    void makeChildren(const OutlineNode &node);
    // Makes the node of every shown item.
    void makeEveryNode();
    // The shared pointer of a node of the tree, which the outline view holds for its row.
    std::shared_ptr<OutlineNode> pointerOf(const OutlineNode &node) const;

    // The node's row is redrawn (without its children) at the next commit, when its node is still there.
    void reloadTextAtCommit(const OutlineNode &node);
    bool hasTextsToReload() const { return !m_textsToBeReloaded.empty(); }

    // How the tree has brought its view up to date so far: every node made again, the whole outline
    // reloaded, the whole outline redrawn (rows came or went), single rows redrawn. For tests and
    // benchmarks, which check that typing redraws rows and nothing more.
    struct Refreshes
    {
        int rebuilds = 0;
        int reloads = 0;
        int wholeRedraws = 0;
        int rowRedraws = 0;
    };
    const Refreshes &refreshes() const { return m_refreshes; }

    void buildFromScratch();
    // Brings the view to the tree: the branches whose rows came or went are reloaded (the whole outline
    // past a thousand of them, or when `reload` is set), and the rows whose text changed are redrawn
    // alone.
    void commitGroupedChanges();
    bool bigDifferenceWithController() const;
    void filter(const QString &string);
    bool updatePassesTheFilterFor(BaseItem &item);
    bool contains(const BaseItem &item) const;
    void inserted(BaseItem &item);
    // The item or its text changed: its row (or its nearest container's) is redrawn at the commit, and
    // filtered again where the change may alter what passes the filter.
    void updated(BaseItem &item);
    void deleted(BaseItem &item);
    // The container's children came, went or changed order: its branch is listed again from the item
    // tree (the nodes of the items it keeps are kept) and marked for the next commit.
    void reshaped(BaseItem &container);
    void changed(const Charakter *character);
    std::vector<BaseItem *> serialize() const;
    void unserialize(const std::vector<BaseItem *> &openItems);
    // The node of the item or of its nearest ancestor that has one (made on demand, as nodeFor).
    OutlineNode *firstNodeFor(BaseItem *item);
    void openFirstRec(OutlineNode *node);
    // The node of the item's nearest ancestor that has one (made on demand, as nodeFor); an act line
    // counts for its act, also inside a scene.
    OutlineNode *findNodeFirstAncestor(const BaseItem &item);

    // The item kinds that get a node with children: the root, the title page, acts and scenes.
    static bool isContainer(const BaseItem &item);
    // Scene headings and act lines get no node; they count for their scene or act.
    static bool isSkipped(const BaseItem &item);
    // The item has children that the outline shows under it, when it is a container.
    static bool hasOutlineChildren(const BaseItem &item);

private:
    // The node's child rows are on show (it and every ancestor below the root are expanded), or it has
    // at most one child.
    bool rowsShownOrFirstOrLast(const OutlineNode &node, const OutlineNode &root) const;
    OutlineNode &createSubTreeFor(BaseItem &item);
    void makeEveryNodeBelow(OutlineNode &node);
    void recreateSubTree(OutlineNode &node);
    void forgetSubtree(BaseItem &item);
    void forget(qint64 id);

    QString m_currentFilter;
    QStringList m_words;
    std::unordered_set<const BaseItem *> m_passesTheFilter; // while filtering
    // A QHash keeps an entry in about half the memory of a node-based map: a long script has a node
    // for each of its hundreds of thousands of paragraphs.
    QHash<qint64, std::shared_ptr<OutlineNode>> m_nodes;
    // During a rebuild, the nodes of the one before that the rebuild has not handed out again.
    QHash<qint64, std::shared_ptr<OutlineNode>> m_previousNodes;
    std::vector<qint64> m_textsToBeReloaded;
    Refreshes m_refreshes;
};
