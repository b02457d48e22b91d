/*
 * Registers a paragraph entity without attributes of its own and measures the room its first part
 * needs.
 */
#include "Model/Dialogue.h"

#include "Model/DocumentModel.h"
#include "Model/LayoutProxy.h"

static void describeDialogue(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(Dialogue, "Dialogue", describeDialogue)
STORVANE_REGISTER_ENTITY(documentModelName, Dialogue)

double Dialogue::heightOfFirstPart(const LayoutProxy &proxy) const
{
    const double first = BaseItem::heightOfFirstPart(proxy);
    // With one canvas nothing continues, so no marker is counted; otherwise a first part of 36 and
    // a marker of 12 give 69.
    if (proxy.canvasHeights().size() < 2)
        return first;
    return first + 21 + proxy.moreMarkerHeight();
}
