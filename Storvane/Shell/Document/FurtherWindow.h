#pragma once

#include "Shell/Document/Document.h"
#include "Kit/Window/SVWindow.h"
#include "Kit/Panes/PaneDescription.h"

#include <memory>

class PaneContainer;

// A further window of a document: the window owns its pane container; the document owns the window and
// the clone of the pane description it shows until the window closes. The editor controller belongs to
// the document's session.
struct Document::FurtherWindow
{
    std::unique_ptr<SVWindow> window;
    EditorController *controller = nullptr;
    std::unique_ptr<PaneDescription> description;
    PaneContainer *container = nullptr;
};
