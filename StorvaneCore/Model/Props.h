#pragma once

#include "Model/Revisionable.h"

#include <QString>

class BaseItem;
class Card;
class Charakter;
class PropsLink;
class PropsMedia;
class PropsScenes;

// A prop. `state`: 0 new, 1 old, 2 broken.
class Props : public Revisionable
{
    STORVANE_ENTITY(Props, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, name, setName)
    STORVANE_ATTRIBUTE(QString, details, setDetails)
    STORVANE_ATTRIBUTE(qint64, state, setState)
    STORVANE_ATTRIBUTE(bool, provided, setProvided)
    STORVANE_TO_ONE(Charakter, charakter, setCharakter)
    STORVANE_TO_MANY(PropsMedia, media, addToMedia, removeFromMedia)
    STORVANE_TO_MANY(PropsLink, propsLinks, addToPropsLinks, removeFromPropsLinks)
    STORVANE_TO_MANY(PropsScenes, scenes, addToScenes, removeFromScenes)
    STORVANE_TO_MANY(Card, cards, addToCards, removeFromCards)
    STORVANE_TO_MANY(BaseItem, baseItem, addToBaseItem, removeFromBaseItem)
};
