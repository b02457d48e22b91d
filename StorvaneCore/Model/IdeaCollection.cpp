#include "Model/IdeaCollection.h"

#include "Model/DocumentModel.h"
#include "Model/Revision.h"

#include "Foundation/FatalError.h"
#include "ObjectStore/ObjectContext.h"

#include <algorithm>

qint64 IdeaCollection::maxOrder(const Revision &revision)
{
    if (!revision.context())
        fatalError(QStringLiteral("A revision outside any context has no boards"));
    TypedFetchRequest<IdeaCollection> request = fetchRequest();
    request.setPredicate(Predicate(QStringLiteral("revision == %@"), {&revision}));
    qint64 order = 0;
    for (const IdeaCollection *board : revision.context()->fetch(request))
        order = std::max(order, board->order());
    return order;
}

static void describeIdeaCollection(EntityBuilder &entity)
{
    entity.attribute("name", AttributeType::String);
    entity.attribute("details", AttributeType::String);
    entity.attribute("order", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("backgroundColor", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("grid", AttributeType::Boolean).required().defaultValue(false);
    entity.toMany("cards", "Card", "ideaCollection");
    entity.toMany("cardRelations", "CardRelation", "ideaCollection");
    entity.toMany("card2IdeaCollections", "Card2IdeaCollection", "ideaCollection");
}
STORVANE_DEFINE_ENTITY(IdeaCollection, "IdeaCollection", describeIdeaCollection)
STORVANE_REGISTER_ENTITY(documentModelName, IdeaCollection)
