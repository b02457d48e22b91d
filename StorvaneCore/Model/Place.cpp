/*
 * Registers the Place entity with its one text attribute in the document model.
 */
#include "Model/Place.h"

#include "Model/DocumentModel.h"

static void describePlace(EntityBuilder &entity)
{
    entity.attribute("names", AttributeType::String);
}
STORVANE_DEFINE_ENTITY(Place, "Place", describePlace)
STORVANE_REGISTER_ENTITY(documentModelName, Place)
