#pragma once

class QSplitter;
class QWidget;

// The screens whose side columns keep a fixed width around one column that takes every change of the
// window's width (a list or an outline, the page or the board, the inspector): a horizontal splitter
// that fills its screen edge to edge, with thin handles that do not move and columns that never
// collapse. Main thread only.
namespace SideColumns {

// The splitter, made the only content of `screen` (which must have no layout yet) and owned by it.
QSplitter *makeSplitter(QWidget &screen);
// Once the columns are added: the column at `growing` takes every change of the width, the others keep
// theirs, and no handle moves.
void fix(QSplitter &splitter, int growing);

} // namespace SideColumns
