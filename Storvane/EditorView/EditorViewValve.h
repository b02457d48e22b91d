#pragma once

#include <QPointer>

class EditorView;

// The Write pane's holder of the editor view that last had a mouse-down. The objects that serve every
// editor of the pane (ruler, spelling menu, completion popovers, insertor, outline) keep the valve, not
// a view, so that they always reach the active one. Null once that view is gone. Main thread only.
class EditorViewValve
{
public:
    QPointer<EditorView> activeView;
};
