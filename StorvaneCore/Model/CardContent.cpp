#include "Model/CardContent.h"

#include "Model/DocumentModel.h"
#include "Model/Card.h"

std::vector<Card *> CardContent::cardsAsArray() const
{
    return cards().toVector();
}

static void describeCardContent(EntityBuilder &entity)
{
    entity.attribute("text", AttributeType::String);
    entity.toMany("cards", "Card", "cardContent");
}
STORVANE_DEFINE_ENTITY(CardContent, "CardContent", describeCardContent)
STORVANE_REGISTER_ENTITY(documentModelName, CardContent)
