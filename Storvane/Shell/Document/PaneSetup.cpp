/*
 * Registers the four panes with the pane framework, with a static flag that makes every later call
 * return at once.
 */
#include "Shell/Document/PaneSetup.h"

#include "Panes/Analyze/AnalyzePane.h"
#include "Panes/CreativeCorner/CreativeCornerPane.h"
#include "Panes/Organize/OrganizerPane.h"
#include "Panes/Write/Writer.h"

void registerPanes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Writer::registerPane();
    OrganizerPane::registerPane();
    AnalyzePane::registerPane();
    CreativeCornerPane::registerPane();
}
