/*
 * Describes a generic value to the document model: an optional string, with links to one key and
 * one table.
 */
#include "Model/GenericValue.h"

#include "Model/DocumentModel.h"

static void describeGenericValue(EntityBuilder &entity)
{
    entity.attribute("value", AttributeType::String);
    entity.toOne("key", "GenericKey", "value");
    entity.toOne("table", "GenericTable", "values");
}
STORVANE_DEFINE_ENTITY(GenericValue, "GenericValue", describeGenericValue)
STORVANE_REGISTER_ENTITY(documentModelName, GenericValue)
