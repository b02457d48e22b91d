/*
 * Runs a completion list beside the editor: it follows the selection, opens, refills or closes the
 * popover, and passes keys pressed in the list on to the editor. Subclasses supply the rows and
 * what accepting one does. selectionWasChanged() compares the item and its text with lastItem and
 * lastContent to tell typing from mere caret movement, and undoDone holds back an opening after an
 * undo. Lifetime tokens guard the controller pointer and the callbacks that may run after the
 * popup is gone.
 */
#include "CompletionPopup.h"

#include "CompletionTable.h"

#include "EditorView/EditorView.h"
#include "EditorView/EditorViewValve.h"
#include "Kit/ViewExtensions/ViewExtensions.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/EditorCaretMovement.h"
#include "Editor/EditorController.h"
#include "Editor/EditorDeleting.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorTraits.h"
#include "Editor/EditorTyping.h"
#include "Model/BaseItem.h"
#include "Package/PackageManager.h"
#include "Services/Bundle.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"

#include "Foundation/FatalError.h"

#include <QKeyEvent>
#include <QListWidgetItem>

CompletionPopup::CompletionPopup(ChunkUndoManager &chunkUndoManager, EditorController &controller,
                                 EditorViewValve &valve, const QString &interfaceName, ItemType kind)
    : m_className(interfaceName)
    , m_kind(kind)
    , m_controller(&controller)
    , m_controllerAlive(controller.lifetime())
    , m_valve(&valve)
    , m_chunkUndoManager(&chunkUndoManager)
{
    // Loading runs the registered builder with this popup as owner, which fills in popover,
    // tableView and helperView.
    const std::optional<QList<QObject *>> objects = cachedBundle().loadInterface(interfaceName, this);
    if (!objects || !popover || !tableView || !helperView)
        fatalError(QStringLiteral("The interface \"%1\" cannot be loaded").arg(interfaceName));
    tableView->popup = this;
    QObject::connect(tableView, &QListWidget::itemDoubleClicked, this, [this] { insertNewline(); });
    // The callback carries a weak token, so a notification that comes after the popup's end does
    // nothing.
    std::weak_ptr<const void> alive = m_lifetime;
    m_undoToken = chunkUndoManager.whenUndoDone([this, alive] {
        if (!alive.expired())
            undoDone = true;
    });
}

CompletionPopup::~CompletionPopup()
{
    // With the controller gone, neither its delegates nor the undo manager is touched.
    if (controller()) {
        if (m_controller->delegates().contains(*this))
            m_controller->delegates().remove(*this);
        m_chunkUndoManager->removeWhenUndoDone(m_undoToken);
    }
    // Cleared before the popover is deleted, so that the table cannot call back into a popup being
    // destroyed.
    if (tableView)
        tableView->popup = nullptr;
    delete popover.data();
}

EditorController *CompletionPopup::controller() const
{
    return m_controller && !m_controllerAlive.expired() ? m_controller : nullptr;
}

QString CompletionPopup::description() const
{
    return m_className + QStringLiteral(" 0x") + QString::number(quintptr(this), 16);
}

bool CompletionPopup::open() const
{
    return popover && popover->isVisible();
}

void CompletionPopup::close()
{
    if (open())
        popover->close();
}

std::optional<QString> CompletionPopup::contentOf(const BaseItem &item)
{
    return item.textString();
}

void CompletionPopup::refresh()
{
    if (!tableView)
        return;
    tableView->clear();
    for (const Row &row : rows()) {
        auto *entry = new QListWidgetItem(row.name, tableView);
        entry->setData(Qt::DecorationRole, row.picture);
        entry->setSizeHint(QSize(tableView->viewport()->width(), CompletionTable::rowHeight));
    }
    tableView->clearTouchBar();
    // The first row becomes current so that Return has an entry to accept; an empty list has no
    // current row.
    if (tableView->count() > 0)
        tableView->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
}

QImage CompletionPopup::rowPicture(const QImage &image, const QImage &fallback)
{
    return image.isNull() ? fallback : ViewExtensions::rounded(image, QColor(Qt::gray), 24.0, 1);
}

void CompletionPopup::showFor(BaseItem &item)
{
    // Forgetting the content makes an item with text count as changed. The list still opens only
    // if the item is already lastItem.
    lastContent.reset();
    selectionWasChanged(&item, std::nullopt, nullptr, std::nullopt, false);
}

void CompletionPopup::selectionWasChanged(BaseItem *item, std::optional<qsizetype>, BaseItem *,
                                          std::optional<qsizetype>, bool insideUndo)
{
    if (!controller())
        return;
    // Undo and redo put back text the writer already decided on: a redone cue shows the name accepted
    // then, and no list opens to take the keyboard (and with it the next Redo) while steps replay.
    const bool replaying = insideUndo || m_chunkUndoManager->doingUndoOrRedo();
    if (item && item->type() == m_kind) {
        activeItem = item;
        // Entering an empty cue just records it. When "A" is typed, the next call finds the same
        // item with other content and opens the list.
        if (entryCount() > 0) {
            if (open()) {
                // The open popover still stands at the previous item's caret, so it is shown again
                // at the new one.
                if (lastItem != item)
                    showPopover();
                refresh();
            } else if (lastItem == item && contentOf(*item) != lastContent && !undoDone && !replaying) {
                refresh();
                if (mayShow())
                    showPopover();
            }
            lastItem = activeItem;
            lastContent = contentOf(*activeItem);
            // The undo mark is used up by one call, so the next edit can open the list again.
            undoDone = false;
            return;
        }
    }
    // Reached without an item, with one of another kind, or with no entries. As lastItem is
    // cleared, the next matching call records the item without opening the list.
    close();
    lastContent.reset();
    lastItem = nullptr;
    undoDone = false;
}

void CompletionPopup::deleteBackward()
{
    if (!controller())
        return;
    m_controller->deleting().deleteBackward();
    refresh();
}

void CompletionPopup::typed(const QString &text)
{
    EditorController *editor = controller();
    if (!editor)
        return;
    // A key typed while the dispatcher is busy waits for it instead of being lost.
    if (editor->inExecution()) {
        // The action runs after this function has returned, so it holds its own copy of the text
        // and checks both popup and controller again.
        std::weak_ptr<const void> alive = m_lifetime;
        editor->addPostAction(QStringLiteral("completion text"), [this, alive, text] {
            if (!alive.expired() && controller())
                m_controller->typing().insert(text);
        });
        return;
    }
    editor->typing().insert(text);
}

bool CompletionPopup::tableKey(QKeyEvent &event)
{
    EditorController *editor = controller();
    if (!editor)
        return false;
    // True means the key is dealt with. Up and Down answer false, which leaves them for moving
    // through the list.
    switch (event.key()) {
    case Qt::Key_Escape: close(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: insertNewline(); return true;
    case Qt::Key_Backspace: deleteBackward(); return true;
    case Qt::Key_Left: editor->caret().moveLeft(); return true;
    case Qt::Key_Right: editor->caret().moveRight(); return true;
    case Qt::Key_Up:
    case Qt::Key_Down: return false;
    default: break;
    }
    // Shortcut combinations are swallowed so that their letters do not end up in the text. Shift
    // is not in the mask, so capitals pass.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return true;
    QString text;
    // Control characters are dropped: Tab gives no text, so nothing is typed, yet the key counts
    // as handled.
    for (const QChar c : event.text()) {
        if (c.category() != QChar::Other_Control)
            text.append(c);
    }
    if (!text.isEmpty())
        typed(text);
    return true;
}

std::optional<QRect> CompletionPopup::caretAnchor() const
{
    EditorController *editor = controller();
    EditorView *view = m_valve->activeView;
    if (!editor || !view)
        return std::nullopt;
    const std::optional<PageRect> caret = editor->selecting().caretRect();
    if (!caret)
        return std::nullopt;
    // Rounded outwards to whole pixels: a caret from x 10.4 to 11.6 gives an anchor from 10 to 12.
    return view->toView(*caret).toAlignedRect();
}

bool CompletionPopup::showPopoverUnderCaret(std::optional<int> width)
{
    EditorView *view = m_valve->activeView;
    if (!view)
        return false;
    // Scrolling has to come before the anchor is measured, or the popover would point to the
    // caret's old place.
    view->centerCaretIfNotVisible();
    const std::optional<QRect> anchor = caretAnchor();
    if (!anchor)
        return false;
    if (width && helperView)
        helperView->resize(*width, helperView->height());
    PopOverMutex::show(popover, width, *anchor, view, Popover::Edge::Bottom);
    return true;
}

void CompletionPopup::selectEnd(BaseItem &item)
{
    // Caret places count from 0, so an item with 5 places is selected at 4; one with none gets 0
    // instead of -1.
    if (EditorController *editor = controller())
        editor->selecting().select(item, std::max<qsizetype>(0, item.availableCaretPlaces() - 1), false);
}

std::optional<Traits> CompletionPopup::templateTraits(const QString &itemName) const
{
    EditorController *editor = controller();
    if (!editor)
        return std::nullopt;
    const std::shared_ptr<Template> documentTemplate = editor->packageManager().documentTemplate();
    const std::shared_ptr<TemplateItem> item =
        documentTemplate ? documentTemplate->findItemByNameOrExtends(itemName) : nullptr;
    // A missing template and a missing item both end here, so callers have a single empty answer
    // to test.
    if (!item)
        return std::nullopt;
    return Traits::traits(*item, editor->pageQueries().bookBased());
}

void CompletionPopup::finishIn(BaseItem &paragraph)
{
    close();
    selectEnd(paragraph);
    if (EditorController *editor = controller())
        editor->traits().updateTraitsFromTemplate(paragraph);
    // Recorded last, so that the finished text counts as unchanged and does not by itself open the
    // list again.
    lastContent = contentOf(paragraph);
}
