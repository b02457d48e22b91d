/*
 * Registers the entity with the document model, adding no attributes of its own.
 */
#include "Model/DramatisPersonae.h"

#include "Model/DocumentModel.h"

static void describeDramatisPersonae(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(DramatisPersonae, "DramatisPersonae", describeDramatisPersonae)
STORVANE_REGISTER_ENTITY(documentModelName, DramatisPersonae)
