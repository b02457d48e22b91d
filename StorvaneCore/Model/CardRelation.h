/*
 * Declares the stored properties of a directed link. Its ends are told apart by role, and
 * description() answers a fixed text that does not depend on the relation's name.
 */
#pragma once

#include "Model/Revisionable.h"

#include <QString>

class Card;
class IdeaCollection;

// An arrow between two cards of one board.
class CardRelation : public Revisionable
{
    STORVANE_ENTITY(CardRelation, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, name, setName)
    STORVANE_ATTRIBUTE(QString, details, setDetails)
    STORVANE_ATTRIBUTE(qint64, color, setColor)
    STORVANE_TO_ONE(Card, sourceCard, setSourceCard)
    STORVANE_TO_ONE(Card, targetCard, setTargetCard)
    STORVANE_TO_ONE(IdeaCollection, ideaCollection, setIdeaCollection)

    QString description() const { return QStringLiteral("Card Relation"); }
};
