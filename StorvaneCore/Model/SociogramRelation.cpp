#include "Model/SociogramRelation.h"

#include "Model/DocumentModel.h"

static void describeSociogramRelation(EntityBuilder &entity)
{
    entity.attribute("name", AttributeType::String);
    entity.attribute("mood", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("k", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("length", AttributeType::Float).required().defaultValue(0.0f);
    entity.toOne("sociogram", "Sociogram", "sociogramRelations");
    entity.toOne("sourceNode", "SociogramNode", "firstInRelation");
    entity.toOne("targetNode", "SociogramNode", "secondInRelation");
}
STORVANE_DEFINE_ENTITY(SociogramRelation, "SociogramRelation", describeSociogramRelation)
STORVANE_REGISTER_ENTITY(documentModelName, SociogramRelation)
