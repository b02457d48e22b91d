/*
 * Registers the table of contents entity with a required kind that defaults to 0, and leaves
 * removal to the base class.
 */
#include "Model/Toc.h"

#include "Model/DocumentModel.h"

static void describeToc(EntityBuilder &entity)
{
    entity.attribute("kind", AttributeType::Integer64).required().defaultValue(qint64(0));
}
STORVANE_DEFINE_ENTITY(Toc, "Toc", describeToc)
STORVANE_REGISTER_ENTITY(documentModelName, Toc)

void Toc::destroy(const ItemSelection &selection)
{
    Q_UNUSED(selection)
    BaseItem::destroy();
}
