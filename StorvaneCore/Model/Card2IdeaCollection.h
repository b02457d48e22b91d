#pragma once

#include "Model/Revisionable.h"

#include <QString>

class Card;
class IdeaCollection;

// A declared link between a card and a board; nothing creates, reads or deletes it.
class Card2IdeaCollection : public Revisionable
{
    STORVANE_ENTITY(Card2IdeaCollection, Revisionable)
public:
    STORVANE_TO_ONE(Card, card, setCard)
    STORVANE_TO_ONE(IdeaCollection, ideaCollection, setIdeaCollection)
};
