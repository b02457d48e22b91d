#include "Shell/Document/PaneSetup.h"

#include "Panes/Write/Writer.h"

void registerPanes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Writer::registerPane();
}
