/*
 * Describes a prop's web link for the object store: its address text and the prop holding it.
 */
#include "Model/PropsLink.h"

#include "Model/DocumentModel.h"

static void describePropsLink(EntityBuilder &entity)
{
    entity.attribute("url", AttributeType::String);
    entity.toOne("props", "Props", "propsLinks");
}
STORVANE_DEFINE_ENTITY(PropsLink, "PropsLink", describePropsLink)
STORVANE_REGISTER_ENTITY(documentModelName, PropsLink)
