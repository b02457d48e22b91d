/*
 * When the program shows the view, a pass over its widget tree is posted to the main queue.
 */
#include "Kit/Controls/AutogrowFriendlyNSViewController.h"

#include "Foundation/MainQueue.h"

#include <QPointer>
#include <QShowEvent>

AutogrowFriendlyNSViewController::AutogrowFriendlyNSViewController(QWidget *parent)
    : QWidget(parent)
{
}

void AutogrowFriendlyNSViewController::resizeAutogrowableBoundTextFields(QWidget *view)
{
    if (view == nullptr)
        return;
    if (auto *field = dynamic_cast<AutogrowingField *>(view))
        field->invalidateIntrinsicContentSize();
    for (QObject *child : view->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child))
            resizeAutogrowableBoundTextFields(widget);
    }
}

void AutogrowFriendlyNSViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, for instance when a minimized window returns,
    // and post no pass.
    if (!event->spontaneous())
        viewDidAppear();
}

void AutogrowFriendlyNSViewController::viewDidAppear()
{
    // The view may be gone before the posted call runs; the pointer is then null.
    QPointer<QWidget> self = this;
    MainQueue::shared().post([self] {
        if (self)
            resizeAutogrowableBoundTextFields(self);
    });
}
