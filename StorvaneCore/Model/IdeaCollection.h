#pragma once

#include "Model/Revisionable.h"

#include <QString>

#include <vector>

class Card;
class Card2IdeaCollection;
class CardRelation;
class Revision;

// An idea board: cards and the arrows between them.
class IdeaCollection : public Revisionable
{
    STORVANE_ENTITY(IdeaCollection, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, name, setName)
    STORVANE_ATTRIBUTE(QString, details, setDetails)
    STORVANE_ATTRIBUTE(qint64, order, setOrder)
    STORVANE_ATTRIBUTE(qint64, backgroundColor, setBackgroundColor)
    STORVANE_ATTRIBUTE(bool, grid, setGrid)
    STORVANE_TO_MANY(Card, cards, addToCards, removeFromCards)
    STORVANE_TO_MANY(CardRelation, cardRelations, addToCardRelations, removeFromCardRelations)
    STORVANE_TO_MANY(Card2IdeaCollection, card2IdeaCollections, addToCard2IdeaCollections, removeFromCard2IdeaCollections)

    // The boards of the revision by `order` (stable). The revision must lie in a context, as for the
    // other board queries.
    static std::vector<IdeaCollection *> rootChildren(const Revision &revision);
    // The name trimmed, or the localized unnamed text when nothing is left.
    virtual QString descriptionForOutline() const;
    // The cards in list order (Card::before).
    virtual std::vector<Card *> cardsAsArray() const;
    virtual std::vector<CardRelation *> relationAsArray() const;
    // The board of the lowest `order`; none when the revision has no board.
    static IdeaCollection *first(const Revision &revision);
    // The boards of the revision, unsorted.
    static std::vector<IdeaCollection *> all(const Revision &revision);
    // The largest `order` among the boards of the revision, at least 0.
    static qint64 maxOrder(const Revision &revision);
    virtual QString iconName() const { return QStringLiteral("IdeaOutCollection"); }
    // Some card of the board is still alive in its context.
    virtual bool selectableState() const;

    static QString dragPrefix() { return QStringLiteral("IC"); }
    // "IC", a blank and the unique id.
    QString dragCode() const;
    static IdeaCollection *find(const QString &uniqueId, const Revision &revision);
    // The board named by a drag code; none for any other text.
    static IdeaCollection *findForCode(const QString &forCode, const Revision &revision);
    // The name ("EE1199" without one) directly followed by `order`.
    QString description() const;
};
