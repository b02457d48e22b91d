#pragma once

#include "Model/Revisionable.h"

#include <QString>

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

    // The largest `order` among the boards of the revision, at least 0.
    static qint64 maxOrder(const Revision &revision);
};
