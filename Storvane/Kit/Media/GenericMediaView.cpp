/*
 * Turns raw pointer events into calls: the root view forwards enter and leave to its item while
 * that exists, and the button runs mainAction on release.
 */
#include "Kit/Media/GenericMediaView.h"

#include "Kit/Media/GMediaViewItem.h"

#include <QMouseEvent>

GenericMediaView::GenericMediaView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
}

void GenericMediaView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (master)
        master->entered();
}

void GenericMediaView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (master)
        master->exited();
}

GenericMediaImageView::GenericMediaImageView(QWidget *parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void GenericMediaImageView::mousePressEvent(QMouseEvent *event)
{
    // Taken here, so that the press neither selects nor starts a drag under the button.
    event->accept();
}

void GenericMediaImageView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Accepting the press made this label the mouse grabber, so a release outside it arrives here
    // too and is dropped, which lets the user back out.
    if (rect().contains(event->position().toPoint()))
        mainAction();
}
