/*
 * Describes an abstract store entity with a creation date, a UUID-form id and a link to Revision,
 * whose inverse there is `revisionables`.
 */
#include "Model/Revisionable.h"

#include "Model/DocumentModel.h"

static void describeRevisionable(EntityBuilder &entity)
{
    entity.setAbstract();
    entity.attribute("createdAt", AttributeType::Date);
    entity.attribute("uniqueId", AttributeType::String).uuidForm();
    entity.toOne("revision", "Revision", "revisionables");
}
STORVANE_DEFINE_ENTITY(Revisionable, "Revisionable", describeRevisionable)
STORVANE_REGISTER_ENTITY(documentModelName, Revisionable)
