#pragma once

#include "PageSheetBase.h"

#include <optional>

class QPushButton;
class QTableWidget;

// The word-count sheet (interface "WordCount"): a table of five rows, pages, words, characters with
// spaces, spaces and paragraphs, each with its name and its count. The counts are taken when the rows
// are made, as the sheet opens, and stay while it is open.
class WordCountDialog final : public PageSheetBase
{
public:
    static constexpr int rowCount = 5;
    static constexpr int rowHeight = 27;

    WordCountDialog(QWidget &mainWindow, EditorController &controller);

    // The outlets.
    QPointer<QTableWidget> table;
    QPointer<QPushButton> closeButton;

    // Fills the table, then begins the sheet.
    void show();
    // Ends the sheet.
    void close() { endSheet(); }

    // The table's rows and their height.
    int numberOfRows() const { return rowCount; }
    int heightOfRow(int) const { return rowHeight; }
    // The cell of a row: the first column (or no column given while the table has none) holds the
    // row's name right-aligned, any other its count from the controller now. Null once the controller
    // has gone.
    QWidget *viewFor(std::optional<int> column, int row) const;
};
