#include "Model/Card.h"

#include "Model/DocumentModel.h"

std::optional<CardKind> cardKindFromRawValue(qint64 rawValue)
{
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return CardKind(rawValue);
}

static void describeCard(EntityBuilder &entity)
{
    entity.attribute("kind", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("subKind", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("title", AttributeType::String);
    entity.attribute("label", AttributeType::String);
    entity.attribute("labels", AttributeType::String);
    entity.attribute("x", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("y", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("width", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("height", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("zPosition", AttributeType::Double).required().defaultValue(0.0);
    entity.attribute("order", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("size", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("color", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("titleColor", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("titleBackgroundColor", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("backgroundColor", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("textColor", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("showTitle", AttributeType::Boolean).required().defaultValue(false);
    entity.attribute("imagePath", AttributeType::String);
    entity.attribute("firstYear", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("lastYear", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.toOne("ideaCollection", "IdeaCollection", "cards");
    entity.toOne("cardContent", "CardContent", "cards");
    entity.toOne("charakter", "Charakter", "cards");
    entity.toOne("scene", "Scene", "cards");
    entity.toOne("props", "Props", "cards");
    entity.toMany("firstInRelation", "CardRelation", "sourceCard");
    entity.toMany("secondInRelation", "CardRelation", "targetCard");
    entity.toMany("card2IdeaCollections", "Card2IdeaCollection", "card");
}
STORVANE_DEFINE_ENTITY(Card, "Card", describeCard)
STORVANE_REGISTER_ENTITY(documentModelName, Card)
