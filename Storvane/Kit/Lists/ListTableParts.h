#pragma once

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class ListViewBase;

// The model of a list's table: one column over the list's filteredData. The rows paint themselves, so
// the model gives no data.
class ListTableModel final : public QAbstractTableModel
{
public:
    explicit ListTableModel(ListViewBase &list);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The rows were replaced.
    void reset();

private:
    ListViewBase &m_list;
};

// Every selection the table proposes, by mouse or keys, passes the list's rule: accepted, refused (the
// selection stays) or replaced by no selection at all. While `programmatic` is above 0 the list itself
// selects and the rule is not asked.
class ListSelectionModel final : public QItemSelectionModel
{
public:
    enum class Verdict { accept, refuse, clear };

    explicit ListSelectionModel(QAbstractItemModel *model);

    std::function<Verdict(const std::vector<int> &proposedRows)> rule;
    int programmatic = 0;

    using QItemSelectionModel::select;
    void select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command) override;

    std::vector<int> rows() const;
};

// Paints each row through its row object, routes tool tips to it and makes its label editor.
class ListItemDelegate final : public QStyledItemDelegate
{
public:
    explicit ListItemDelegate(ListViewBase &list);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    ListViewBase &m_list;
};
