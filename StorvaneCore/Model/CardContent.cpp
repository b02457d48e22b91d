#include "Model/CardContent.h"

#include "Model/DocumentModel.h"

static void describeCardContent(EntityBuilder &entity)
{
    entity.attribute("text", AttributeType::String);
    entity.toMany("cards", "Card", "cardContent");
}
STORVANE_DEFINE_ENTITY(CardContent, "CardContent", describeCardContent)
STORVANE_REGISTER_ENTITY(documentModelName, CardContent)
