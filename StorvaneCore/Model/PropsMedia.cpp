#include "Model/PropsMedia.h"

#include "Model/DocumentModel.h"

static void describePropsMedia(EntityBuilder &entity)
{
    entity.toOne("props", "Props", "media");
}
STORVANE_DEFINE_ENTITY(PropsMedia, "PropsMedia", describePropsMedia)
STORVANE_REGISTER_ENTITY(documentModelName, PropsMedia)
