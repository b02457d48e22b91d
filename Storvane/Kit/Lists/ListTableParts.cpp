/*
 * Joins a list to Qt's table classes: the model supplies just row count and flags, the selection
 * model lets the list judge proposed selections, and the delegate passes painting, tool tips and
 * editing on to row objects. Painting and editing get a row through rowViewForRow, which makes it
 * when needed; editor geometry and tool tips use realizedRow and do without a row that has not
 * been made. Model and delegate hold a plain reference to the list, so they must not be used after
 * it is gone.
 */
#include "Kit/Lists/ListTableParts.h"

#include "Kit/Controls/SVTextField.h"
#include "Kit/Lists/ListRowView.h"
#include "Kit/Lists/ListViewBase.h"
#include "Kit/Lists/SVTableView.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolTip>

#include <algorithm>
#include <memory>

// --- ListTableModel

ListTableModel::ListTableModel(ListViewBase &list)
    : QAbstractTableModel(nullptr)
    , m_list(list)
{
}

int ListTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent would be a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : m_list.numberOfElements();
}

int ListTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ListTableModel::data(const QModelIndex &, int) const
{
    return {};
}

Qt::ItemFlags ListTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_list.anyDelegate().isEditable())
        flags |= Qt::ItemIsEditable;
    return flags;
}

void ListTableModel::reset()
{
    // Nothing happens between the two calls because the list has already replaced its data. The
    // pair makes the table drop its old indexes and read the row count again.
    beginResetModel();
    endResetModel();
}

// --- ListSelectionModel

ListSelectionModel::ListSelectionModel(QAbstractItemModel *model)
    : QItemSelectionModel(model)
{
}

std::vector<int> ListSelectionModel::rows() const
{
    std::vector<int> found;
    for (const QModelIndex &index : selectedIndexes())
        found.push_back(index.row());
    // selectedIndexes promises no order, while the rule and the comparison in select need sorted
    // rows without duplicates.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

void ListSelectionModel::select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command)
{
    if (programmatic > 0 || !rule) {
        QItemSelectionModel::select(selection, command);
        return;
    }
    // The proposal is applied silently, judged on the rows it would leave selected, and then kept,
    // undone or replaced by nothing; only a real change is announced.
    const QItemSelection before = this->selection();
    const std::vector<int> rowsBefore = rows();
    {
        const QSignalBlocker silence(this);
        QItemSelectionModel::select(selection, command);
    }
    const Verdict verdict = rule(rows());
    if (verdict != Verdict::accept) {
        const QSignalBlocker silence(this);
        // ClearAndSelect with an empty selection leaves nothing selected; with `before` it
        // restores the earlier state. If row 1 is selected and the rule refuses rows 1 and 2, row
        // 1 alone remains.
        QItemSelectionModel::select(verdict == Verdict::clear ? QItemSelection() : before,
                                    QItemSelectionModel::ClearAndSelect);
    }
    // A refused proposal ends with the same rows and stays silent. The signal carries the whole
    // new and the whole old selection, not just their differences.
    if (rows() != rowsBefore)
        Q_EMIT selectionChanged(this->selection(), before);
}

// --- ListItemDelegate

ListItemDelegate::ListItemDelegate(ListViewBase &list)
    : QStyledItemDelegate(nullptr)
    , m_list(list)
{
}

void ListItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const std::shared_ptr<ListRowView> row = m_list.rowViewForRow(index.row());
    if (!row)
        return;
    // The row may have been laid out for another width; setSize does nothing when the size is the
    // same.
    row->setSize(option.rect.size());
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    if (row->isSelected() != selected)
        row->setSelected(selected);
    // Rows paint from their own origin, so the painter is moved to the cell and clipped to it, and
    // then restored for the next cell.
    painter->save();
    painter->translate(option.rect.topLeft());
    painter->setClipRect(QRect(QPoint(0, 0), option.rect.size()));
    row->paint(*painter, option.state.testFlag(QStyle::State_Active));
    painter->restore();
}

QSize ListItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // A fractional height is cut, 24.5 to 24, just as the list does for the header's default
    // section size.
    return QSize(option.rect.width(), int(m_list.anyDelegate().rowHeight()));
}

QWidget *ListItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const std::shared_ptr<ListRowView> row = m_list.rowViewForRow(index.row());
    if (!row || !row->editorFrame())
        return nullptr;
    SVEditableLabel *editor = row->makeEditor(parent);
    if (editor == nullptr)
        return nullptr;
    // The list can drop its row objects while the editor is still open, so the callback must
    // neither keep the row alive nor rely on it; the same goes for the viewport.
    std::weak_ptr<ListRowView> edited = row;
    QPointer<QWidget> viewport = parent;
    editor->mainAction = [edited, viewport](const QString &text) {
        if (const std::shared_ptr<ListRowView> shown = edited.lock()) {
            shown->editingEnded(text);
            shown->setSelected(shown->isSelected()); // renders the label's string again
        }
        if (viewport)
            viewport->update();
    };
    return editor;
}

void ListItemDelegate::setEditorData(QWidget *, const QModelIndex &) const
{
    // The editor starts with the label's string; the model holds no text.
}

void ListItemDelegate::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const
{
    // The editor reports its final text itself (its mainAction), once.
}

void ListItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    ListRowView *row = m_list.realizedRow(index.row());
    if (row == nullptr || !row->editorFrame())
        return;
    row->setSize(option.rect.size());
    // The editor's frame is in the row's coordinates: a frame at (30, 4) in a cell at (0, 48) puts
    // the editor at (30, 52) in the viewport.
    editor->setGeometry(row->editorFrame()->translated(option.rect.topLeft()).toRect());
}

bool ListItemDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    ListRowView *row = m_list.realizedRow(index.row());
    const std::optional<QString> tip = row ? row->toolTip(QPointF(event->pos() - option.rect.topLeft())) : std::nullopt;
    if (!tip || tip->isEmpty()) {
        // Without this the tip of the row visited before would stay on screen.
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    QToolTip::showText(event->globalPos(), *tip, view);
    return true;
}

bool ListItemDelegate::eventFilter(QObject *object, QEvent *event)
{
    // Escape drops the edit: the label shows its string again and reports nothing.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        if (auto *editor = qobject_cast<SVEditableLabel *>(object)) {
            // Both steps must come before the base class sees the key, because it closes the
            // editor on Escape.
            editor->abortEditing();
            editor->notified = true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
