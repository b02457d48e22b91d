#include "Model/IntExt.h"

#include "Model/DocumentModel.h"

static void describeIntExt(EntityBuilder &entity)
{
    entity.attribute("number", AttributeType::String);
    entity.attribute("color", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("showColor", AttributeType::Boolean).required().defaultValue(false);
    entity.attribute("label", AttributeType::String);
    entity.attribute("mark", AttributeType::String);
}
STORVANE_DEFINE_ENTITY(IntExt, "IntExt", describeIntExt)
STORVANE_REGISTER_ENTITY(documentModelName, IntExt)
