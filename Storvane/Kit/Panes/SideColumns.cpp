/*
 * Builds a horizontal splitter in makeSplitter() and, once its columns exist, pins all but one of
 * them in fix().
 */
#include "Kit/Panes/SideColumns.h"

#include <QHBoxLayout>
#include <QSplitter>

namespace SideColumns {

QSplitter *makeSplitter(QWidget &screen)
{
    auto *layout = new QHBoxLayout(&screen);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, &screen);
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(1);
    layout->addWidget(splitter);
    return splitter;
}

void fix(QSplitter &splitter, int growing)
{
    // With three columns and growing at 1 the factors are 0, 1, 0. Both loops run to count(), so a
    // splitter without columns is left unchanged.
    for (int column = 0; column < splitter.count(); ++column)
        splitter.setStretchFactor(column, column == growing ? 1 : 0);
    // Handle 0 stands before the first column and is never shown.
    for (int handle = 1; handle < splitter.count(); ++handle)
        splitter.handle(handle)->setEnabled(false);
}

} // namespace SideColumns
