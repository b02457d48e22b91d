#pragma once

#include "Kit/LocalUndo/TextViewLocalUndo.h"

#include "Foundation/NotificationCenter.h"

#include <functional>

// A text view with local undo that reports the end of editing through its closure, and hides its
// caret while the script editor takes the focus, so that no second caret blinks beside the script.
class SVTextView : public TextViewLocalUndo
{
    Q_OBJECT

public:
    explicit SVTextView(QWidget *parent = nullptr);

    // The observation of the script editor's focus; it ends with the view.
    ObserverRegistration obs;
    std::function<void()> mainAction; // none at start

    void hideCaretIfEditorViewBecomesFirstResponder();

protected:
    void textDidEndEditing() override;
};
