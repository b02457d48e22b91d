#include "Model/Sociogram.h"

#include "Model/DocumentModel.h"

static void describeSociogram(EntityBuilder &entity)
{
    entity.attribute("name", AttributeType::String);
    entity.attribute("details", AttributeType::String);
    entity.attribute("backgroundColor", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("grid", AttributeType::Boolean).required().defaultValue(false);
    entity.toOne("startScene", "Scene", "firstInSociogram");
    entity.toOne("endScene", "Scene", "endInSociogram");
    entity.toMany("sociogramNodes", "SociogramNode", "sociogram");
    entity.toMany("sociogramRelations", "SociogramRelation", "sociogram");
}
STORVANE_DEFINE_ENTITY(Sociogram, "Sociogram", describeSociogram)
STORVANE_REGISTER_ENTITY(documentModelName, Sociogram)
