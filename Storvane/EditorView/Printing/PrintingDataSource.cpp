/*
 * A flat, read-only table model over a list of characters fixed at construction, with row numbers
 * indexing straight into that list.
 */
#include "PrintingDataSource.h"

#include "PrintAccessoryController.h"

#include "Model/Charakter.h"

PrintingDataSource::PrintingDataSource(std::vector<Charakter *> all, QObject *parent)
    : QAbstractTableModel(parent)
    , all(std::move(all))
{
}

void PrintingDataSource::tableViewSelectionDidChange()
{
    if (printAccessoryController)
        printAccessoryController->didChange();
}

int PrintingDataSource::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children here; only the root has rows.
    return parent.isValid() ? 0 : numberOfRows();
}

int PrintingDataSource::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant PrintingDataSource::data(const QModelIndex &index, int role) const
{
    // The row is checked before it indexes the list below.
    if (!index.isValid() || index.row() >= numberOfRows() || role != Qt::DisplayRole)
        return {};
    return all[std::size_t(index.row())]->canonized();
}

Qt::ItemFlags PrintingDataSource::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}
