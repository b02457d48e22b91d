#pragma once

// What a window toolbar asks of its document: switch the main window to a pane after a click on a pane
// tab, and open a further window. The document is also a QObject: the toolbar stops calling it once it
// has gone.
class ToolbarDocument
{
public:
    virtual ~ToolbarDocument() = default;
    virtual void segControlClicked(int selected) = 0;
    virtual void secondaryWindow() = 0;
};
