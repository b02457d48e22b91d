#pragma once

#include "Editor/EditorDelegate.h"
#include "Editor/PointingTypes.h"
#include "Kit/Outline/OutlineDataSource.h"

#include "Foundation/MainQueue.h"
#include "Foundation/NotificationCenter.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class BaseItem;
class ChunkUndoManager;
class EditorController;
class EditorViewValve;
class OutlineNode;
class OutlineTree;
class PackageAssetLocator;
class WriteOutlineView;

// The spacer row between two consecutive rows of scenes, acts, title pages or table-of-contents
// containers; a Gapi is the one before the first row of a list when that row is of such a kind.
class Gap : public OutlineRowObject
{
};

class Gapi final : public Gap
{
};

// Where a drop would put the dragged item; `feasible` false refuses the drop.
struct DragFeasibility
{
    bool feasible = false;
    BaseItem *destinationReference = nullptr;
    BaseItem *draggedItem = nullptr;
    DraggingPosition before = DraggingPosition::before;
};

// The Write outline's data source, delegate, drag source and target, and selection keeper. It answers
// the outline view with the tree's rows and spacer rows, keeps the tree in step with every object-store
// change (patching the touched branches, or rebuilding for structural or large changes) and with the
// shown revision, keeps the outline's selection and the page editor's caret in step, and moves script
// items when rows are dropped.
//
// The controller registers with DarkMode, the outline notification and, in setup(), the chunked undo;
// it leaves all three when it goes, and a click it deferred then does nothing. Main thread only.
class WriteOutlineController final : public EditorDelegate, public OutlineDataSource
{
public:
    WriteOutlineController();
    ~WriteOutlineController() override;

    WriteOutlineController(const WriteOutlineController &) = delete;
    WriteOutlineController &operator=(const WriteOutlineController &) = delete;

    EditorViewValve *editorView = nullptr;
    WriteOutlineView *writeOutline = nullptr;
    OutlineTree *tree = nullptr;
    EditorController *controller = nullptr;
    ChunkUndoManager *chunkUndoManager = nullptr;
    // The rows under each node (null: the top level), spacers included; emptied on every change.
    std::unordered_map<const OutlineNode *, std::vector<OutlineRow>> cacheForChildrenAndGaps;
    bool triedToDrag = false;
    std::vector<BaseItem *> justInserted;
    // Grows by one per user-made appearance change or outline notification.
    static int itemIdentifier;

    // The row that was selected last (click, keys, touch bar or caret); null when none or gone.
    OutlineNode *lastSelectedNode() const;
    void setLastSelectedNode(OutlineNode *node);

    // Binds the outline view and fills it; the fields are set and the tree is made.
    void setup();

    // --- Data source
    std::vector<OutlineRow> childrenWithGaps(OutlineRowObject *row);
    std::vector<OutlineRow> childrenOf(OutlineRowObject *parent) override;
    bool isExpandable(OutlineRowObject &row) override;
    QVariant itemOf(OutlineRowObject &row) override;

    // --- Delegate
    qreal heightOf(OutlineRowObject &row) override;
    void paint(QPainter &painter, const QRectF &rect, OutlineRowObject &row, const OutlineRowState &state) override;
    bool shouldSelect(OutlineRowObject &row, Qt::KeyboardModifiers modifiers) override;
    bool shouldExpand(OutlineRowObject &row) override;
    void selectionDidChange() override;
    void itemDidExpand(OutlineRowObject &row) override;
    void itemDidCollapse(OutlineRowObject &row) override;

    // --- Drag and drop
    QMimeData *mimeDataFor(const std::vector<OutlineRowObject *> &rows) override;
    bool validateDrop(const QMimeData &data, OutlineRowObject *parent, int childIndex) override;
    bool acceptDrop(const QMimeData &data, OutlineRowObject *parent, int childIndex) override;
    // The identifiers of a payload: a JSON array of at most maxDraggedIds strings under
    // outlineDraggingType; anything else gives none.
    static QStringList idsInPasteboard(const QMimeData &data);
    static constexpr int maxDraggedIds = 10000;
    int weight(const BaseItem &item) const;
    DragFeasibility canDrag(const QMimeData &data, OutlineRowObject *toItem, int atIndex);

    // --- Clicks, navigation and showing items
    void mouseClicked(OutlineNode &node);
    // The jump of a click, 1 ms later unless a drag began meanwhile.
    void leftClicked(OutlineNode &node);
    void doubleClicked();
    void previous();
    void next();
    void toggleInOutline(BaseItem &item);
    void openFirstIfAllClosed();
    void darkModeChanged();

    // --- EditorDelegate
    const void *editorDelegateId() const override { return this; }
    void revisionChanged() override;
    void coreDataNotification(const CoreDataNotificationObject &info) override;
    // Whether a change of a container with these changed attributes moves rows (the item tree's links),
    // so that the outline is built again rather than the container's row redrawn.
    static bool changesTheShape(const QStringList &changedKeys);
    // Whether the change can have added, taken or moved a child of the root item: the root changed, or an
    // item at its level came or changed its place. The outline follows the other levels item by item
    // and compares the root's children whole, which in a long script are thousands of scenes.
    static bool mayReshapeTheTopLevel(const CoreDataNotificationObject &info, const BaseItem &root);
    void locate() override;
    void selectionWasChanged(BaseItem *item, std::optional<qsizetype> offset, BaseItem *oldItem,
                             std::optional<qsizetype> oldOffset, bool insideUndo) override;

private:
    // Whether the revision the window shows has its root now (it has none in the middle of an Undo that
    // takes the revision back).
    bool shownRevisionHasRoot() const;
    // The visible row that shows the node: the node, or its highest collapsed ancestor below the root.
    OutlineNode *visibleNodeFor(OutlineNode &node) const;
    void selectRowOf(OutlineNode *node);
    void jumpTo(OutlineNode &node);
    void reselect(BaseItem *item);
    BaseItem *selectedItem() const;
    void step(int direction);

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::weak_ptr<OutlineNode> m_lastSelectedNode;
    ObserverRegistration m_outlineObserver;
    std::optional<quint64> m_undoToken;
    std::optional<MainQueue::TaskId> m_pendingClick;
    std::unique_ptr<PackageAssetLocator> m_assets;
};
