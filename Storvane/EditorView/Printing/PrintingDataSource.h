#pragma once

#include <QAbstractTableModel>
#include <QPointer>

#include <vector>

class Charakter;
class PrintAccessoryController;

// The rows of the print accessory's character table: one non-editable row per character, showing its
// canonized name. A change of the table's selection is handed to the accessory. The characters must
// outlive the data source. Main thread only.
class PrintingDataSource final : public QAbstractTableModel
{
public:
    explicit PrintingDataSource(std::vector<Charakter *> all, QObject *parent = nullptr);

    // The rows, in order.
    const std::vector<Charakter *> all;
    QPointer<PrintAccessoryController> printAccessoryController;

    int numberOfRows() const { return int(all.size()); }
    // The table's selection changed: the accessory takes the chosen characters.
    void tableViewSelectionDidChange();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
};
