#include "Kit/Binding/BoundTextView.h"

#include "Foundation/MainQueue.h"
#include "ObjectStore/ManagedObject.h"
#include "Services/Constants.h"
#include "Text/AttributedString.h"

#include <QPointer>
#include <QTextDocument>

BoundTextView::BoundTextView(QWidget *parent)
    : TextViewLocalUndo(parent)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    obs = ObserverRegistration(center, center.addObserver(editorViewBecameFirstResponder, nullptr,
                                                          [this](const Notification &) {
                                                              hideCaretWhileTheEditorHasTheFocus();
                                                          }));
}

void BoundTextView::hideCaretWhileTheEditorHasTheFocus()
{
    // A second notification before the next pass finds the view hidden already: the flags to return to
    // are those from before the first.
    if (m_flagsBeforeEditorFocus)
        return;
    m_flagsBeforeEditorFocus = textInteractionFlags();
    setTextInteractionFlags(Qt::NoTextInteraction);
    QPointer<BoundTextView> self = this;
    MainQueue::shared().post([self] {
        if (!self || !self->m_flagsBeforeEditorFocus)
            return;
        self->setTextInteractionFlags(*self->m_flagsBeforeEditorFocus);
        self->m_flagsBeforeEditorFocus.reset();
    });
}

void BoundTextView::controlToObjectState()
{
    if (!takesEdits())
        return;
    const QString text = plainText();
    if (text == storedText())
        return;
    write(text);
}

void BoundTextView::objectStateToControl()
{
    if (!object) {
        replaceWholeText(QString());
        return;
    }
    const bool wasReadOnly = isReadOnly();
    setReadOnly(false);
    replaceWholeText(storedText());
    setReadOnly(wasReadOnly);
}

void BoundTextView::replaceWholeText(const QString &text)
{
    // Loading is no edit: the local history starts anew, so that Undo never brings back the text of
    // the previous object.
    document()->clearUndoRedoStacks();
    replaceText(AttributedString(text));
    document()->clearUndoRedoStacks();
}

void BoundTextView::textDidEndEditing()
{
    controlToObjectState();
    TextViewLocalUndo::textDidEndEditing();
}

void BoundTextView::focusOutEvent(QFocusEvent *event)
{
    controlToObjectState();
    TextViewLocalUndo::focusOutEvent(event);
}
