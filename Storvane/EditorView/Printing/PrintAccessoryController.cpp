/*
 * Turns the user's choice of pages into the restriction fields of the print view and announces it
 * through changedToggled. A click on a radio button runs radioButton(), which first clears both
 * flags, the character list and the page cache, then sets what the button stands for. A selection
 * change in the table is handed to the data source, and didChange() turns the selected rows into
 * the list of characters. Both paths emit the signal last, so a listener finds the view's fields
 * already set.
 */
#include "PrintAccessoryController.h"

#include "PrintView.h"
#include "PrintingDataSource.h"
#include "WriterPrinting.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

PrintAccessoryController::PrintAccessoryController(WriterPrinting &writer, EditorController &editorController,
                                                   PrintingDataSource *printingDataSource, QWidget *parent)
    : QWidget(parent)
    , writer(writer)
    , editorController(&editorController)
    , printingDataSource(printingDataSource)
    , m_printView(*writer.printView)
{
    printingDataSource->setParent(this);
    printingDataSource->printAccessoryController = this;

    auto *layout = new QVBoxLayout(this);
    everythingRadioButton = new QRadioButton(tr("Everything"), this);
    onlyChangesRadioButton = new QRadioButton(tr("Only changed pages"), this);
    onlyTheseRadioButton = new QRadioButton(tr("Only pages with these characters:"), this);
    auto *group = new QButtonGroup(this);
    for (QRadioButton *button :
         {everythingRadioButton.data(), onlyChangesRadioButton.data(), onlyTheseRadioButton.data()}) {
        group->addButton(button);
        layout->addWidget(button);
    }
    connect(group, &QButtonGroup::buttonClicked, this, [this](QAbstractButton *button) { radioButton(button); });

    chosenCharacters = new QTableView(this);
    chosenCharacters->setModel(printingDataSource);
    chosenCharacters->horizontalHeader()->hide();
    chosenCharacters->horizontalHeader()->setStretchLastSection(true);
    chosenCharacters->verticalHeader()->hide();
    chosenCharacters->setSelectionBehavior(QAbstractItemView::SelectRows);
    chosenCharacters->setSelectionMode(QAbstractItemView::ExtendedSelection);
    chosenCharacters->setEditTriggers(QAbstractItemView::NoEditTriggers);
    chosenCharacters->setEnabled(false);
    layout->addWidget(chosenCharacters, 1);
    connect(chosenCharacters->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_resetting)
            this->printingDataSource->tableViewSelectionDidChange();
    });
    // setChecked() does not emit buttonClicked, so radioButton() does not run here: the view keeps
    // the restriction it came with and no signal goes out.
    everythingRadioButton->setChecked(true);
}

void PrintAccessoryController::radioButton(QAbstractButton *sender)
{
    if (!sender)
        return;
    PrintView &view = m_printView;
    view.onlyPagesWithChanges = false;
    view.onlyPagesWithCharacters = false;
    view.onlyPagesWithTheseCharacters.clear();
    // clearSelection() emits selectionChanged before it returns; the flag keeps that from reaching
    // the data source while the view is only half reset.
    m_resetting = true;
    chosenCharacters->clearSelection();
    m_resetting = false;
    view.clearPageCache();
    chosenCharacters->setEnabled(false);

    if (sender == onlyChangesRadioButton) {
        view.onlyPagesWithChanges = true;
    } else if (sender == onlyTheseRadioButton) {
        view.onlyPagesWithCharacters = true;
        view.clearPageCache();
        chosenCharacters->setEnabled(true);
        chosenCharacters->selectAll();
    }
    toggleChanged();
}

void PrintAccessoryController::didChange()
{
    std::vector<int> rows;
    for (const QModelIndex &index : chosenCharacters->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // selectedRows() promises no order, so rows picked as 4, 1, 2 are sorted to 1, 2, 4.
    std::sort(rows.begin(), rows.end());
    std::vector<Charakter *> characters;
    // A table row is used directly as an index into `all`, so the model must show that list
    // unsorted and unfiltered.
    for (const int row : rows)
        characters.push_back(printingDataSource->all[std::size_t(row)]);
    PrintView &view = m_printView;
    // An empty selection stores an empty list while onlyPagesWithCharacters stays on, which leaves
    // no page to print.
    view.onlyPagesWithTheseCharacters = std::move(characters);
    view.clearPageCache();
    toggleChanged();
}

void PrintAccessoryController::toggleChanged()
{
    m_changed = !m_changed;
    Q_EMIT changedToggled(m_changed);
}
