/*
 * Describes a prop's picture to the object store through its relationship to the prop, and gives
 * it an address-based description.
 */
#include "Model/PropsMedia.h"

#include "Model/DocumentModel.h"

QString PropsMedia::description() const
{
    return QStringLiteral("PropsMedia->") + QString::number(quintptr(this));
}

static void describePropsMedia(EntityBuilder &entity)
{
    entity.toOne("props", "Props", "media");
}
STORVANE_DEFINE_ENTITY(PropsMedia, "PropsMedia", describePropsMedia)
STORVANE_REGISTER_ENTITY(documentModelName, PropsMedia)
