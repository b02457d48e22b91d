#include "Model/SociogramNode.h"

#include "Model/DocumentModel.h"

static void describeSociogramNode(EntityBuilder &entity)
{
    entity.attribute("label", AttributeType::String);
    entity.attribute("text", AttributeType::String);
    entity.attribute("x", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("y", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("size", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("borderColor", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("backgroundColor", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("textColor", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("freezed", AttributeType::Boolean).required().defaultValue(false);
    entity.toOne("charakter", "Charakter", "socioNodes");
    entity.toOne("sociogram", "Sociogram", "sociogramNodes");
    entity.toMany("firstInRelation", "SociogramRelation", "sourceNode");
    entity.toMany("secondInRelation", "SociogramRelation", "targetNode");
}
STORVANE_DEFINE_ENTITY(SociogramNode, "SociogramNode", describeSociogramNode)
STORVANE_REGISTER_ENTITY(documentModelName, SociogramNode)
