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

    // The stored text as RTF: RTF as it is, an empty text as the empty string, plain text (as drops
    // leave it) as the RTF of that text in the system font.
    static QString asRtf(const QString &text);
    // Turns plain text into RTF of the same text, so that formatting can be applied without losing it;
    // answers whether the text changed.
    bool makeRtf();
};
