/*
 * Ties an embedded list to the life of its widget: the first show builds it, a show enables it
 * unless it is enabled already, a hide disables it and a resize places it again. Until the
 * subclass has made the list, embeddedList() is null and these steps pass it by.
 */
#include "Kit/Lists/EmbeddedListViewController.h"

#include <QShowEvent>

EmbeddedListHost::EmbeddedListHost(Shape shape, QWidget *parent)
    : QWidget(parent)
    , m_shape(shape)
{
}

void EmbeddedListHost::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    // Set before viewDidLoad(), so that a nested call from there returns at once instead of making
    // a second list.
    m_loaded = true;
    viewDidLoad();
}

void EmbeddedListHost::viewWillAppear()
{
    ListViewBase *list = embeddedList();
    if (list && !list->enabled)
        list->enable();
}

void EmbeddedListHost::viewDidDisappear()
{
    if (ListViewBase *list = embeddedList())
        list->disable();
}

QRect EmbeddedListHost::listFrame() const
{
    return m_shape.listWidth ? QRect(0, 0, *m_shape.listWidth, height()) : rect();
}

void EmbeddedListHost::embed(ListViewBase &list)
{
    list.setParent(this);
    list.setGeometry(listFrame());
    list.show();
}

void EmbeddedListHost::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadViewIfNeeded();
    viewWillAppear();
}

void EmbeddedListHost::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    viewDidDisappear();
}

void EmbeddedListHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (ListViewBase *list = embeddedList())
        list->setGeometry(listFrame());
}
