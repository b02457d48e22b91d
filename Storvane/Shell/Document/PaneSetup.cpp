#include "Shell/Document/PaneSetup.h"

#include "Components/IdeaCards/IdeaCardStripLayers.h"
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
    // The strips of the Organize pages draw their cards with the idea board's layers.
    CardStripLayers::install(&IdeaCardStripLayers::shared());
    Writer::registerPane();
    OrganizerPane::registerPane();
    AnalyzePane::registerPane();
    CreativeCornerPane::registerPane();
}
