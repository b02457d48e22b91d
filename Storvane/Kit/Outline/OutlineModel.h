#pragma once

#include "OutlineDataSource.h"

#include <QAbstractItemModel>
#include <QStringList>

#include <memory>
#include <unordered_map>
#include <vector>

// The item model of an outline over the row objects of a data source. Rows are fetched from the data
// source when the view first asks for them and kept until they are reloaded: reloadItem() compares the
// new rows of a parent with the old ones by identity and tells the view only of the rows that came and
// went, so a row object that stays keeps its model index, and with it its expansion and selection.
// Rows answer their data source's item under outlineItemRole. Main thread only.
class OutlineModel final : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit OutlineModel(OutlineDataSource &source, QObject *parent = nullptr);
    ~OutlineModel() override;

    OutlineDataSource &source() const { return m_source; }
    // The drag payload types the model offers and accepts.
    void setMimeTypes(const QStringList &types) { m_mimeTypes = types; }

    // The row object of an index; null for the top level.
    OutlineRowObject *rowObject(const QModelIndex &index) const;
    // The shared pointer the model holds for the row (empty when the row is not loaded).
    OutlineRow rowPointer(const OutlineRowObject *row) const;
    // The index of a loaded row (the top level loads on the first question); invalid when the row is
    // not loaded, and for null, the top level.
    QModelIndex indexOf(const OutlineRowObject *row) const;
    // The row's parent row, null at the top level or when the row is not loaded.
    OutlineRowObject *parentOf(const OutlineRowObject *row) const;

    // Forgets every row: the view asks again from the top.
    void reloadData();
    // Redraws the row (null: the top level, which has nothing to redraw); with `children`, asks the data
    // source again for the rows under it and, below them, under every loaded row that stays.
    void reloadItem(OutlineRowObject *row, bool children);
    // Asks the data source again for the rows directly under the row (null: the top level) and redraws
    // them; the rows below those stay as they are loaded. Nothing when the row is not loaded; rows never
    // asked for are listed now, so that a collapsed row that gained its first ones shows it can open.
    void reloadChildrenOf(OutlineRowObject *row);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QStringList mimeTypes() const override { return m_mimeTypes; }
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

private:
    struct Entry
    {
        OutlineRow row;
        Entry *parent = nullptr;
        std::vector<Entry *> children;
        int position = 0;
        bool fetched = false;
    };

    Entry *entryOf(const QModelIndex &index) const;
    Entry *entryOf(const OutlineRowObject *row) const;
    QModelIndex indexOf(const Entry &entry) const;
    void fetch(Entry &entry) const;
    Entry *makeEntry(const OutlineRow &row, Entry &parent) const;
    void forget(Entry &entry) const;
    void renumber(Entry &entry) const;
    void patch(Entry &entry, const std::vector<OutlineRow> &rows);
    void removeRun(Entry &entry, int first, int last);
    void reloadChildren(Entry &entry);

    OutlineDataSource &m_source;
    QStringList m_mimeTypes;
    mutable Entry m_root;
    mutable std::unordered_map<const OutlineRowObject *, std::unique_ptr<Entry>> m_entries;
};
