/*
 * Describes the stored attributes of a text's marks and registers the entity with the document
 * model.
 */
#include "Model/Deletion.h"

#include "Model/DocumentModel.h"

static void describeDeletion(EntityBuilder &entity)
{
    entity.attribute("isDeletion", AttributeType::Boolean).required().defaultValue(true);
    // With both defaults, a new mark is a deletion at offset 0, not a change flag.
    entity.attribute("position", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("revisionId", AttributeType::String);
    entity.toOne("parent", "Text", "deletions");
}
STORVANE_DEFINE_ENTITY(Deletion, "Deletion", describeDeletion)
STORVANE_REGISTER_ENTITY(documentModelName, Deletion)
