/*
 * Walks a tree view's shown rows from its root index down and finds a row by comparing item
 * values.
 */
#include "Kit/OutlineItems.h"

#include <QAbstractItemModel>
#include <QTreeView>

QList<QModelIndex> visibleRows(const QTreeView &outline)
{
    QList<QModelIndex> rows;
    const QAbstractItemModel *model = outline.model();
    if (!model)
        return rows;
    for (QModelIndex index = model->index(0, 0, outline.rootIndex()); index.isValid(); index = outline.indexBelow(index))
        rows.append(index);
    return rows;
}

QModelIndex indexOfItem(const QTreeView &outline, const QVariant &item, int itemRole)
{
    // A row without an item answers an invalid variant too, and would otherwise match.
    if (!item.isValid())
        return {};
    for (const QModelIndex &index : visibleRows(outline))
        if (index.data(itemRole) == item)
            return index;
    return {};
}
