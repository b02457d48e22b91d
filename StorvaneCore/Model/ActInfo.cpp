/*
 * Registers the act's heading line with the document model, its number stored as a string.
 */
#include "Model/ActInfo.h"

#include "Model/DocumentModel.h"

static void describeActInfo(EntityBuilder &entity)
{
    entity.attribute("number", AttributeType::String);
}
STORVANE_DEFINE_ENTITY(ActInfo, "ActInfo", describeActInfo)
STORVANE_REGISTER_ENTITY(documentModelName, ActInfo)
