/*
 * Registers authors with the document model, each with a name stored as a string.
 */
#include "Model/Author.h"

#include "Model/DocumentModel.h"

static void describeAuthor(EntityBuilder &entity)
{
    entity.attribute("name", AttributeType::String);
}
STORVANE_DEFINE_ENTITY(Author, "Author", describeAuthor)
STORVANE_REGISTER_ENTITY(documentModelName, Author)
