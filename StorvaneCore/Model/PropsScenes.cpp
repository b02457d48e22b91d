#include "Model/PropsScenes.h"

#include "Model/DocumentModel.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"

std::vector<PropsScenes *> PropsScenes::find(const Revision &revision)
{
    if (!revision.context())
        return {};
    TypedFetchRequest<PropsScenes> request = fetchRequest();
    request.setPredicate(Predicate(QStringLiteral("revision == %@"), {&revision}));
    return revision.context()->fetch(request);
}

static void describePropsScenes(EntityBuilder &entity)
{
    entity.toOne("props", "Props", "scenes");
    entity.toOne("scene", "Scene", "props");
}
STORVANE_DEFINE_ENTITY(PropsScenes, "PropsScenes", describePropsScenes)
STORVANE_REGISTER_ENTITY(documentModelName, PropsScenes)
