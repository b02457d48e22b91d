/*
 * Joins the outline's widget to its controller, the script editor and the tree. Mouse presses are
 * remembered and turned into jumps on release, a right click picks the row that the menu actions
 * then work on, and keys other than the arrows are passed on to the page editor. Rows are held
 * through weak pointers, because the tree can drop a node between an event and its use. Work
 * posted to the main queue checks first that the view still exists. The tree reaches back into the
 * view through a small adapter that the view owns.
 */
#include "WriteOutlineView.h"

#include "OutlineNode.h"
#include "OutlineTree.h"
#include "WriteOutlineController.h"

#include "Kit/Window/SVWindow.h"
#include "EditorView/EditorView.h"
#include "EditorView/EditorViewValve.h"
#include "Kit/Outline/OutlineModel.h"
#include "Kit/TouchBar/TouchBarBuilder.h"

#include "Editor/EditorController.h"
#include "Editor/EditorDeleting.h"
#include "Editor/EditorNumbering.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "Model/BaseItem.h"
#include "Model/BaseItemCaretPlaces.h"
#include "Model/Scene.h"
#include "Selection/Selection.h"
#include "Services/ColorExtensions.h"
#include "Services/Constants.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include "Foundation/MainQueue.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>

namespace {

// The tree's view of the outline: rows by node, the selection by row number.
class TreeViewPort final : public OutlineTreeView
{
public:
    explicit TreeViewPort(WriteOutlineView &view) : m_view(view) { }

    void reloadItem(OutlineNode *node, bool children) override { m_view.reloadItem(node, children); }
    void reloadData() override { m_view.reloadData(); }
    void setNeedsDisplay() override { m_view.viewport()->update(); }
    std::vector<int> selectedRowIndexes() const override { return m_view.selectedRowIndexes(); }
    void selectRowIndexes(const std::vector<int> &rows, bool extend) override { m_view.selectRowIndexes(rows, extend); }
    bool isItemExpanded(const OutlineNode &node) const override { return m_view.isItemExpanded(&node); }
    // Goes through expandNode rather than the view's own expandItem, because the tree may ask for
    // a node whose ancestors have not been loaded into the model yet.
    void expandItem(OutlineNode &node) override { m_view.expandNode(node); }

private:
    WriteOutlineView &m_view;
};

QImage icon(const QStyle *style, QStyle::StandardPixmap which)
{
    return style->standardIcon(which).pixmap(QSize(24, 24)).toImage();
}

// Recolours an icon but keeps its shape: SourceIn takes the colour from the fill and multiplies
// its alpha by that of the pixel beneath. With opaque red, a half-transparent pixel becomes
// half-transparent red and an empty one stays empty.
QImage tinted(QImage image, const QColor &color)
{
    // The composition needs an alpha channel, and QPainter cannot draw on indexed images, so the
    // format is fixed before the painter opens.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

bool isArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

WriteOutlineView::WriteOutlineView(WriteOutlineController &outlineController, QWidget *parent)
    : OutlineView(outlineController, parent)
    , m_outlineController(outlineController)
    , m_treeView(std::make_unique<TreeViewPort>(*this))
{
    // Drops are offered under the same type that the controller reads its dragged identifiers
    // from; with another type here the two would not meet.
    outlineModel().setMimeTypes({outlineDraggingType});
    // The outline stands on the pane's own background.
    viewport()->setBackgroundRole(QPalette::Window);
    followAccent();
}

// The selection takes the strong form of the application's accent colour.
void WriteOutlineView::followAccent()
{
    selectionPainter.accent = toStrongAccent(QGuiApplication::palette().color(QPalette::Highlight));
}

WriteOutlineView::~WriteOutlineView()
{
    *m_alive = false;
}

// Gives null once the node is gone or no longer has an item, so callers may use the item of a
// non-null result without a further test.
OutlineNode *WriteOutlineView::clickedItem() const
{
    const std::shared_ptr<OutlineNode> node = m_clickedItem.lock();
    return node && node->item ? node.get() : nullptr;
}

void WriteOutlineView::setClickedItem(OutlineNode *node)
{
    m_clickedItem = node ? node->outlineTree().pointerOf(*node) : nullptr;
}

void WriteOutlineView::expandNode(OutlineNode &node)
{
    // The rows above the node are loaded first, so that its row exists.
    std::vector<OutlineNode *> above;
    // The walk stops below the root, which has no parent and no row of its own. For root > A > B >
    // node it collects B, A; the reversed loop below then loads A before B.
    for (OutlineNode *each = node.parent(); each && each->parent(); each = each->parent())
        above.push_back(each);
    OutlineModel &model = outlineModel();
    model.rowCount(QModelIndex());
    for (auto it = above.rbegin(); it != above.rend(); ++it) {
        const QModelIndex index = model.indexOf(*it);
        // An ancestor without a row means that the node cannot be reached from the top, so nothing
        // is expanded.
        if (!index.isValid())
            return;
        model.rowCount(index);
    }
    expandItem(&node);
}

// --- Menu actions

void WriteOutlineView::selectNode()
{
    OutlineNode *node = clickedItem();
    if (!node || !controller)
        return;
    controller->selecting().selectWhole(*node->item);
    if (valve && valve->activeView)
        valve->activeView->centerCaretIfNotVisible();
}

// Selects the item, widens the selection to the caret place before it, and deletes that range as
// one Backspace. With a preceding item of 5 characters whose last place is offset 5, the range
// runs from 5 there to the end of this item.
void WriteOutlineView::deleteWholeItem(BaseItem &item)
{
    if (!controller)
        return;
    controller->selecting().selectWhole(item);
    Selection &selection = controller->selection();
    if (!selection.exists())
        return;
    // The range runs from the last place before the item, so that the emptied item does not hold the
    // caret and goes with its text; the neighbour before keeps all of its own.
    BaseItem *start = selection.startItem();
    // The end is read before select() below replaces the selection it comes from. When no other
    // item lies before the start, the first selection stands as it is.
    BaseItem *end = selection.endItem();
    const qsizetype endOffset = selection.endOffset();
    const CaretPlace before = start->caretPlaceLeftOf(selection.startOffset());
    if (before.item && before.item != start)
        controller->selecting().select(*before.item, before.offset, *end, endOffset);
    // An item without a range to select (an empty first paragraph) is left alone: a Backspace at a caret
    // would take a neighbour's character instead.
    if (controller->selecting().collapsed())
        return;
    controller->deleting().deleteBackward();
    // Numbers are brought up to date after the deletion, since a removed scene can shift those
    // that follow.
    controller->sceneNumbering().updateSectionNumbers();
}

void WriteOutlineView::deleteNode()
{
    if (OutlineNode *node = clickedItem())
        deleteWholeItem(*node->item);
}

void WriteOutlineView::undo()
{
    if (controller)
        controller->undo();
}

void WriteOutlineView::redo()
{
    if (controller)
        controller->redo();
}

void WriteOutlineView::toggleInOutline(BaseItem &item)
{
    m_outlineController.toggleInOutline(item);
}

// Lays the rows out anew, which a repaint alone would not do, for instance after row heights have
// changed.
void WriteOutlineView::forcesRelayout()
{
    doItemsLayout();
    viewport()->update();
}

// Reads the clicked row, so setClickedItem must come first. The caller owns the menu. Without a
// scene under the click it holds just the select and delete entries, which do nothing if no row
// was clicked.
std::unique_ptr<QMenu> WriteOutlineView::makeContextMenu()
{
    auto menu = std::make_unique<QMenu>();
    menu->addAction(loc(LocalizedString::WRITE_OUTLINE_SELECT_ALL), this, [this] { selectNode(); });
    menu->addAction(loc(LocalizedString::WRITE_OUTLINE_DELETE), this, [this] { deleteNode(); });
    OutlineNode *node = clickedItem();
    auto *scene = node ? dynamic_cast<Scene *>(node->item) : nullptr;
    if (!scene || !controller)
        return menu;
    const std::weak_ptr<OutlineNode> clicked = m_clickedItem;
    // Omission is tested before numbering, so an omitted scene can be brought back even if it is
    // not numbered.
    if (scene->omitted()) {
        menu->addAction(loc(LocalizedString::WRITE_OUTLINE_UNOMIT), this, [this, scene] { controller->pageQueries().show(*scene); });
    } else if (!scene->numbered()) {
        menu->addAction(loc(LocalizedString::WRITE_OUTLINE_OMIT_NOT_NUMBERED))->setEnabled(false);
    } else {
        menu->addAction(loc(LocalizedString::WRITE_OUTLINE_OMIT), this, [this, scene, clicked] {
            controller->pageQueries().omit(*scene);
            // Omitting changes the script and may replace the outline's nodes, so the node is
            // looked up again afterwards and collapsed only if it survived.
            if (const std::shared_ptr<OutlineNode> node = clicked.lock())
                collapseItem(node.get());
        });
    }
    return menu;
}

// Builds a new bar on each call and keeps it in the member as well as returning it.
std::shared_ptr<TouchBarBuilder> WriteOutlineView::makeTouchBar()
{
    touchbar = std::make_shared<TouchBarBuilder>(QStringLiteral("writerCards"), false);
    touchbar->deprecatedAdd(std::nullopt, icon(style(), QStyle::SP_ArrowUp), std::nullopt, false,
                            [this] { m_outlineController.previous(); });
    touchbar->deprecatedAdd(std::nullopt, icon(style(), QStyle::SP_ArrowDown), std::nullopt, false,
                            [this] { m_outlineController.next(); });
    touchbar->deprecatedAdd(std::nullopt, tinted(icon(style(), QStyle::SP_TrashIcon), Qt::red), std::nullopt, false,
                            [this] {
                                // The bar has no clicked row, so deletion takes the row selected
                                // last, which may have come from the keys or the caret.
                                if (OutlineNode *node = m_outlineController.lastSelectedNode())
                                    deleteWholeItem(*node->item);
                            });
    touchbar->deprecatedAdd(std::nullopt, icon(style(), QStyle::SP_FileDialogContentsView), std::nullopt, false,
                            [this] {
                                // Tested when pressed, not when the bar is built, so the callback
                                // may be set later.
                                if (focusSearchField)
                                    focusSearchField();
                            });
    return touchbar;
}

// --- Events

bool WriteOutlineView::sheetAttached() const
{
    // Counts a modal dialog only if its parent widget lies in this window; one that belongs to
    // another window, or has no parent, does not block the outline.
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && modal != window() && modal->parentWidget() && modal->parentWidget()->window() == window();
}

void WriteOutlineView::mousePressEvent(QMouseEvent *event)
{
    // Cleared first, so that a press on a spacer row, on empty space or under a sheet leaves
    // nothing for the release to act on.
    m_pressedNode.reset();
    if (!sheetAttached()) {
        if (auto *node = dynamic_cast<OutlineNode *>(rowObjectAt(event->position().toPoint())))
            m_pressedNode = node->outlineTree().pointerOf(*node);
    }
    OutlineView::mousePressEvent(event);
}

// A drag ends without a release here, so a click that became a drag moves no editor.
void WriteOutlineView::mouseReleaseEvent(QMouseEvent *event)
{
    // Reset before the click is handed on, because the controller's delayed jump is dropped if a
    // drag begins in the meantime.
    m_outlineController.triedToDrag = false;
    OutlineView::mouseReleaseEvent(event);
    const std::shared_ptr<OutlineNode> pressed = m_pressedNode.lock();
    m_pressedNode.reset();
    // The node must still be the one that the tree keeps for its item. After a rebuild between
    // press and release, an old node may still be alive, and it must not cause a jump.
    if (pressed && pressed->outlineTree().nodeFor(*pressed->item) == pressed.get())
        m_outlineController.leftClicked(*pressed);
}

void WriteOutlineView::mouseDoubleClickEvent(QMouseEvent *event)
{
    OutlineView::mouseDoubleClickEvent(event);
    m_outlineController.doubleClicked();
}

void WriteOutlineView::contextMenuEvent(QContextMenuEvent *event)
{
    if (sheetAttached())
        return;
    // Stored before the menu is built from it; a spacer row fails the cast and stores null.
    setClickedItem(dynamic_cast<OutlineNode *>(rowObjectAt(event->pos())));
    makeContextMenu()->exec(event->globalPos());
}

// Arrows stay with the outline for moving between rows. Any other key is accepted here, so that it
// does not also travel up to the parent widgets.
void WriteOutlineView::keyPressEvent(QKeyEvent *event)
{
    if (isArrow(event->key())) {
        OutlineView::keyPressEvent(event);
        return;
    }
    event->accept();
    // The key is typed into the page editor, which then keeps the focus.
    const QEvent::Type type = event->type();
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const QString text = event->text();
    const bool autoRepeat = event->isAutoRepeat();
    const std::weak_ptr<bool> alive = m_alive;
    // The event is gone by the time the task runs, so its parts are copied and a new one is made.
    // The active editor is looked up then too, and the key is dropped if there is none.
    MainQueue::shared().post([this, alive, type, key, modifiers, text, autoRepeat] {
        if (!alive.lock() || !valve || !valve->activeView)
            return;
        EditorView *editor = valve->activeView;
        QKeyEvent again(type, key, modifiers, text, autoRepeat);
        QCoreApplication::sendEvent(editor, &again);
        if (!SVWindow::makeDefaultFirstResponder(*editor))
            editor->setFocus();
    });
}

void WriteOutlineView::changeEvent(QEvent *event)
{
    OutlineView::changeEvent(event);
    if (event->type() != QEvent::PaletteChange && event->type() != QEvent::StyleChange)
        return;
    // The accent is taken from the new palette at once, while the reload waits until this event
    // has been handled.
    followAccent();
    const std::weak_ptr<bool> alive = m_alive;
    MainQueue::shared().post([this, alive] {
        if (alive.lock())
            reloadData();
    });
}
