#pragma once

// What a jump into the Write pane needs of it once the pane is shown and the item selected: its active
// editor view scrolls the caret into view, centred. The Write pane implements it.
class WriterJumpTarget
{
public:
    virtual ~WriterJumpTarget() = default;
    virtual void centerCaretIfNotVisible() = 0;
};
