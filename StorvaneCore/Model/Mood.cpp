#include "Model/Mood.h"

#include "Model/DocumentModel.h"

static void describeMood(EntityBuilder &entity)
{
    entity.attribute("index", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("emoji", AttributeType::String);
    entity.attribute("text", AttributeType::String);
}
STORVANE_DEFINE_ENTITY(Mood, "Mood", describeMood)
STORVANE_REGISTER_ENTITY(documentModelName, Mood)
