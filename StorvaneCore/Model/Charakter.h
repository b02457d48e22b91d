#pragma once

#include "Model/Revisionable.h"

#include <QString>

class ArcBeat;
class BaseItem;
class Card;
class CharakterMedia;
class GenericTable;
class Persona;
class Props;
class Revision;
class Scene;
class SociogramNode;

// A character of the story. Name-based operations compare upper-cased forms of `name`.
class Charakter : public Revisionable
{
    STORVANE_ENTITY(Charakter, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, name, setName)
    STORVANE_ATTRIBUTE(QString, actor, setActor)
    STORVANE_ATTRIBUTE(QString, details, setDetails)
    STORVANE_TO_MANY(Persona, personas, addToPersonas, removeFromPersonas)
    STORVANE_TO_MANY(ArcBeat, arcbeats, addToArcbeats, removeFromArcbeats)
    STORVANE_TO_MANY(CharakterMedia, media, addToMedia, removeFromMedia)
    STORVANE_TO_ONE(GenericTable, attributes, setAttributes)
    STORVANE_TO_ONE(GenericTable, facts, setFacts)
    STORVANE_TO_MANY(Props, props, addToProps, removeFromProps)
    STORVANE_TO_MANY(Card, cards, addToCards, removeFromCards)
    STORVANE_TO_MANY(SociogramNode, socioNodes, addToSocioNodes, removeFromSocioNodes)
    STORVANE_TO_MANY(Scene, nonSpeakingInScene, addToNonSpeakingInScene, removeFromNonSpeakingInScene)
    STORVANE_TO_MANY(BaseItem, baseItem, addToBaseItem, removeFromBaseItem)
    STORVANE_TO_ONE(Revision, highlightedInRevision, setHighlightedInRevision)
};
