/*
 * Routes the keys of a completion list: each key press is offered to the popup first, and the list
 * widget handles it only when there is no popup or the popup declines. The touch bar is built anew
 * on each request.
 */
#include "CompletionTable.h"

#include "CompletionPopup.h"

#include <QKeyEvent>

CompletionTable::CompletionTable(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
}

std::shared_ptr<TouchBarBuilder> CompletionTable::makeTouchBar()
{
    m_touchBar = touchbarSource ? touchbarSource() : nullptr;
    return m_touchBar;
}

bool CompletionTable::event(QEvent *event)
{
    // Every key is the list's own: no menu shortcut fires while it has the keyboard.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // firing a shortcut.
        event->accept();
        return true;
    }
    return QListWidget::event(event);
}

void CompletionTable::handleKey(QKeyEvent &event)
{
    if (popup && popup->tableKey(event))
        return;
    QListWidget::keyPressEvent(&event);
}

void CompletionTable::keyPressEvent(QKeyEvent *event)
{
    handleKey(*event);
}
