#include "Model/GenericKey.h"

#include "Model/DocumentModel.h"

static void describeGenericKey(EntityBuilder &entity)
{
    entity.attribute("category", AttributeType::String);
    entity.attribute("name", AttributeType::String);
    entity.attribute("userDefined", AttributeType::Boolean).required().defaultValue(false);
    entity.toMany("value", "GenericValue", "key");
}
STORVANE_DEFINE_ENTITY(GenericKey, "GenericKey", describeGenericKey)
STORVANE_REGISTER_ENTITY(documentModelName, GenericKey)
