#pragma once

#include "OutlineDataSource.h"
#include "OpaqueTableRowViewForSelectionHack.h"

#include <QTreeView>

#include <vector>

class OutlineModel;

// An outline over a data source (OutlineDataSource): a tree view of one column whose rows are drawn by
// the data source, with the selection drawn by OpaqueTableRowViewForSelectionHack. It speaks in row
// objects and in row numbers, the rows shown counted from 0 at the top, as the outlines of the panes do:
// reloading rows, expanding, selecting and scrolling by row. The user's selection of a row goes
// through the data source's shouldSelect, an expansion through its shouldExpand; programmatic
// selection does not ask. Drags carry the data source's payload; drops go to the data source with the
// parent row and the child index. Main thread only.
class OutlineView : public QTreeView
{
    Q_OBJECT

public:
    explicit OutlineView(OutlineDataSource &source, QWidget *parent = nullptr);
    ~OutlineView() override;

    OutlineModel &outlineModel() const { return *m_model; }
    OutlineDataSource &dataSource() const { return m_source; }
    OpaqueTableRowViewForSelectionHack selectionPainter{QColor(0, 99, 225)};

    // Forgets every row and asks the data source again; rows that were expanded and are shown again
    // (the same row objects) are expanded again.
    void reloadData();
    void reloadItem(OutlineRowObject *row, bool children);

    // --- Rows by number
    int numberOfRows() const;
    // The row number of a shown row; -1 when it is not shown.
    int rowForItem(const OutlineRowObject *row) const;
    // The row object at a row number; null outside the rows.
    OutlineRowObject *itemAtRow(int row) const;
    OutlineRowObject *rowObjectAt(const QPoint &viewportPoint) const;
    OutlineRowObject *parentForItem(const OutlineRowObject *row) const;

    // --- Selection
    std::vector<int> selectedRowIndexes() const;
    std::vector<OutlineRowObject *> selectedRowObjects() const;
    // Selects the rows (numbers outside the rows are passed over), replacing the selection unless
    // `extend`.
    void selectRowIndexes(const std::vector<int> &rows, bool extend);
    // Selects the row alone when it is shown (every row above it expanded) and answers true; otherwise
    // changes nothing and answers false. Unlike a row number, it needs no walk over the shown rows.
    bool selectItem(const OutlineRowObject *row);
    // The row is loaded and every row above it is expanded.
    bool isItemShown(const OutlineRowObject *row) const;

    // --- Expansion
    bool isExpandable(const OutlineRowObject *row) const;
    bool isItemExpanded(const OutlineRowObject *row) const;
    // Nothing when the row is not shown or the data source refuses.
    void expandItem(OutlineRowObject *row);
    void collapseItem(OutlineRowObject *row);

    void scrollRowToVisible(int row);
    // The same for a row object, without counting the rows above it; nothing when it is not shown.
    void scrollItemToVisible(const OutlineRowObject *row);

    // The rectangle of a row number in the viewport (the whole width); empty outside the rows.
    QRect rectOfRow(int row) const;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index, const QEvent *event) const override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    std::vector<QModelIndex> visibleRows() const;
    void expandAgain(const QModelIndex &parent, const std::vector<OutlineRow> &expanded);

    OutlineDataSource &m_source;
    OutlineModel *m_model = nullptr;
};
