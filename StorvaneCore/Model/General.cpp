/*
 * Registers the general paragraph entity, which adds no attributes of its own.
 */
#include "Model/General.h"

#include "Model/DocumentModel.h"

static void describeGeneral(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(General, "General", describeGeneral)
STORVANE_REGISTER_ENTITY(documentModelName, General)
