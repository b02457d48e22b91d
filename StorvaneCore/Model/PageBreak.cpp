/*
 * Registers the PageBreak entity with the document model, without attributes of its own.
 */
#include "Model/PageBreak.h"

#include "Model/DocumentModel.h"

static void describePageBreak(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(PageBreak, "PageBreak", describePageBreak)
STORVANE_REGISTER_ENTITY(documentModelName, PageBreak)
