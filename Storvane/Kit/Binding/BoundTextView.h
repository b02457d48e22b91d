#pragma once

#include "Kit/Binding/Bindable.h"
#include "Kit/LocalUndo/TextViewLocalUndo.h"

#include "Foundation/NotificationCenter.h"

// A multi-line text view with local undo bound to a long text attribute (a description, a note's
// content). It writes its text by key when its editing ends and when it loses the focus, unless it is
// bound one-way; it never runs the main action. Bound to no object it is emptied, its local history
// too.
//
// While the script editor takes the focus the view shows no caret: it turns unselectable at once and,
// on the next pass of the main queue, returns to the interaction it had before (an editable view is
// editable again, a read-only one stays read-only).
class BoundTextView : public TextViewLocalUndo, public Bindable
{
    Q_OBJECT

public:
    explicit BoundTextView(QWidget *parent = nullptr);

    // The observation of the script editor's focus; it ends with the view.
    ObserverRegistration obs;

    void controlToObjectState() override;
    void objectStateToControl() override;

protected:
    void textDidEndEditing() override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void hideCaretWhileTheEditorHasTheFocus();
    void replaceWholeText(const QString &text);

    std::optional<Qt::TextInteractionFlags> m_flagsBeforeEditorFocus;
};
