#include "Model/PropsScenes.h"

#include "Model/DocumentModel.h"

static void describePropsScenes(EntityBuilder &entity)
{
    entity.toOne("props", "Props", "scenes");
    entity.toOne("scene", "Scene", "props");
}
STORVANE_DEFINE_ENTITY(PropsScenes, "PropsScenes", describePropsScenes)
STORVANE_REGISTER_ENTITY(documentModelName, PropsScenes)
