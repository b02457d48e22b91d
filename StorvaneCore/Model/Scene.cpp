#include "Model/Scene.h"

#include "Model/DocumentModel.h"

static void describeScene(EntityBuilder &entity)
{
    entity.attribute("locationArc", AttributeType::String);
    entity.attribute("showCastList", AttributeType::Boolean).required().defaultValue(false);
    entity.toOne("location", "Location", "scenes");
    entity.toMany("nonSpeaking", "Charakter", "nonSpeakingInScene");
    entity.toMany("arcbeats", "ArcBeat", "scene");
    entity.toMany("cards", "Card", "scene");
    entity.toMany("props", "PropsScenes", "scene");
    entity.toMany("firstInSociogram", "Sociogram", "startScene");
    entity.toOne("endInSociogram", "Sociogram", "endScene");
}
STORVANE_DEFINE_ENTITY(Scene, "Scene", describeScene)
STORVANE_REGISTER_ENTITY(documentModelName, Scene)
