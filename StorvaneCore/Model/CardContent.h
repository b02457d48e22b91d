#pragma once

#include "Model/Revisionable.h"

#include <QString>

#include <vector>

class Card;

// The formatted text of a card, as an RTF document held as a UTF-8 string; shared by clones.
class CardContent : public Revisionable
{
    STORVANE_ENTITY(CardContent, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, text, setText)
    STORVANE_TO_MANY(Card, cards, addToCards, removeFromCards)

    std::vector<Card *> cardsAsArray() const;
};
