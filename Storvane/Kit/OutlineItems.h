#pragma once

#include <QList>
#include <QModelIndex>
#include <QVariant>

class QTreeView;

// A planning outline's row answers the object it shows, its item, under outlineItemRole; rows are found
// by their items, not by model indexes, so that a lookup survives a reload of the model.
inline constexpr int outlineItemRole = Qt::UserRole + 1000;

// The visible rows' indexes (column 0), top to bottom.
QList<QModelIndex> visibleRows(const QTreeView &outline);

// The visible row showing the item, or an invalid index.
QModelIndex indexOfItem(const QTreeView &outline, const QVariant &item, int itemRole = outlineItemRole);
