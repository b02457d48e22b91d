/*
 * Shows a data source's row objects in a tree and translates between three ways of naming a row:
 * its object, its model index and its number among the shown rows. The model turns objects into
 * indexes and back. A number exists only as a count along indexBelow, so methods that take or
 * answer numbers walk the rows from the top, while those that start from an object go straight
 * through indexOf. Painting, heights, the selection veto and the change notices go to the data
 * source; the selection bar is painted by drawRow before the row itself.
 */
#include "OutlineView.h"

#include "OutlineModel.h"

#include "Kit/ViewExtensions/ViewExtensions.h"

#include "Services/DarkMode.h"

#include <QEvent>
#include <QInputEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <unordered_set>

namespace {

// Rows are drawn by the data source; their height is the data source's.
class OutlineRowDelegate final : public QStyledItemDelegate
{
public:
    // The outline is the QObject parent as well as the reference kept, so the delegate is deleted
    // with the view it refers to.
    OutlineRowDelegate(OutlineView &outline) : QStyledItemDelegate(&outline), m_outline(outline) { }

    // Gathers selection, window activity and appearance into one state, then lets the data source
    // draw. An index without a row object is left blank.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        OutlineRowObject *row = m_outline.outlineModel().rowObject(index);
        if (!row)
            return;
        OutlineRowState state;
        state.selected = option.state.testFlag(QStyle::State_Selected);
        state.windowActive = ViewExtensions::isActive(m_outline.window());
        const QPalette palette = m_outline.palette();
        state.dark = DarkMode::shared().dark(&palette);
        // The same painter goes on to other rows; save and restore keep a pen, font or clip set by
        // the data source from leaking into them.
        painter->save();
        m_outline.dataSource().paint(*painter, QRectF(option.rect), *row, state);
        painter->restore();
    }

    // The data source's height is rounded to whole pixels, so 21.5 becomes 22; an index without a
    // row object gets height 0.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        OutlineRowObject *row = m_outline.outlineModel().rowObject(index);
        const int height = row ? qRound(m_outline.dataSource().heightOf(*row)) : 0;
        return QSize(option.rect.width(), height);
    }

private:
    OutlineView &m_outline;
};

} // namespace

OutlineView::OutlineView(OutlineDataSource &source, QWidget *parent)
    : QTreeView(parent)
    , m_source(source)
    , m_model(new OutlineModel(source, this))
{
    setModel(m_model);
    setItemDelegate(new OutlineRowDelegate(*this));
    setHeaderHidden(true);
    // heightOf is asked row by row and may differ between rows; with uniform heights the tree
    // would measure one row and use its height for all.
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Without this, a drag that offers both copy and move would default to a copy.
    setDefaultDropAction(Qt::MoveAction);
    setFrameShape(QFrame::NoFrame);
    setAllColumnsShowFocus(true);
    // The selection is drawn by the row's selection bar, not by the style.
    QPalette transparentSelection = palette();
    transparentSelection.setColor(QPalette::Highlight, Qt::transparent);
    setPalette(transparentSelection);
    // QTreeView emits expanded for calls to expand() too, so the data source also hears of each
    // row that reloadData expands again.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (OutlineRowObject *row = m_model->rowObject(index))
            m_source.itemDidExpand(*row);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        if (OutlineRowObject *row = m_model->rowObject(index))
            m_source.itemDidCollapse(*row);
    });
}

OutlineView::~OutlineView() = default;

// --- Reloading

void OutlineView::reloadData()
{
    // The expanded rows must be collected before the model reloads, and as row objects, because
    // model indexes are not to be kept across a reload. The walk covers shown rows only: an
    // expanded row inside a collapsed parent is not remembered.
    std::vector<OutlineRow> expanded;
    for (const QModelIndex &index : visibleRows()) {
        if (isExpanded(index))
            expanded.push_back(m_model->rowPointer(m_model->rowObject(index)));
    }
    m_model->reloadData();
    if (!expanded.empty())
        expandAgain(QModelIndex(), expanded);
}

// Works down level by level and enters a row only after expanding it. With A and its child B
// remembered, the first call finds and expands A, and the recursion into A finds B. Rows are
// matched by address, so a new object for the same content stays collapsed, as does a remembered
// row that now sits under an unexpanded one.
void OutlineView::expandAgain(const QModelIndex &parent, const std::vector<OutlineRow> &expanded)
{
    const int count = m_model->rowCount(parent);
    for (int i = 0; i < count; ++i) {
        const QModelIndex index = m_model->index(i, 0, parent);
        OutlineRowObject *row = m_model->rowObject(index);
        const bool wasExpanded
            = std::any_of(expanded.begin(), expanded.end(), [row](const OutlineRow &each) { return each.get() == row; });
        // A row that lost its children in the reload is not expanded.
        if (wasExpanded && m_model->hasChildren(index)) {
            expand(index);
            expandAgain(index, expanded);
        }
    }
}

void OutlineView::reloadItem(OutlineRowObject *row, bool children)
{
    m_model->reloadItem(row, children);
}

// --- Rows by number

std::vector<QModelIndex> OutlineView::visibleRows() const
{
    // In an empty outline index(0, 0) is invalid and the loop ends at once. indexBelow steps into
    // expanded rows and past the children of collapsed ones.
    std::vector<QModelIndex> rows;
    for (QModelIndex index = m_model->index(0, 0); index.isValid(); index = indexBelow(index))
        rows.push_back(index);
    return rows;
}

// Builds the whole list to count it, so callers should not use it as a cheap test for an empty
// outline.
int OutlineView::numberOfRows() const
{
    return int(visibleRows().size());
}

// Counts along the shown rows until the index matches. With A expanded over A1 and A2 and followed
// by B, B is row 3; with A collapsed it is row 1, and A1 is never reached and gives -1.
int OutlineView::rowForItem(const OutlineRowObject *row) const
{
    const QModelIndex wanted = m_model->indexOf(row);
    if (!wanted.isValid())
        return -1;
    int number = 0;
    for (QModelIndex index = m_model->index(0, 0); index.isValid(); index = indexBelow(index), ++number) {
        if (index == wanted)
            return number;
    }
    return -1;
}

OutlineRowObject *OutlineView::itemAtRow(int row) const
{
    // No count can match a negative number, so this spares a walk over all rows.
    if (row < 0)
        return nullptr;
    int number = 0;
    for (QModelIndex index = m_model->index(0, 0); index.isValid(); index = indexBelow(index), ++number) {
        if (number == row)
            return m_model->rowObject(index);
    }
    return nullptr;
}

OutlineRowObject *OutlineView::rowObjectAt(const QPoint &viewportPoint) const
{
    return m_model->rowObject(indexAt(viewportPoint));
}

OutlineRowObject *OutlineView::parentForItem(const OutlineRowObject *row) const
{
    return m_model->parentOf(row);
}

QRect OutlineView::rectOfRow(int row) const
{
    OutlineRowObject *object = itemAtRow(row);
    if (!object)
        return {};
    // visualRect leaves out the indentation, so only its top and height are used. Both are
    // viewport coordinates and hold only until the next scroll or layout change.
    const QRect rect = visualRect(m_model->indexOf(object));
    return QRect(0, rect.top(), viewport()->width(), rect.height());
}

// --- Selection

std::vector<int> OutlineView::selectedRowIndexes() const
{
    std::vector<int> rows;
    // Without a selection no row needs its number: the walk below would lay out and load every row of
    // a long outline for nothing.
    if (!selectionModel() || !selectionModel()->hasSelection())
        return rows;
    // The numbers come out ascending, whatever the order of selecting. A selected row inside a
    // collapsed parent is not met by the walk and is left out.
    int number = 0;
    for (QModelIndex index = m_model->index(0, 0); index.isValid(); index = indexBelow(index), ++number) {
        if (selectionModel()->isSelected(index))
            rows.push_back(number);
    }
    return rows;
}

std::vector<OutlineRowObject *> OutlineView::selectedRowObjects() const
{
    std::vector<OutlineRowObject *> rows;
    if (!selectionModel() || !selectionModel()->hasSelection())
        return rows;
    for (QModelIndex index = m_model->index(0, 0); index.isValid(); index = indexBelow(index)) {
        if (selectionModel()->isSelected(index))
            rows.push_back(m_model->rowObject(index));
    }
    return rows;
}

// Collects the wanted rows in one walk and hands them over as one selection, so the data source is
// not told of each row singly. Order and duplicates in `rows` do not matter: {4, 2, 2} selects
// rows 2 and 4, and row 2, the topmost, becomes current.
void OutlineView::selectRowIndexes(const std::vector<int> &rows, bool extend)
{
    const std::unordered_set<int> wanted(rows.begin(), rows.end());
    QItemSelection selection;
    QModelIndex first;
    int number = 0;
    // No row wanted: the selection is cleared (or kept) without a walk over the rows.
    const QModelIndex top = wanted.empty() ? QModelIndex() : m_model->index(0, 0);
    for (QModelIndex index = top; index.isValid(); index = indexBelow(index), ++number) {
        if (wanted.contains(number)) {
            selection.select(index, index);
            if (!first.isValid())
                first = index;
        }
    }
    // With ClearAndSelect an empty selection clears what was selected; with Select it leaves it as
    // it is.
    const auto command = extend ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect;
    selectionModel()->select(selection, command | QItemSelectionModel::Rows);
    // NoUpdate moves the current row without touching the selection just made. Going through the
    // selection model, not the view's own setCurrentIndex, also keeps selectionCommand and its
    // question to the data source out of it.
    if (first.isValid())
        selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
}

bool OutlineView::isItemShown(const OutlineRowObject *row) const
{
    const QModelIndex index = m_model->indexOf(row);
    if (!index.isValid())
        return false;
    // The cost is the depth of the row, not its position. A top-level row has no valid parent and
    // counts as shown at once.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
        if (!isExpanded(parent))
            return false;
    }
    return true;
}

bool OutlineView::selectItem(const OutlineRowObject *row)
{
    // Tested before anything is changed, so a refused call leaves both the selection and the
    // current row alone.
    if (!selectionModel() || !isItemShown(row))
        return false;
    const QModelIndex index = m_model->indexOf(row);
    selectionModel()->select(QItemSelection(index, index),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    return true;
}

// Lets the data source veto a selection the tree is about to make. ClearAndSelect contains the
// Select flag, so it is asked about too. A refusal becomes NoUpdate, which keeps the earlier
// selection where a bare Clear would lose it.
QItemSelectionModel::SelectionFlags OutlineView::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    const QItemSelectionModel::SelectionFlags command = QTreeView::selectionCommand(index, event);
    OutlineRowObject *row = m_model->rowObject(index);
    if (!row || command == QItemSelectionModel::NoUpdate || !(command & QItemSelectionModel::Select))
        return command;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // The cast is valid only for input events, so the type is checked first; with a null event or
    // another type the data source sees no modifiers.
    if (event && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress
                  || event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease))
        modifiers = static_cast<const QInputEvent *>(event)->modifiers();
    return m_source.shouldSelect(*row, modifiers) ? command : QItemSelectionModel::NoUpdate;
}

// The base class goes first so that the view has handled the change before the data source reacts.
// Programmatic selections arrive here as well.
void OutlineView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    m_source.selectionDidChange();
}

// --- Expansion

bool OutlineView::isExpandable(const OutlineRowObject *row) const
{
    const QModelIndex index = m_model->indexOf(row);
    return index.isValid() && m_model->hasChildren(index);
}

bool OutlineView::isItemExpanded(const OutlineRowObject *row) const
{
    const QModelIndex index = m_model->indexOf(row);
    return index.isValid() && isExpanded(index);
}

// Rows without an index, without children or already expanded are passed over, so the data source
// gets no needless itemDidExpand.
void OutlineView::expandItem(OutlineRowObject *row)
{
    const QModelIndex index = m_model->indexOf(row);
    if (index.isValid() && m_model->hasChildren(index) && !isExpanded(index))
        expand(index);
}

void OutlineView::collapseItem(OutlineRowObject *row)
{
    const QModelIndex index = m_model->indexOf(row);
    if (index.isValid() && isExpanded(index))
        collapse(index);
}

void OutlineView::scrollRowToVisible(int row)
{
    if (OutlineRowObject *object = itemAtRow(row))
        scrollTo(m_model->indexOf(object), QAbstractItemView::EnsureVisible);
}

void OutlineView::scrollItemToVisible(const OutlineRowObject *row)
{
    // QTreeView::scrollTo expands collapsed parents of its target; the test keeps scrolling from
    // opening rows.
    if (isItemShown(row))
        scrollTo(m_model->indexOf(row), QAbstractItemView::EnsureVisible);
}

// --- Drawing

void OutlineView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The bar has to come before the base call, which draws the row's content over it. It starts
    // at 0 and takes the viewport's width, so it also covers the indentation. The transparent
    // highlight colour set in the constructor keeps the style from painting over it.
    if (selectionModel() && selectionModel()->isSelected(index)) {
        const QRectF rowRect(0, option.rect.top(), viewport()->width(), option.rect.height());
        selectionPainter.drawSelection(*painter, rowRect, ViewExtensions::isActive(window()));
    }
    QTreeView::drawRow(painter, option, index);
}
