/*
 * Describes the stored form of an arrow: its texts, its color and its two ends. Source and target
 * use separate inverses, so a card can tell arrows leaving it from those arriving.
 */
#include "Model/CardRelation.h"

#include "Model/DocumentModel.h"

static void describeCardRelation(EntityBuilder &entity)
{
    entity.attribute("name", AttributeType::String);
    entity.attribute("details", AttributeType::String);
    entity.attribute("color", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.toOne("sourceCard", "Card", "firstInRelation");
    entity.toOne("targetCard", "Card", "secondInRelation");
    entity.toOne("ideaCollection", "IdeaCollection", "cardRelations");
}
STORVANE_DEFINE_ENTITY(CardRelation, "CardRelation", describeCardRelation)
STORVANE_REGISTER_ENTITY(documentModelName, CardRelation)
