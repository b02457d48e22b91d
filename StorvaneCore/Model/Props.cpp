#include "Model/Props.h"

#include "Model/DocumentModel.h"

static void describeProps(EntityBuilder &entity)
{
    entity.attribute("name", AttributeType::String);
    entity.attribute("details", AttributeType::String);
    entity.attribute("state", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("provided", AttributeType::Boolean).required().defaultValue(false);
    entity.toOne("charakter", "Charakter", "props");
    entity.toMany("media", "PropsMedia", "props");
    entity.toMany("propsLinks", "PropsLink", "props");
    entity.toMany("scenes", "PropsScenes", "props");
    entity.toMany("cards", "Card", "props");
    entity.toMany("baseItem", "BaseItem", "bookProps");
}
STORVANE_DEFINE_ENTITY(Props, "Props", describeProps)
STORVANE_REGISTER_ENTITY(documentModelName, Props)
