/*
 * Shows document statistics in a two-column table that is sized to its contents before the sheet
 * begins. show() loads the interface, which sets the outlets, then asks viewFor() for a label per
 * cell; viewFor() takes names from rowNames and figures from count(). The row number ties the two
 * together, so an index must mean the same statistic in both.
 */
#include "WordCountDialog.h"

#include "Editor/EditorController.h"
#include "Editor/EditorStatistics.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// The order follows the cases of count(): index 1 is the words in both.
constexpr std::array<LocalizedString, WordCountDialog::rowCount> rowNames = {
    LocalizedString::WORD_COUNT_PAGES, LocalizedString::WORD_COUNT_WORDS,
    LocalizedString::WORD_COUNT_CHARACTERS_WITH_SPACES, LocalizedString::WORD_COUNT_SPACES,
    LocalizedString::WORD_COUNT_PARAGRAPHS};

qsizetype count(const EditorController &controller, int row)
{
    switch (row) {
    case 0:
        return controller.statistics().numberOfPages();
    case 1:
        return controller.statistics().numberOfWords();
    case 2:
        return controller.statistics().numberOfCharacters();
    case 3:
        return controller.statistics().numberOfSpaces();
    // Row 4, the paragraphs, lands here, as would any number outside the table; viewFor() checks
    // the range before it calls.
    default:
        return controller.statistics().numberOfParagraphs();
    }
}

const QString wordCountInterfaceName = QStringLiteral("WordCount");

QList<QObject *> buildWordCountInterface(QObject *owner)
{
    const auto [sheet, panel, layout] =
        PageSheetBase::startPanel<WordCountDialog>(owner, wordCountInterfaceName, QStringLiteral("Word Count"));
    auto *table = new QTableWidget(0, 2, panel);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // show() makes the table as large as its cells, so there is nothing to scroll to.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *close = new QPushButton(QStringLiteral("Close"), panel);
    close->setDefault(true);
    layout->addWidget(table);
    PageSheetBase::addButtonRow(*layout, {}, {close});
    QObject::connect(close, &QPushButton::clicked, sheet, &WordCountDialog::close);
    sheet->table = table;
    sheet->closeButton = close;
    return {panel};
}

} // namespace

WordCountDialog::WordCountDialog(QWidget &mainWindow, EditorController &controller)
    : PageSheetBase(mainWindow, controller)
{
}

QWidget *WordCountDialog::viewFor(std::optional<int> column, int row) const
{
    const EditorController *controller = this->controller();
    if (!controller || row < 0 || row >= rowCount)
        return nullptr;
    // Without a column the label is a name while the table is missing or has no columns, and a
    // count otherwise.
    const bool nameColumn = column ? *column == 0 : !table || table->columnCount() == 0;
    auto *cell = new QLabel;
    cell->setContentsMargins(8, 0, 8, 0);
    if (nameColumn) {
        cell->setText(loc(rowNames[std::size_t(row)]));
        cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else {
        cell->setText(QString::number(count(*controller, row)));
    }
    return cell;
}

void WordCountDialog::show()
{
    if (!controller() || !mainWindow())
        return;
    // This has to come before the first use of table, since the outlet is set while the interface
    // is built.
    loadInterface(wordCountInterfaceName, buildWordCountInterface);
    table->setRowCount(numberOfRows());
    int height = 0;
    for (int row = 0; row < numberOfRows(); ++row) {
        table->setRowHeight(row, heightOfRow(row));
        height += heightOfRow(row);
        // The table takes ownership of the labels and deletes a label when another replaces it.
        for (int column = 0; column < table->columnCount(); ++column)
            table->setCellWidget(row, column, viewFor(column, row));
    }
    // Each column as wide as its widest cell, at least 120 pixels.
    int width = 0;
    for (int column = 0; column < table->columnCount(); ++column) {
        int widest = 120;
        for (int row = 0; row < numberOfRows(); ++row) {
            if (const QWidget *cell = table->cellWidget(row, column))
                widest = std::max(widest, cell->sizeHint().width());
        }
        table->setColumnWidth(column, widest);
        width += widest;
    }
    // The frame lies inside the fixed size, so it is added on both sides: five rows of 27 make 135
    // pixels, and a frame of 1 makes that 137. Without it the last row and column would be cut.
    const int frame = 2 * table->frameWidth();
    table->setFixedSize(width + frame, height + frame);
    beginSheet();
}
