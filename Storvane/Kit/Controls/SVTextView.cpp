/*
 * Makes a text view drop its text interaction when the script editor takes the focus and regain it
 * through a closure posted to the main queue.
 */
#include "Kit/Controls/SVTextView.h"

#include "Foundation/MainQueue.h"
#include "Services/Constants.h"

#include <QPointer>

SVTextView::SVTextView(QWidget *parent)
    : TextViewLocalUndo(parent)
{
    hideCaretIfEditorViewBecomesFirstResponder();
}

void SVTextView::hideCaretIfEditorViewBecomesFirstResponder()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    obs = ObserverRegistration(center, center.addObserver(editorViewBecameFirstResponder, nullptr, [this](const Notification &) {
        setTextInteractionFlags(Qt::NoTextInteraction);
        // The posted closure can outlive the view, so it holds a guarded pointer instead of this.
        QPointer<SVTextView> self = this;
        MainQueue::shared().post([self] {
            if (self)
                self->setTextInteractionFlags(Qt::TextEditorInteraction);
        });
    }));
}

void SVTextView::textDidEndEditing()
{
    if (mainAction)
        mainAction();
}
