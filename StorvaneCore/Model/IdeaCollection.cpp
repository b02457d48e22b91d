/*
 * Finds the boards of a revision, lists what lies on a board, and turns boards into texts for the
 * outline and for dragging. The board queries build on one another: all fetches, rootChildren
 * sorts that list, and first takes its front. A drag code made by dragCode is read back by
 * findForCode, which checks its form and leaves the lookup to find.
 */
#include "Model/IdeaCollection.h"

#include "Model/DocumentModel.h"
#include "Model/Fetching.h"
#include "Model/Revision.h"

#include "Foundation/FatalError.h"
#include "ObjectStore/ObjectContext.h"

#include "Model/Card.h"
#include "Model/CardRelation.h"
#include "Services/Localization.h"

#include <algorithm>

std::vector<IdeaCollection *> IdeaCollection::rootChildren(const Revision &revision)
{
    std::vector<IdeaCollection *> boards = all(revision);
    // Boards may share an order; the stable sort then keeps them in the sequence the fetch gave.
    std::stable_sort(boards.begin(), boards.end(),
                     [](const IdeaCollection *a, const IdeaCollection *b) { return a->order() < b->order(); });
    return boards;
}

QString IdeaCollection::descriptionForOutline() const
{
    const QString trimmed = name().trimmed();
    return trimmed.isEmpty() ? loc(LocalizedString::IDEA_COLLECTION_UNNAMED) : trimmed;
}

std::vector<Card *> IdeaCollection::cardsAsArray() const
{
    // The sort works on this local vector, so the sequence of the relation itself stays as it was.
    std::vector<Card *> list = cards().toVector();
    std::stable_sort(list.begin(), list.end(), [](const Card *a, const Card *b) { return a->before(*b); });
    return list;
}

std::vector<CardRelation *> IdeaCollection::relationAsArray() const
{
    return cardRelations().toVector();
}

IdeaCollection *IdeaCollection::first(const Revision &revision)
{
    const std::vector<IdeaCollection *> boards = rootChildren(revision);
    return boards.empty() ? nullptr : boards.front();
}

std::vector<IdeaCollection *> IdeaCollection::all(const Revision &revision)
{
    // Stops the program here, whereas find answers the same case with null.
    if (!revision.context())
        fatalError(QStringLiteral("A revision outside any context has no boards"));
    return Fetching::allIn<IdeaCollection>(revision);
}

qint64 IdeaCollection::maxOrder(const Revision &revision)
{
    // Starting at 0 sets the lower bound: orders 2 and 5 give 5, while no boards, or only negative
    // orders, give 0.
    qint64 order = 0;
    for (const IdeaCollection *board : all(revision))
        order = std::max(order, board->order());
    return order;
}

bool IdeaCollection::selectableState() const
{
    for (const Card *card : cardsAsArray())
        if (card->context() && !card->removedFromContext())
            return true;
    return false;
}

QString IdeaCollection::dragCode() const
{
    return dragPrefix() + QLatin1Char(' ') + uniqueId();
}

IdeaCollection *IdeaCollection::find(const QString &uniqueId, const Revision &revision)
{
    if (!revision.context())
        return nullptr;
    // The revision is part of the condition, so a board with this unique id in another revision
    // does not match.
    return Fetching::fetchFirst<IdeaCollection>(
        *revision.context(), QStringLiteral("revision == %@ and uniqueId == %@"), {&revision, uniqueId});
}

IdeaCollection *IdeaCollection::findForCode(const QString &forCode, const Revision &revision)
{
    // Empty parts are kept, so "IC" alone gives one part and "IC", two blanks and an id give
    // three; both are refused. The prefix must match in case too.
    const QStringList parts = forCode.split(QLatin1Char(' '));
    if (parts.size() != 2 || parts[0] != dragPrefix())
        return nullptr;
    return find(parts[1], revision);
}

QString IdeaCollection::description() const
{
    // Only a null name is replaced: with order 3, a null name gives "EE11993" and an empty one
    // just "3".
    return (name().isNull() ? QStringLiteral("EE1199") : name()) + QString::number(order());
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
