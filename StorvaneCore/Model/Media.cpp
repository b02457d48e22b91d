#include "Model/Media.h"

#include "Model/DocumentModel.h"

static void describeMedia(EntityBuilder &entity)
{
    entity.attribute("path", AttributeType::String);
    entity.attribute("label", AttributeType::String);
    entity.attribute("order", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("x", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("y", AttributeType::Float).required().defaultValue(0.0f);
}
STORVANE_DEFINE_ENTITY(Media, "Media", describeMedia)
STORVANE_REGISTER_ENTITY(documentModelName, Media)
