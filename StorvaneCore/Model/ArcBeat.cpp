#include "Model/ArcBeat.h"

#include "Model/DocumentModel.h"

static void describeArcBeat(EntityBuilder &entity)
{
    entity.attribute("content", AttributeType::String);
    entity.toOne("charakter", "Charakter", "arcbeats");
    entity.toOne("scene", "Scene", "arcbeats");
}
STORVANE_DEFINE_ENTITY(ArcBeat, "ArcBeat", describeArcBeat)
STORVANE_REGISTER_ENTITY(documentModelName, ArcBeat)
