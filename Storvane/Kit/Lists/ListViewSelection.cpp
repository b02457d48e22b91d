/*
 * Carries selection changes both ways between the table and SelectionObjects. A change in the
 * table enters at tableSelectionChanged() and goes out through selectionObjects->select(); a
 * change of SelectionObjects enters at selectionObjectsDidChange() and is copied back by
 * selectionObjectsToTable(). Two counters keep these paths from feeding each other: while
 * ignoreCallback is above 0, selectionChangedByUserInTable() passes nothing on, and programmatic
 * marks changes the list makes itself. Both are counters because the raises nest, so each
 * increment needs its decrement on the same path.
 */
#include "Kit/Lists/ListViewBase.h"

#include "Kit/Lists/ListRowView.h"
#include "Kit/Lists/ListTableParts.h"
#include "Kit/Lists/SVTableView.h"
#include "Kit/Controls/SVButton.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"

#include <algorithm>

// The selection side of the list: the table's selection kept equal to the window's SelectionObjects
// under the list's kind, the user's proposals judged by the delegate's cardinality, check boxes, clicks
// and moves of the selection.

bool ListViewBase::isCheckboxed() const
{
    return m_delegate->has(ListViewDelegateAttribute::checkboxed);
}

ManagedObject *ListViewBase::anyFirstSelectedElement() const
{
    const std::vector<ManagedObject *> elements = anySelectedElements();
    return elements.empty() ? nullptr : elements.front();
}

// Reads allSelectedObjects() instead of the set under the list's own kind, so isElement() has to
// sift out objects of other classes. Without SelectionObjects the result is empty.
std::vector<ManagedObject *> ListViewBase::anySelectedElements() const
{
    std::vector<ManagedObject *> elements;
    if (selectionObjects == nullptr)
        return elements;
    for (const SelectedObject &object : selectionObjects->allSelectedObjects()) {
        ManagedObject *managed = managedObject(object);
        if (managed != nullptr && m_delegate->isElement(managed))
            elements.push_back(managed);
    }
    return elements;
}

std::vector<ManagedObject *> ListViewBase::anySelectedElementsInTable() const
{
    std::vector<ManagedObject *> elements;
    for (int row : m_selectionModel->rows()) {
        // The selection model can name a row that filteredData no longer has once the list has
        // shrunk; the bound keeps the index valid.
        if (row < numberOfElements())
            elements.push_back(filteredData[size_t(row)]);
    }
    return elements;
}

int ListViewBase::selectedIndex() const
{
    const std::vector<int> rows = m_selectionModel->rows();
    return rows.empty() ? -1 : rows.front();
}

// Elements that are not in filteredData are skipped. If none is found, ClearAndSelect still runs
// with an empty selection and so empties the table, and the current index stays where it was.
void ListViewBase::selectRowsInTable(const std::vector<ManagedObject *> &elements)
{
    QItemSelection selection;
    for (int row = 0; row < numberOfElements(); ++row) {
        if (std::find(elements.begin(), elements.end(), filteredData[size_t(row)]) != elements.end())
            selection.select(m_model->index(row, 0), m_model->index(row, 0));
    }
    ++ignoreCallback;
    ++m_selectionModel->programmatic;
    m_selectionModel->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!selection.isEmpty()) {
        // Copying a selection does not scroll; only the user's moves and create() do.
        const bool autoScroll = tableView->hasAutoScroll();
        tableView->setAutoScroll(false);
        m_selectionModel->setCurrentIndex(selection.first().topLeft(), QItemSelectionModel::NoUpdate);
        tableView->setAutoScroll(autoScroll);
    }
    --m_selectionModel->programmatic;
    --ignoreCallback;
}

// Unlike selectRowsInTable(), this leaves the current index alone. For an element that has no row,
// adding changes nothing, while replacing clears the table.
void ListViewBase::selectRowInTable(ManagedObject *element, bool addToExistent)
{
    QItemSelection selection;
    for (int row = 0; row < numberOfElements(); ++row) {
        if (filteredData[size_t(row)] == element)
            selection.select(m_model->index(row, 0), m_model->index(row, 0));
    }
    ++ignoreCallback;
    ++m_selectionModel->programmatic;
    const QItemSelectionModel::SelectionFlags mode = addToExistent ? QItemSelectionModel::Select
                                                                   : QItemSelectionModel::ClearAndSelect;
    m_selectionModel->select(selection, mode | QItemSelectionModel::Rows);
    --m_selectionModel->programmatic;
    --ignoreCallback;
}

void ListViewBase::selectionObjectsToTable()
{
    // A check-box list shows its state by ticks, so no row is ever selected from here.
    if (selectionObjects == nullptr || isCheckboxed())
        return;
    const SelectedObjects &objects = selectionObjects->selected(selectionObjectsKind);
    std::vector<ManagedObject *> elements;
    for (const SelectedObject &object : objects) {
        ManagedObject *managed = managedObject(object);
        if (managed != nullptr && m_delegate->isElement(managed))
            elements.push_back(managed);
    }
    // A list of one row at most shows the last of them.
    if (m_delegate->cardinality().max == 1 && elements.size() > 1)
        elements.erase(elements.begin(), elements.end() - 1);
    // The elements are put in row order first: SelectionObjects may hold C, A while rows 0 and 2
    // read A, C, and that must count as equal. Elements without a row drop out of the comparison
    // too, so a hidden one does not cause a new selection each time.
    if (anySelectedElementsInTable() != elementsInRowOrder(elements))
        selectRowsInTable(elements);
    // An emptied selection keeps the row to re-select after a deletion.
    if (!objects.empty())
        selectedRow = selectedIndex();
}

std::vector<ManagedObject *> ListViewBase::elementsInRowOrder(const std::vector<ManagedObject *> &elements) const
{
    std::vector<ManagedObject *> ordered;
    for (ManagedObject *element : filteredData) {
        if (std::find(elements.begin(), elements.end(), element) != elements.end())
            ordered.push_back(element);
    }
    return ordered;
}

// The table is changed first with its callback muted, then SelectionObjects is told explicitly.
// With addToExistent both sides add to what they have, otherwise both replace it.
void ListViewBase::select(ManagedObject *element, bool addToExistent)
{
    selectRowInTable(element, addToExistent);
    if (selectionObjects != nullptr)
        selectionObjects->select(SelectionObjectsCategory::select, selectionObjectsKind, SelectedObject(element), true,
                                 addToExistent ? SelectionMode::or_ : SelectionMode::set, false);
}

void ListViewBase::select(const std::vector<ManagedObject *> &elements)
{
    selectRowsInTable(elements);
    if (selectionObjects != nullptr) {
        SelectedObjects objects(elements.begin(), elements.end());
        selectionObjects->select(SelectionObjectsCategory::select, selectionObjectsKind, objects, true,
                                 SelectionMode::set, false);
    }
}

void ListViewBase::unselectAll()
{
    // Reaches SelectionObjects like a user's change.
    ++m_selectionModel->programmatic;
    m_selectionModel->clearSelection();
    --m_selectionModel->programmatic;
    if (selectionObjects != nullptr)
        selectionObjects->select(SelectionObjectsCategory::select, selectionObjectsKind, SelectedObjects(), true,
                                 SelectionMode::set, false);
}

void ListViewBase::tableSelectionChanged()
{
    selectionChangedByUserInTable(anySelectedElementsInTable());
}

// The elements were collected before this call, so clearing the rows below does not lose the one
// that was clicked.
void ListViewBase::selectionChangedByUserInTable(const std::vector<ManagedObject *> &elements)
{
    // Stands before the ignoreCallback check so that a check-box list loses its row selection even
    // when the list itself made it. A callback caused by the clearing finds no rows and stops at
    // that check.
    if (isCheckboxed() && !m_selectionModel->rows().empty()) {
        ++ignoreCallback;
        ++m_selectionModel->programmatic;
        m_selectionModel->clearSelection();
        --m_selectionModel->programmatic;
        --ignoreCallback;
    }
    if (ignoreCallback > 0)
        return;
    // A delegate that takes clicks gets the first element, or null when the selection became
    // empty, and SelectionObjects stays untouched.
    if (m_delegate->acceptsClick()) {
        m_delegate->anyClicked(elements.empty() ? nullptr : elements.front());
        return;
    }
    dropTouchBar();
    if (selectionObjects != nullptr) {
        SelectedObjects objects(elements.begin(), elements.end());
        selectionObjects->select(SelectionObjectsCategory::select, selectionObjectsKind, objects, true,
                                 SelectionMode::set, false);
    }
}

void ListViewBase::selectionObjectsDidChange(SelectionObjectsCategory, SelectionObjectsKind, const SelectedObjects &objects,
                                             bool)
{
    dropTouchBar();
    // The lifetime is tested first because editorController must not be used once it has expired;
    // the list then counts as showing the last revision.
    const bool lastRevision = m_controllerLifetime.expired() || editorController->revisions().isLastRevision();
    if (gear != nullptr) {
        // Only the first selected object decides: the gear is enabled when that object is an
        // element with at least one action and the last revision is shown.
        bool withActions = false;
        const SelectedObjects &selected = selectionObjects->selected(selectionObjectsKind);
        if (!selected.empty()) {
            ManagedObject *first = managedObject(selected.front());
            if (first != nullptr && m_delegate->isElement(first))
                withActions = !m_delegate->anyActions(first).empty();
        }
        gear->setEnabled(withActions && lastRevision);
    }
    ++ignoreCallback;
    selectionObjectsToTable();
    --ignoreCallback;
    // Outside the last revision both buttons are switched off; in the last one this method leaves
    // their state as it is.
    if (!lastRevision) {
        if (createButton != nullptr)
            createButton->setEnabled(false);
        if (destroyButton != nullptr)
            destroyButton->setEnabled(false);
    }
    // Uses the objects reported with this change, not the set stored under the list's kind, and
    // tells the delegate about the first one only. An emptied selection is not reported.
    if (!objects.empty()) {
        ManagedObject *first = managedObject(objects.front());
        if (first != nullptr && m_delegate->isElement(first))
            m_delegate->anySelected(first);
    }
}

void ListViewBase::monoClick()
{
    if (selectionObjects == nullptr)
        return;
    // Taken by value, so the set handed to select() stays fixed whatever that call does to the
    // stored one. The same single object is sent again, this time with the last argument true.
    const SelectedObjects objects = selectionObjects->selected(selectionObjectsKind);
    if (objects.size() == 1)
        selectionObjects->select(SelectionObjectsCategory::select, selectionObjectsKind, objects, true,
                                 SelectionMode::set, true);
}

// Returns false when the tick is refused, true when the change was passed on. With max 3 and three
// ticked, ticking a fourth is refused, while unticking one still goes through as a removal. With
// max 1 a second tick is refused too; it does not replace the first.
bool ListViewBase::clicked(ManagedObject *element, bool on)
{
    if (selectionObjects == nullptr)
        return false;
    const int count = int(selectionObjects->selected(selectionObjectsKind).size());
    const int maximum = m_delegate->cardinality().max;
    SelectionMode mode = SelectionMode::remove;
    if (maximum == 0 || count < maximum)
        mode = on ? SelectionMode::or_ : SelectionMode::remove;
    else if (on)
        return false;
    selectionObjects->select(SelectionObjectsCategory::select, selectionObjectsKind, SelectedObject(element), true, mode,
                             false);
    return true;
}

void ListViewBase::clickedOnPlus(ManagedObject *element, ListRowView *)
{
    m_delegate->anyPlusClicked(element);
}

void ListViewBase::doubleClick()
{
    const int row = selectedIndex();
    if (row < 0)
        return;
    // Rows are made when first painted; a double click may come before.
    const std::shared_ptr<ListRowView> shown = rowViewForRow(row);
    if (!shown)
        return;
    m_delegate->anyDoubleClicked(filteredData[size_t(row)], shown.get());
}

// --- moves of the selection

void ListViewBase::goUp()
{
    const int row = selectedIndex();
    if (row >= 1)
        selectRowByNavigation(row - 1);
}

// With nothing selected the index is -1, so in a list of three -1 < 2 holds and row 0 is selected.
// In an empty list -1 < -1 fails and nothing happens. goUp() does nothing without a selection.
void ListViewBase::goDown()
{
    const int row = selectedIndex();
    if (row < numberOfElements() - 1)
        selectRowByNavigation(row + 1);
}

// ignoreCallback is deliberately not raised here, since that would keep the move from
// SelectionObjects. Any multiple selection shrinks to the one row.
void ListViewBase::selectRowByNavigation(int row)
{
    // Reported like a user's selection; the list moves it, so the proposal rule is not asked.
    ++m_selectionModel->programmatic;
    const QModelIndex index = m_model->index(row, 0);
    m_selectionModel->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_selectionModel->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    --m_selectionModel->programmatic;
    tableView->scrollTo(index);
}
