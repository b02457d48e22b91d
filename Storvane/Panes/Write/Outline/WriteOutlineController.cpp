/*
 * Supplies the outline view's rows and carries events between that view, the outline tree and the
 * editor. Rows are the tree's filtered children with spacer rows added, cached by parent node, so
 * the cache must be emptied before the view lists rows after a change. Clicks and drops go from
 * row to node to item and on to the editor; caret moves and object changes travel back from item
 * to node to row. The node chosen last is remembered weakly and steers stepping, double clicks and
 * reselection. The editor controller, tree and view must be set before setup() runs.
 */
#include "WriteOutlineController.h"

#include "OutlineItemView.h"
#include "OutlineNode.h"
#include "OutlineTree.h"
#include "WriteOutlineView.h"

#include "Kit/Window/SVWindow.h"
#include "EditorView/EditorView.h"
#include "EditorView/EditorViewValve.h"
#include "EditorView/EntityPictures.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Editor/EditorNumbering.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorPointing.h"
#include "Editor/EditorSelecting.h"
#include "Model/Act.h"
#include "Model/Charakter.h"
#include "Model/Fetching.h"
#include "Model/Image.h"
#include "Model/Location.h"
#include "Model/Media.h"
#include "Model/Props.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Package/PackageAssetLocator.h"
#include "Package/PackageManager.h"
#include "Services/Constants.h"
#include "Services/DarkMode.h"
#include "Tree/ItemSplitting.h"

#include "Foundation/UserDefaults.h"
#include "ObjectStore/ObjectContext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QPainter>

#include <algorithm>

// Shared by all controllers and raised by darkModeChanged, even when the controller has no view to
// reload.
int WriteOutlineController::itemIdentifier = 0;

namespace {

// Acts, scenes, title pages and table-of-contents containers get spacer rows between them.
bool structural(const BaseItem &item)
{
    switch (item.type()) {
    case ItemType::scene:
    case ItemType::act:
    case ItemType::titlePage:
    case ItemType::tocContainer:
        return true;
    default:
        return false;
    }
}

} // namespace

WriteOutlineController::WriteOutlineController()
{
    // Only a switch made by the user redraws from here; other dark mode reports are ignored.
    DarkMode::shared().add(this, [this](bool byUser) {
        if (byUser)
            darkModeChanged();
    });
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Registered with a null sender and handled like a dark mode switch: the whole outline is
    // reloaded and the last node selected again.
    m_outlineObserver = ObserverRegistration(
        center, center.addObserver(outlineRelatedNotification, nullptr, [this](const Notification &) { darkModeChanged(); }));
}

WriteOutlineController::~WriteOutlineController()
{
    *m_alive = false;
    // The callbacks registered with the main queue, dark mode, the notification center and the
    // undo manager capture this object, so each is taken back here before the members go.
    if (m_pendingClick)
        MainQueue::shared().cancel(*m_pendingClick);
    DarkMode::shared().remove(this);
    m_outlineObserver.reset();
    if (chunkUndoManager && m_undoToken)
        chunkUndoManager->removeWhenUndoDone(*m_undoToken);
}

OutlineNode *WriteOutlineController::lastSelectedNode() const
{
    // The lock may succeed for a node the tree has dropped, because the view can still hold its
    // row object. Looking the item up again and comparing addresses tells such a leftover from the
    // current node.
    const std::shared_ptr<OutlineNode> node = m_lastSelectedNode.lock();
    // A node its tree has let go of is no row any more.
    return node && tree && tree->nodeFor(*node->item) == node.get() ? node.get() : nullptr;
}

void WriteOutlineController::setLastSelectedNode(OutlineNode *node)
{
    // Only a weak reference is kept, so remembering a node does not prolong its life.
    m_lastSelectedNode = node && tree ? tree->pointerOf(*node) : nullptr;
}

bool WriteOutlineController::shownRevisionHasRoot() const
{
    // The object context is asked because controller->rootItem() returns a reference and so cannot
    // report that there is no root. A revision without a context, or one removed from it, counts
    // as having none.
    Revision &revision = controller->revision();
    ObjectContext *context = controller->objectContext();
    return context && !revision.removedFromContext()
           && Fetching::fetchFirst<Root>(*context, QStringLiteral("revision == %@"), {&revision});
}

void WriteOutlineController::setup()
{
    // The asset locator needs the package manager of the editor controller, which is not known at
    // construction. Until this line has run, m_assets is null and paint draws figures without a
    // picture.
    m_assets = std::make_unique<PackageAssetLocator>(controller->packageManager());
    revisionChanged();
    if (chunkUndoManager) {
        // The token is kept so that the destructor can take the callback back. After an undo the
        // tree is rebuilt only if it differs widely from the document; smaller differences are
        // left to coreDataNotification.
        m_undoToken = chunkUndoManager->whenUndoDone([this] {
            // Between the single steps of one Undo the shown revision can be without a root for a
            // moment: taking back a new revision removes its items before the revision itself. The
            // outline then waits for the revision the Undo ends on, which reaches it as a revision change.
            if (!shownRevisionHasRoot())
                return;
            if (tree->bigDifferenceWithController()) {
                // The rows listed before name the nodes the rebuild lets go of: the view, reloaded by
                // the rebuild, must list them anew.
                cacheForChildrenAndGaps.clear();
                tree->buildFromScratch();
            }
        });
    }
}

// --- Data source

std::vector<OutlineRow> WriteOutlineController::childrenWithGaps(OutlineRowObject *row)
{
    // A null row stands for the top level and is also the cache key for it. A spacer row is no
    // node and has no children, so it gets an empty list.
    OutlineNode *node = nullptr;
    if (row) {
        node = dynamic_cast<OutlineNode *>(row);
        if (!node)
            return {};
    }
    const auto cached = cacheForChildrenAndGaps.find(node);
    if (cached != cacheForChildrenAndGaps.end())
        return cached->second;
    const OutlineNode *parent = node ? node : tree->rootNode();
    std::vector<OutlineRow> rows;
    if (parent) {
        const std::vector<OutlineNode *> children = parent->filteredChildren();
        for (std::size_t i = 0; i < children.size(); ++i) {
            // A spacer leads the list when the first child is structural, and another stands
            // between two structural neighbours. Scenes A and B give Gapi, A, Gap, B, so nodes sit
            // at odd rows; paragraphs P and Q give just P, Q. canDrag relies on this pattern when
            // it turns a drop index into a row.
            if (i == 0 && structural(*children[0]->item))
                rows.push_back(std::make_shared<Gapi>());
            else if (i > 0 && structural(*children[i - 1]->item) && structural(*children[i]->item))
                rows.push_back(std::make_shared<Gap>());
            if (std::shared_ptr<OutlineNode> pointer = tree->pointerOf(*children[i]))
                rows.push_back(std::move(pointer));
        }
    }
    // An answer about a node the tree has let go of, or about a root it has not made yet (the view asks
    // while the tree still shows the revision left), is not kept: the rows are asked for again once the
    // tree is rebuilt, and a kept empty list would leave the outline without rows.
    if (parent && tree->pointerOf(*parent))
        cacheForChildrenAndGaps[node] = rows;
    return rows;
}

std::vector<OutlineRow> WriteOutlineController::childrenOf(OutlineRowObject *parent)
{
    return childrenWithGaps(parent);
}

bool WriteOutlineController::isExpandable(OutlineRowObject &row)
{
    const auto *node = dynamic_cast<const OutlineNode *>(&row);
    // The filtered children decide, so a container whose children all fail the filter cannot be
    // opened.
    return node && node->hasFilteredChildren();
}

QVariant WriteOutlineController::itemOf(OutlineRowObject &row)
{
    const auto *node = dynamic_cast<const OutlineNode *>(&row);
    return node ? QVariant::fromValue(static_cast<void *>(node->item)) : QVariant();
}

// --- Delegate

qreal WriteOutlineController::heightOf(OutlineRowObject &row)
{
    // Spacers are tested first because everything that is neither a spacer nor a figure falls
    // through to the normal row height.
    if (dynamic_cast<const Gapi *>(&row))
        return globalOutlineFakeSeparator2;
    if (dynamic_cast<const Gap *>(&row))
        return globalOutlineFakeSeparator;
    const auto *node = dynamic_cast<const OutlineNode *>(&row);
    if (node && node->item->type() == ItemType::figure)
        return globalOutlineImageHeight;
    return globalOutlineHeight;
}

void WriteOutlineController::paint(QPainter &painter, const QRectF &rect, OutlineRowObject &row,
                                   const OutlineRowState &state)
{
    const auto *node = dynamic_cast<const OutlineNode *>(&row);
    if (!node || !controller)
        return;
    const PackageManager *packageManager = &controller->packageManager();
    // The context is filled anew for each row, so a changed width, picture setting or dark state
    // takes effect at the next paint without any invalidation.
    OutlineRowContext context;
    context.width = rect.width();
    context.bookDocument = controller->pageQueries().bookBased();
    context.outlineImage = int(UserDefaults::standard().integer(QStringLiteral("outlineImage")).value_or(0));
    context.dark = state.dark;
    constexpr CacheVersion version = CacheVersion::smallRoundedGrayBorder;
    context.characterPicture = [packageManager](const Charakter &charakter) {
        return EntityPictures::picture(charakter, *packageManager, version);
    };
    context.linkedPicture = [packageManager](const void *object, int kind) -> std::optional<QImage> {
        // The object arrives untyped and the kind alone selects the cast. Any kind other than
        // character or location is taken for Props, so a new kind needs its own case here before
        // it is passed in.
        switch (kind) {
        case OutlineItemView::character:
            return EntityPictures::picture(*static_cast<const Charakter *>(object), *packageManager, version);
        case OutlineItemView::location:
            return EntityPictures::picture(*static_cast<const Location *>(object), *packageManager, version);
        default:
            return EntityPictures::picture(*static_cast<const Props *>(object), *packageManager, version);
        }
    };
    PackageAssetLocator *assets = m_assets.get();
    context.figurePicture = [assets](const Image &image) -> std::optional<QImage> {
        if (!assets)
            return std::nullopt;
        return image.nsImage([assets](const QString &file) { return assets->assetsUrl(file); });
    };
    // The row is laid out from its own width only, so the origin is moved to the row's corner
    // before drawing.
    painter.translate(rect.topLeft());
    OutlineItemView::paint(painter, OutlineItemView::layout(*node->item, context), state.dark);
}

bool WriteOutlineController::shouldSelect(OutlineRowObject &row, Qt::KeyboardModifiers modifiers)
{
    auto *node = dynamic_cast<OutlineNode *>(&row);
    // Spacer rows and omitted items can never be selected by a click.
    if (!node || node->item->omitted())
        return false;
    // With Shift or Control the selection may grow only among siblings of the last node: after a
    // scene of one act, a scene of another act is refused. The last node stays as it was, so it
    // remains the reference for the next extension.
    if (OutlineNode *last = lastSelectedNode();
        last && (modifiers.testFlag(Qt::ShiftModifier) || modifiers.testFlag(Qt::ControlModifier)))
        return node->parent() == last->parent();
    setLastSelectedNode(node);
    return true;
}

bool WriteOutlineController::shouldExpand(OutlineRowObject &row)
{
    const auto *node = dynamic_cast<const OutlineNode *>(&row);
    // Omitted items stay closed. Spacer rows pass, which has no effect because isExpandable
    // reports them as not expandable.
    return !node || !node->item->omitted();
}

void WriteOutlineController::selectionDidChange()
{
    // canDrag sets the flag, and a new selection clears it, so that a delayed click is dropped
    // only when a drag was tried since the selection last changed.
    triedToDrag = false;
}

void WriteOutlineController::itemDidExpand(OutlineRowObject &)
{
    // Opening a branch can bring the last node's row back on show. If it is still hidden deeper
    // down, selectRowOf finds no row and leaves the selection alone.
    selectRowOf(lastSelectedNode());
}

void WriteOutlineController::itemDidCollapse(OutlineRowObject &)
{
    OutlineNode *last = lastSelectedNode();
    if (!last)
        return;
    // Collapsing may hide the last node, so its outermost closed ancestor is selected in its
    // place. The remembered node itself is not changed, which lets itemDidExpand select it again
    // when the branch reopens.
    OutlineNode *visible = visibleNodeFor(*last);
    writeOutline->scrollItemToVisible(visible);
    selectRowOf(visible);
}

// --- Drag and drop

QMimeData *WriteOutlineController::mimeDataFor(const std::vector<OutlineRowObject *> &rows)
{
    QJsonArray ids;
    for (OutlineRowObject *row : rows) {
        const auto *node = dynamic_cast<const OutlineNode *>(row);
        // A row without an id, such as a spacer, is written as a dash, so the array has one entry
        // for each dragged row.
        const QString id = node ? node->item->uniqueId() : QString();
        ids.append(id.isEmpty() ? QStringLiteral("-") : id);
    }
    auto *data = new QMimeData;
    data->setData(outlineDraggingType, QJsonDocument(ids).toJson(QJsonDocument::Compact));
    return data;
}

QStringList WriteOutlineController::idsInPasteboard(const QMimeData &data)
{
    // The list is taken whole or not at all: a missing format, broken JSON, too many entries or a
    // single entry that is not a string gives an empty list, which canDrag refuses.
    if (!data.hasFormat(outlineDraggingType))
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data.data(outlineDraggingType), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return {};
    const QJsonArray array = document.array();
    if (array.size() > maxDraggedIds)
        return {};
    QStringList ids;
    for (const QJsonValue &value : array) {
        if (!value.isString())
            return {};
        ids.push_back(value.toString());
    }
    return ids;
}

int WriteOutlineController::weight(const BaseItem &item) const
{
    // Weights rank the levels for drops: an item may go only into a target exactly one heavier. In
    // an act-based document the root is 4, an act 3, a scene 2 and a paragraph 1, so scenes go
    // into acts. Otherwise the root is 3 and a scene 2, so scenes go directly under the root, and
    // an act weighs 1 like a paragraph.
    const bool actBased = controller && controller->pageQueries().actBased();
    switch (item.type()) {
    case ItemType::scene:
        return 2;
    case ItemType::act:
    case ItemType::tocContainer:
        return actBased ? 3 : 1;
    case ItemType::titlePage:
        return actBased ? 3 : 2;
    case ItemType::root:
        return actBased ? 4 : 3;
    default:
        return 1;
    }
}

DragFeasibility WriteOutlineController::canDrag(const QMimeData &data, OutlineRowObject *toItem, int atIndex)
{
    // Set before any check, so even a refused drag suppresses the pending jump of leftClicked.
    triedToDrag = true;
    DragFeasibility refused;
    // An index of -1 names no place between child rows, and only such places are accepted.
    if (atIndex == -1)
        return refused;
    OutlineNode *targetNode = toItem ? dynamic_cast<OutlineNode *>(toItem) : tree->rootNode();
    if (!targetNode)
        return refused;
    BaseItem &target = *targetNode->item;
    if (target.type() != ItemType::root && target.type() != ItemType::act && target.type() != ItemType::scene)
        return refused;
    const QStringList ids = idsInPasteboard(data);
    if (ids.isEmpty())
        return refused;
    // The first id alone decides whether the drag is allowed; acceptDrop looks at the others
    // later.
    BaseItem *dragged = controller->pageQueries().itemFor(ids.front());
    if (!dragged)
        return refused;
    // From here on a refusal still names the dragged item, so callers must look at the feasible
    // flag and not at the item.
    refused.draggedItem = dragged;
    // Nothing may be dropped above the first top-level row.
    if (atIndex == 0 && !toItem)
        return refused;
    if (weight(target) != weight(*dragged) + 1)
        return refused;
    const std::vector<OutlineRow> rows = childrenWithGaps(toItem);
    int row = 0;
    DraggingPosition position = DraggingPosition::before;
    if (weight(*dragged) > 1) {
        // Structural rows alternate with spacers, as in Gapi 0, A 1, Gap 2, B 3. Index 0 or 1
        // means before A at row 1, index 2 means after A, index 3 means before B, and index 4
        // means after B at row 3. The reference is thus a node and not a spacer.
        if (atIndex == 0)
            row = 1;
        else if (atIndex % 2 == 1)
            row = atIndex;
        else {
            row = atIndex - 1;
            position = DraggingPosition::after;
        }
    } else if (atIndex == 0) {
        // An empty container has no row to refer to, so the container itself becomes the reference
        // and the item its first child. This applies to weight 1 only; a heavier item computes row
        // 1 here and is refused by the range check.
        if (rows.empty())
            return {true, &target, dragged, DraggingPosition::firstChild};
        row = 0;
    } else {
        // Without spacers the index counts nodes directly: index 3 means after the node at row 2.
        row = atIndex - 1;
        position = DraggingPosition::after;
    }
    if (row < 0 || row >= int(rows.size()))
        return refused;
    const auto *rowNode = dynamic_cast<const OutlineNode *>(rows[std::size_t(row)].get());
    if (!rowNode)
        return {true, nullptr, dragged, position};
    BaseItem *reference = rowNode->item;
    // Drops that would leave the item where it is are refused: onto itself, before the item it
    // already precedes, or after the one it already follows.
    if ((reference->previous() == dragged && position == DraggingPosition::before)
        || (reference->next() == dragged && position == DraggingPosition::after) || reference == dragged)
        return refused;
    return {true, reference, dragged, position};
}

bool WriteOutlineController::validateDrop(const QMimeData &data, OutlineRowObject *parent, int childIndex)
{
    return canDrag(data, parent, childIndex).feasible;
}

bool WriteOutlineController::acceptDrop(const QMimeData &data, OutlineRowObject *parent, int childIndex)
{
    // The position is worked out again from the dropped data, so nothing has to be kept from the
    // last validation.
    const DragFeasibility drop = canDrag(data, parent, childIndex);
    // The reference is null when the position fell on a spacer row, and then there is no item to
    // place the dragged ones against.
    if (!drop.draggedItem || !drop.feasible || !drop.destinationReference)
        return false;
    std::vector<BaseItem *> items;
    // A title page moves alone, with an empty list. Otherwise only items as heavy as the first one
    // go along: if a scene leads, a paragraph dragged with it is left out, as are ids that no
    // longer lead to an item.
    if (drop.draggedItem->type() != ItemType::titlePage) {
        const int draggedWeight = weight(*drop.draggedItem);
        for (const QString &id : idsInPasteboard(data)) {
            BaseItem *item = controller->pageQueries().itemFor(id);
            if (item && weight(*item) == draggedWeight)
                items.push_back(item);
        }
    }
    controller->pointing().dragged(*drop.draggedItem, items, *drop.destinationReference, drop.before);
    // Runs after the move, because section numbers follow the new order.
    controller->sceneNumbering().updateSectionNumbers();
    return true;
}

// --- Clicks and navigation

void WriteOutlineController::jumpTo(OutlineNode &node)
{
    // The second argument is true only for exactly one selected row, so a click that extends a
    // selection passes false.
    if (editorView && editorView->activeView)
        editorView->activeView->centerAndHighlightAndPutCaret(*node.item, writeOutline->selectedRowIndexes().size() == 1);
}

void WriteOutlineController::mouseClicked(OutlineNode &node)
{
    jumpTo(node);
    setLastSelectedNode(&node);
}

void WriteOutlineController::leftClicked(OutlineNode &node)
{
    // A newer click replaces the waiting one, so a quick series of clicks leads to one jump, to
    // the node clicked last.
    if (m_pendingClick)
        MainQueue::shared().cancel(*m_pendingClick);
    // The callback runs later, when the controller or the node may be gone, so it holds both
    // weakly and touches no member before the first check.
    const std::weak_ptr<bool> alive = m_alive;
    const std::weak_ptr<OutlineNode> clicked = tree->pointerOf(node);
    m_pendingClick = MainQueue::shared().postAfter(1, [this, alive, clicked] {
        if (!alive.lock())
            return;
        m_pendingClick.reset();
        const std::shared_ptr<OutlineNode> node = clicked.lock();
        // The node must still be the tree's own for its item; one that is alive only because the
        // view holds its row is not followed.
        if (!triedToDrag && node && tree->nodeFor(*node->item) == node.get())
            jumpTo(*node);
    });
}

void WriteOutlineController::doubleClicked()
{
    if (OutlineNode *last = lastSelectedNode())
        controller->selecting().selectFirstEditable(*last->item, false);
    EditorView *view = editorView ? editorView->activeView.data() : nullptr;
    if (!view)
        return;
    // Setting the focus directly is the fallback for when the window does not make the view its
    // first responder.
    if (!SVWindow::makeDefaultFirstResponder(*view))
        view->setFocus();
}

void WriteOutlineController::step(int direction)
{
    OutlineNode *last = lastSelectedNode();
    // Without a shown last node the row is -1, so stepping forward starts at row 0, while stepping
    // back has nowhere to go.
    int row = last ? writeOutline->rowForItem(last) : -1;
    if (row < 0 && direction < 0)
        return;
    const int rows = writeOutline->numberOfRows();
    row += direction;
    // Spacer rows are skipped. In Gapi, A, Gap, B a step forward from A at row 1 passes row 2 and
    // stops at B in row 3. Running off either end finds no node and leaves the selection
    // unchanged.
    while (row >= 0 && row < rows && !dynamic_cast<OutlineNode *>(writeOutline->itemAtRow(row)))
        row += direction;
    auto *node = dynamic_cast<OutlineNode *>(writeOutline->itemAtRow(row));
    if (!node)
        return;
    setLastSelectedNode(node);
    writeOutline->selectRowIndexes({row}, false);
}

void WriteOutlineController::previous()
{
    step(-1);
}

void WriteOutlineController::next()
{
    step(1);
}

OutlineNode *WriteOutlineController::visibleNodeFor(OutlineNode &node) const
{
    OutlineNode *root = tree->rootNode();
    if (&node == root)
        return &node;
    OutlineNode *visible = &node;
    // The walk goes up to the root and lets each closed node replace the previous find, so the
    // outermost one wins. For a paragraph in a closed scene the result is the scene, or the act if
    // that is closed too. With all ancestors open it is the node itself.
    for (OutlineNode *each = &node; each && each != root; each = each->parent()) {
        if (!writeOutline->isItemExpanded(each))
            visible = each;
    }
    return visible;
}

void WriteOutlineController::selectRowOf(OutlineNode *node)
{
    if (!node)
        return;
    // A negative row means the node is not on show, and the present selection is then kept.
    const int row = writeOutline->rowForItem(node);
    if (row >= 0)
        writeOutline->selectRowIndexes({row}, false);
}

void WriteOutlineController::selectionWasChanged(BaseItem *item, std::optional<qsizetype>, BaseItem *,
                                                 std::optional<qsizetype>, bool)
{
    if (!tree || !writeOutline)
        return;
    // A container that has just received its first child had nothing to open before, so it is
    // opened here to show the caret's new row. The grandparent goes first when it too has a single
    // child, since the parent's row appears only once the grandparent is open.
    if (item && std::find(justInserted.begin(), justInserted.end(), item) != justInserted.end()) {
        OutlineNode *node = tree->nodeFor(*item);
        OutlineNode *parent = node ? node->parent() : nullptr;
        if (parent && parent->children().size() == 1) {
            if (OutlineNode *grandparent = parent->parent(); grandparent && grandparent->children().size() == 1)
                writeOutline->expandItem(grandparent);
            writeOutline->expandItem(parent);
        }
    }
    // New items count for one caret move only; later moves into them open nothing by themselves.
    justInserted.clear();
    OutlineNode *node = tree->firstNodeFor(item);
    setLastSelectedNode(node);
    if (!node)
        return;
    // By the node, not by its row number: a number is found by walking every row above it, which in the
    // outline of a long script cost more than the rest of the outline's answer to a keystroke.
    OutlineNode *visible = visibleNodeFor(*node);
    if (!writeOutline->isItemShown(visible))
        return;
    writeOutline->scrollItemToVisible(visible);
    writeOutline->selectItem(visible);
}

void WriteOutlineController::locate()
{
    BaseItem *item = controller ? controller->selecting().startItem() : nullptr;
    if (!item || !tree)
        return;
    OutlineNode *node = tree->nodeFor(*item);
    if (!node)
        node = tree->findNodeFirstAncestor(*item);
    if (!node)
        return;
    std::vector<OutlineNode *> chain;
    // Collects the node and its ancestors that can be opened or have no row yet. A located
    // container is among them, so it is opened as well as shown.
    for (OutlineNode *each = node; each; each = each->parent()) {
        if (writeOutline->isExpandable(each) || writeOutline->rowForItem(each) < 0)
            chain.push_back(each);
    }
    // Opened from the outermost inwards, because a row exists in the view only after its parent
    // has been expanded.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        writeOutline->expandItem(*it);
    writeOutline->scrollItemToVisible(node);
}

void WriteOutlineController::toggleInOutline(BaseItem &item)
{
    if (!tree)
        return;
    OutlineNode *first = tree->nodeFor(item);
    if (!first)
        first = tree->findNodeFirstAncestor(item);
    if (!first)
        return;
    OutlineNode *expandable = first;
    // A paragraph cannot be opened itself, so the toggle acts on its nearest ancestor that can,
    // usually its scene.
    while (expandable && !writeOutline->isExpandable(expandable))
        expandable = expandable->parent();
    if (!expandable)
        return;
    if (writeOutline->isItemExpanded(expandable))
        writeOutline->collapseItem(expandable);
    else
        writeOutline->expandItem(expandable);
    writeOutline->scrollItemToVisible(first);
}

void WriteOutlineController::openFirstIfAllClosed()
{
    BaseItem *item = controller ? controller->selecting().startItem() : nullptr;
    if (item && tree)
        tree->openFirstRec(tree->firstNodeFor(item));
}

void WriteOutlineController::darkModeChanged()
{
    ++itemIdentifier;
    if (!writeOutline)
        return;
    // The reload precedes the selection, so the row number is looked up in the list as it stands
    // afterwards.
    writeOutline->reloadData();
    selectRowOf(lastSelectedNode());
}

// --- Following the document

BaseItem *WriteOutlineController::selectedItem() const
{
    const std::vector<OutlineRowObject *> selected = writeOutline->selectedRowObjects();
    const auto *node = selected.empty() ? nullptr : dynamic_cast<const OutlineNode *>(selected.front());
    return node ? node->item : nullptr;
}

void WriteOutlineController::reselect(BaseItem *item)
{
    // Takes an item and not a node, because a rebuild may replace or drop nodes while the item
    // stays the same.
    if (OutlineNode *node = item ? tree->nodeFor(*item) : nullptr)
        selectRowOf(node);
}

void WriteOutlineController::revisionChanged()
{
    if (!tree || !controller)
        return;
    // The null key of the top level is the same for every revision, so without this the old
    // revision's rows would be served for the new one.
    cacheForChildrenAndGaps.clear();
    std::vector<BaseItem *> openItems = tree->serialize();
    // The shared ids of the open items, read before the rebuild lets go of the old revision's nodes.
    std::vector<QString> sharedIds;
    for (BaseItem *item : openItems)
        sharedIds.push_back(item->sharedId());
    tree->buildFromScratch();
    // The whole tree is indexed only when rows were open: a first showing opens none, and the index of a
    // long script's hundreds of thousands of items would be made for nothing.
    if (!openItems.empty()) {
        // Open branches are carried over by shared id, since the same scene is a different object
        // in each revision. The open item of the old revision is exchanged for the one with an
        // equal shared id under the new root.
        std::unordered_map<QString, BaseItem *> bySharedId;
        controller->rootItem().forSelfAndEachDescendant([&](BaseItem &item) { bySharedId[item.sharedId()] = &item; });
        for (std::size_t i = 0; i < openItems.size(); ++i) {
            const auto found = bySharedId.find(sharedIds[i]);
            if (found != bySharedId.end())
                openItems[i] = found->second;
        }
    }
    tree->forceOpenInNextReload = openItems;
    // The flag makes the commit reload the whole outline, and the items to force open are expanded
    // after that reload, so both are set before the commit.
    tree->reload = true;
    tree->commitGroupedChanges();
}

bool WriteOutlineController::changesTheShape(const QStringList &changedKeys)
{
    // The links of the item tree; a container's other attributes (its cards, location, cast list, lock)
    // only change what its own row shows. Unknown keys are taken for a change of shape.
    static const QStringList links = {QStringLiteral("parent"),    QStringLiteral("children"),
                                      QStringLiteral("firstChild"), QStringLiteral("firstChildParent"),
                                      QStringLiteral("next"),      QStringLiteral("previous")};
    if (changedKeys.isEmpty())
        return true;
    return std::any_of(changedKeys.begin(), changedKeys.end(), [](const QString &key) { return links.contains(key); });
}

bool WriteOutlineController::mayReshapeTheTopLevel(const CoreDataNotificationObject &info, const BaseItem &root)
{
    // A child that comes or goes changes the root's set of children, and one that moves changes its own
    // place among them (or the root's first child): the root or the child is among the updated objects.
    static const QStringList places = {QStringLiteral("parent"), QStringLiteral("next"), QStringLiteral("previous")};
    for (ManagedObject *object : info.inserted()) {
        const auto *item = dynamic_cast<BaseItem *>(object);
        if (item && (item == &root || item->parent() == &root))
            return true;
    }
    for (ManagedObject *object : info.updated()) {
        const auto *item = dynamic_cast<BaseItem *>(object);
        if (!item)
            continue;
        if (item == &root)
            return true;
        if (item->parent() == &root) {
            const QStringList keys = info.changes().value(object);
            // No recorded keys means that the kind of change is unknown, so it counts as a move. A
            // new paragraph inside a scene matches none of these tests, because its parent and
            // that of its neighbours is the scene and not the root.
            if (keys.isEmpty()
                || std::any_of(keys.begin(), keys.end(), [](const QString &key) { return places.contains(key); }))
                return true;
        }
    }
    return false;
}

void WriteOutlineController::coreDataNotification(const CoreDataNotificationObject &info)
{
    if (!tree || !controller || !writeOutline)
        return;
    // Gathered before any tree work, and kept until the next selection change, so that
    // selectionWasChanged can recognise a caret that moved into a new item.
    for (ManagedObject *object : info.inserted()) {
        if (auto *item = dynamic_cast<BaseItem *>(object))
            justInserted.push_back(item);
    }
    cacheForChildrenAndGaps.clear();
    // A changed medium can alter the picture in rows whose own items did not change, so all rows
    // are reloaded. The selection is carried across by item.
    if (info.contains<Media>()) {
        BaseItem *remembered = selectedItem();
        writeOutline->reloadData();
        reselect(remembered);
    }
    const std::size_t count = info.inserted().size() + info.updated().size() + info.deleted().size();
    // From 501 objects on, a rebuild replaces the handling of single objects: 300 inserted, 150
    // updated and 51 deleted reach the limit, one fewer does not.
    if (count >= 501) {
        BaseItem *remembered = selectedItem();
        tree->buildFromScratch();
        // Emptied a second time, because the view may have listed rows while the tree was being
        // rebuilt.
        cacheForChildrenAndGaps.clear();
        reselect(remembered);
    } else {
        bool changed = false;
        // Containers are only noted here and listed again after the insertions, updates and
        // deletions have reached the tree, so that each branch is read once the whole change is
        // known.
        std::vector<BaseItem *> reshaped;
        for (ManagedObject *object : info.inserted()) {
            if (auto *item = dynamic_cast<BaseItem *>(object)) {
                tree->inserted(*item);
                changed = true;
            }
        }
        const auto refresh = [&](BaseItem &item) {
            changed = true;
            tree->updated(item);
        };
        const bool actBased = controller->pageQueries().actBased();
        for (ManagedObject *object : info.updated()) {
            if (auto *item = dynamic_cast<BaseItem *>(object)) {
                refresh(*item);
                // Every container the outline lists children of, a title page as well: a title that
                // went to another title page leaves the old one's branch.
                if (OutlineTree::isContainer(*item) && changesTheShape(info.changes().value(object)))
                    reshaped.push_back(item);
            }
            // A text has no row of its own; its parent item shows it, so that row is refreshed. In
            // an act-based document the act found for that item is refreshed too.
            if (auto *text = dynamic_cast<Text *>(object); text && text->parent()) {
                refresh(*text->parent());
                if (actBased) {
                    if (Act *act = ItemSplitting::actContainer(*text->parent()))
                        refresh(*act);
                }
            }
        }
        for (ManagedObject *object : info.deleted()) {
            if (auto *item = dynamic_cast<BaseItem *>(object)) {
                tree->deleted(*item);
                changed = true;
            }
        }
        // A container whose children came, went or moved gets its branch listed again; the other
        // branches keep their nodes and rows, so a new paragraph costs the rows of its scene.
        for (BaseItem *container : reshaped)
            tree->reshaped(*container);
        const OutlineNode *rootNode = tree->rootNode();
        // The comparison with the document runs only when the top level may have changed, so
        // typing inside a scene does not pay for it. A rebuild takes the place of the commit, and
        // without a root node there is nothing to commit to.
        if (!rootNode || (mayReshapeTheTopLevel(info, *rootNode->item) && tree->bigDifferenceWithController())) {
            BaseItem *remembered = selectedItem();
            tree->buildFromScratch();
            reselect(remembered);
        } else if (changed) {
            tree->commitGroupedChanges();
        }
    }
    // The rows that name characters are drawn again once for all the characters a change renamed (the
    // open's repair renames them in every revision at once), not once for each.
    const std::vector<ManagedObject *> &updated = info.updated();
    // The first character found is enough to trigger the redraw, and the cast below relies on the
    // dynamic_cast in this search.
    const auto charakter = std::find_if(updated.begin(), updated.end(),
                                        [](ManagedObject *object) { return dynamic_cast<Charakter *>(object); });
    if (charakter != updated.end())
        tree->changed(static_cast<Charakter *>(*charakter));
    // The caret's move into a new paragraph reaches the outline before the change that made the
    // paragraph: its row exists only now, so the caret's row is chosen again.
    BaseItem *caretItem = controller->selecting().startItem();
    // Must come after the commit or rebuild above, when the new item's row can be found. The call
    // also empties justInserted, so the same insertion is not handled twice.
    if (caretItem && std::find(justInserted.begin(), justInserted.end(), caretItem) != justInserted.end())
        selectionWasChanged(caretItem, std::nullopt, nullptr, std::nullopt, false);
}
