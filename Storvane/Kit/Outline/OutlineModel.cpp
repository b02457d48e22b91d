/*
 * Presents a data source's row objects as a lazily loaded Qt tree model. Each loaded row has one
 * Entry, owned by m_entries under the row object's address; child lists, parent links and model
 * indexes hold raw pointers to it. Queries load a parent's rows through fetch, while partial
 * reloads go through patch, which announces removals and insertions to the views. The top level is
 * m_root, which has a null row and is not in m_entries.
 */
#include "OutlineModel.h"

#include "Kit/OutlineViewUtilities.h"

#include <QMimeData>
#include <QSize>

#include <algorithm>
#include <unordered_set>

// The source is kept by reference and must outlive the model's use of it.
OutlineModel::OutlineModel(OutlineDataSource &source, QObject *parent) : QAbstractItemModel(parent), m_source(source)
{
}

OutlineModel::~OutlineModel() = default;

// --- Entries

OutlineModel::Entry *OutlineModel::entryOf(const QModelIndex &index) const
{
    if (!index.isValid())
        return &m_root;
    return static_cast<Entry *>(index.internalPointer());
}

// Null means the top level, while a null result means the row is not loaded. The address serves as
// a key and is not dereferenced.
OutlineModel::Entry *OutlineModel::entryOf(const OutlineRowObject *row) const
{
    if (!row)
        return &m_root;
    const auto found = m_entries.find(row);
    return found == m_entries.end() ? nullptr : found->second.get();
}

QModelIndex OutlineModel::indexOf(const Entry &entry) const
{
    if (&entry == &m_root)
        return {};
    // The row number comes from the stored position, so renumber() must follow each change to a
    // child list before indexes are made.
    return createIndex(entry.position, 0, const_cast<Entry *>(&entry));
}

OutlineModel::Entry *OutlineModel::makeEntry(const OutlineRow &row, Entry &parent) const
{
    auto entry = std::make_unique<Entry>();
    entry->row = row;
    entry->parent = &parent;
    Entry *made = entry.get();
    // The entry's shared pointer keeps the row object alive, so its address cannot be reused while
    // it is a key here. The position stays 0 until the caller renumbers.
    m_entries[row.get()] = std::move(entry);
    return made;
}

void OutlineModel::forget(Entry &entry) const
{
    // Children go first, because erasing the entry destroys its child list. The entry is not taken
    // out of its parent's list; that is left to the caller.
    for (Entry *child : entry.children)
        forget(*child);
    entry.children.clear();
    if (&entry != &m_root)
        m_entries.erase(entry.row.get());
}

void OutlineModel::renumber(Entry &entry) const
{
    for (std::size_t i = 0; i < entry.children.size(); ++i)
        entry.children[i]->position = int(i);
}

// Asks the data source for the rows under an entry the first time they are wanted. A row object that
// the data source lists twice is shown once, at its first place.
void OutlineModel::fetch(Entry &entry) const
{
    if (entry.fetched)
        return;
    // Set before the source is asked, so a source that queries the model from childrenOf() does
    // not start a second fetch of the same entry.
    entry.fetched = true;
    for (const OutlineRow &row : m_source.childrenOf(entry.row.get())) {
        // A row already loaded under another parent is skipped here too, whereas patch() moves it.
        if (row && !m_entries.contains(row.get()))
            entry.children.push_back(makeEntry(row, entry));
    }
    renumber(entry);
}

// --- Queries

OutlineRowObject *OutlineModel::rowObject(const QModelIndex &index) const
{
    return index.isValid() ? entryOf(index)->row.get() : nullptr;
}

OutlineRow OutlineModel::rowPointer(const OutlineRowObject *row) const
{
    fetch(m_root);
    const Entry *entry = row ? entryOf(row) : nullptr;
    return entry ? entry->row : OutlineRow();
}

QModelIndex OutlineModel::indexOf(const OutlineRowObject *row) const
{
    if (!row)
        return {};
    // The top level is loaded on the first question.
    fetch(m_root);
    const Entry *entry = entryOf(row);
    return entry ? indexOf(*entry) : QModelIndex();
}

OutlineRowObject *OutlineModel::parentOf(const OutlineRowObject *row) const
{
    fetch(m_root);
    const Entry *entry = row ? entryOf(row) : nullptr;
    // A top-level row's parent is m_root, whose row is null, so it needs no case of its own.
    return entry && entry->parent ? entry->parent->row.get() : nullptr;
}

QModelIndex OutlineModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    Entry *entry = entryOf(parent);
    fetch(*entry);
    if (row >= int(entry->children.size()))
        return {};
    return createIndex(row, 0, entry->children[std::size_t(row)]);
}

QModelIndex OutlineModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const Entry *entry = entryOf(child);
    return entry->parent ? indexOf(*entry->parent) : QModelIndex();
}

int OutlineModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    Entry *entry = entryOf(parent);
    fetch(*entry);
    return int(entry->children.size());
}

int OutlineModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool OutlineModel::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return true;
    OutlineRowObject &row = *entryOf(parent)->row;
    // Answered without fetching, so a collapsed row can show that it opens before its children are
    // loaded.
    return m_source.isExpandable(row) && m_source.shouldExpand(row);
}

QVariant OutlineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    OutlineRowObject &row = *entryOf(index)->row;
    switch (role) {
    case outlineItemRole:
        return m_source.itemOf(row);
    case Qt::SizeHintRole:
        // Just the height is given; the width of -1 leaves that dimension unset.
        return QSize(-1, qRound(m_source.heightOf(row)));
    default:
        return {};
    }
}

Qt::ItemFlags OutlineModel::flags(const QModelIndex &index) const
{
    // The invalid index is the top level, which has to take drops for rows to land between
    // top-level rows.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

// --- Drag and drop

QMimeData *OutlineModel::mimeData(const QModelIndexList &indexes) const
{
    std::vector<OutlineRowObject *> rows;
    for (const QModelIndex &index : indexes) {
        if (index.isValid())
            rows.push_back(rowObject(index));
    }
    return m_source.mimeDataFor(rows);
}

bool OutlineModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int row, int, const QModelIndex &parent) const
{
    return data && m_source.validateDrop(*data, rowObject(parent), row);
}

bool OutlineModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                const QModelIndex &parent)
{
    if (action == Qt::IgnoreAction)
        return true;
    // acceptDrop() is reached only after validateDrop() has agreed to the same parent and
    // position.
    return data && canDropMimeData(data, action, row, column, parent) && m_source.acceptDrop(*data, rowObject(parent), row);
}

// --- Reloading

void OutlineModel::reloadData()
{
    beginResetModel();
    forget(m_root);
    // Without this, fetch() would take the emptied top level as loaded and the outline would stay
    // empty.
    m_root.fetched = false;
    endResetModel();
}

void OutlineModel::reloadItem(OutlineRowObject *row, bool children)
{
    Entry *entry = entryOf(row);
    if (!entry)
        return;
    // The top level has no index to announce.
    if (entry != &m_root) {
        const QModelIndex index = indexOf(*entry);
        Q_EMIT dataChanged(index, index);
    }
    if (children)
        reloadChildren(*entry);
}

void OutlineModel::reloadChildrenOf(OutlineRowObject *row)
{
    Entry *entry = entryOf(row);
    if (!entry)
        return;
    // Rows never asked for are listed now and announced as inserted: a collapsed row that had none
    // then shows that it can be opened.
    entry->fetched = true;
    patch(*entry, m_source.childrenOf(entry->row.get()));
    if (!entry->children.empty())
        Q_EMIT dataChanged(indexOf(*entry->children.front()), indexOf(*entry->children.back()));
}

void OutlineModel::reloadChildren(Entry &entry)
{
    // Rows not yet fetched are left alone; the source is asked when a view first wants them.
    if (!entry.fetched)
        return;
    patch(entry, m_source.childrenOf(entry.row.get()));
    for (Entry *child : std::vector<Entry *>(entry.children)) {
        const QModelIndex index = indexOf(*child);
        Q_EMIT dataChanged(index, index);
        reloadChildren(*child);
    }
}

void OutlineModel::removeRun(Entry &entry, int first, int last)
{
    // Qt requires the announcement before the change. The entries are forgotten while the list
    // still points to them, and renumbering precedes endRemoveRows() because views ask for indexes
    // in response to it.
    beginRemoveRows(indexOf(entry), first, last);
    for (int i = first; i <= last; ++i)
        forget(*entry.children[std::size_t(i)]);
    entry.children.erase(entry.children.begin() + first, entry.children.begin() + last + 1);
    renumber(entry);
    endRemoveRows();
}

// Brings an entry's rows to the new list with the fewest announced changes: the rows that went are
// removed, the rows that came are inserted, and the rows that stay keep their entries. When the rows
// that stay changed their order, every row is removed and inserted again.
void OutlineModel::patch(Entry &entry, const std::vector<OutlineRow> &rows)
{
    std::vector<OutlineRow> wanted;
    std::unordered_set<const OutlineRowObject *> wantedSet;
    for (const OutlineRow &row : rows) {
        // Nulls are dropped, and a row listed twice keeps its first place.
        if (row && wantedSet.insert(row.get()).second)
            wanted.push_back(row);
    }
    // The rows that went, in runs from the bottom up.
    for (int i = int(entry.children.size()) - 1; i >= 0;) {
        if (wantedSet.contains(entry.children[std::size_t(i)]->row.get())) {
            --i;
            continue;
        }
        // Going upwards keeps the positions of rows not yet visited valid. With A B C D E shown
        // and A D wanted, E is removed as 4 to 4, then B and C together as 1 to 2.
        int first = i;
        while (first > 0 && !wantedSet.contains(entry.children[std::size_t(first - 1)]->row.get()))
            --first;
        removeRun(entry, first, i);
        i = first - 1;
    }
    // The rows that stay must be in the new order.
    std::vector<const OutlineRowObject *> staying;
    for (const OutlineRow &row : wanted) {
        const auto found = m_entries.find(row.get());
        if (found != m_entries.end() && found->second->parent == &entry)
            staying.push_back(row.get());
    }
    // At this point the child list holds just rows that stay, and staying lists them in the new
    // order. With A B C shown and C A wanted, B is gone and A C is compared with C A, so both are
    // removed and inserted afresh, losing their indexes and loaded children.
    bool sameOrder = staying.size() == entry.children.size();
    for (std::size_t i = 0; sameOrder && i < staying.size(); ++i)
        sameOrder = entry.children[i]->row.get() == staying[i];
    if (!sameOrder && !entry.children.empty())
        removeRun(entry, 0, int(entry.children.size()) - 1);
    // A row shown under another parent leaves that parent first.
    for (const OutlineRow &row : wanted) {
        // Looked up anew for each row, because an earlier removal also forgets the rows below the
        // removed one and may have erased this entry.
        const auto found = m_entries.find(row.get());
        if (found != m_entries.end() && found->second->parent != &entry) {
            Entry &other = *found->second->parent;
            const int position = found->second->position;
            removeRun(other, position, position);
        }
    }
    // The rows that came, in runs from the top down.
    for (std::size_t i = 0; i < wanted.size();) {
        if (i < entry.children.size() && entry.children[i]->row == wanted[i]) {
            ++i;
            continue;
        }
        // A run ends at the first row that already has an entry. With A D shown and A B C D
        // wanted, A matches, B and C are inserted as 1 to 2, and the loop goes on at D, which now
        // matches.
        std::size_t end = i;
        while (end < wanted.size() && !m_entries.contains(wanted[end].get()))
            ++end;
        // An empty run would not advance i, so the loop steps past the row itself.
        if (end == i) {
            ++i;
            continue;
        }
        beginInsertRows(indexOf(entry), int(i), int(end) - 1);
        std::vector<Entry *> made;
        for (std::size_t k = i; k < end; ++k)
            made.push_back(makeEntry(wanted[k], entry));
        entry.children.insert(entry.children.begin() + std::ptrdiff_t(i), made.begin(), made.end());
        // Positions must be final before endInsertRows(), when views start asking about the new
        // rows.
        renumber(entry);
        endInsertRows();
        i = end;
    }
}
