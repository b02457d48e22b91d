/*
 * Registers the title line entity with one stored string attribute, its key.
 */
#include "Model/Title.h"

#include "Model/DocumentModel.h"

static void describeTitle(EntityBuilder &entity)
{
    entity.attribute("key", AttributeType::String);
}
STORVANE_DEFINE_ENTITY(Title, "Title", describeTitle)
STORVANE_REGISTER_ENTITY(documentModelName, Title)
