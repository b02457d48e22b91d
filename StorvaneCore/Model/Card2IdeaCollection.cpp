/*
 * Describes a link entity with one card and one board, both ends using the inverse name
 * card2IdeaCollections, and registers it with the document model.
 */
#include "Model/Card2IdeaCollection.h"

#include "Model/DocumentModel.h"

static void describeCard2IdeaCollection(EntityBuilder &entity)
{
    entity.toOne("card", "Card", "card2IdeaCollections");
    entity.toOne("ideaCollection", "IdeaCollection", "card2IdeaCollections");
}
STORVANE_DEFINE_ENTITY(Card2IdeaCollection, "Card2IdeaCollection", describeCard2IdeaCollection)
STORVANE_REGISTER_ENTITY(documentModelName, Card2IdeaCollection)
