#include "Model/Charakter.h"

#include "Model/DocumentModel.h"

static void describeCharakter(EntityBuilder &entity)
{
    entity.attribute("name", AttributeType::String);
    entity.attribute("actor", AttributeType::String);
    entity.attribute("details", AttributeType::String);
    entity.toMany("personas", "Persona", "charakter");
    entity.toMany("arcbeats", "ArcBeat", "charakter");
    entity.toMany("media", "CharakterMedia", "charakter");
    entity.toOne("attributes", "GenericTable", "charakterAttributes");
    entity.toOne("facts", "GenericTable", "charakterFacts");
    entity.toMany("props", "Props", "charakter");
    entity.toMany("cards", "Card", "charakter");
    entity.toMany("socioNodes", "SociogramNode", "charakter");
    entity.toMany("nonSpeakingInScene", "Scene", "nonSpeaking");
    entity.toMany("baseItem", "BaseItem", "bookCharacters");
    entity.toOne("highlightedInRevision", "Revision", "highlighted");
}
STORVANE_DEFINE_ENTITY(Charakter, "Charakter", describeCharakter)
STORVANE_REGISTER_ENTITY(documentModelName, Charakter)
