/*
 * Describes the record that joins a prop to a scene, each end the inverse of a to-many on the
 * other side, and lists a revision's records.
 */
#include "Model/PropsScenes.h"

#include "Model/DocumentModel.h"
#include "Model/Fetching.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"

std::vector<PropsScenes *> PropsScenes::find(const Revision &revision)
{
    return Fetching::allIn<PropsScenes>(revision);
}

static void describePropsScenes(EntityBuilder &entity)
{
    entity.toOne("props", "Props", "scenes");
    entity.toOne("scene", "Scene", "props");
}
STORVANE_DEFINE_ENTITY(PropsScenes, "PropsScenes", describePropsScenes)
STORVANE_REGISTER_ENTITY(documentModelName, PropsScenes)
