#pragma once

#include "Model/Revisionable.h"

#include <QString>

#include <optional>

class Card2IdeaCollection;
class CardContent;
class CardRelation;
class Charakter;
class IdeaCollection;
class Props;
class Scene;

// The kinds of idea cards, stored in Card::kind.
enum class CardKind : qint64 { vanilla = 0, title = 1, image = 2, timeline = 3 };
// None for any other number.
std::optional<CardKind> cardKindFromRawValue(qint64 rawValue);

// An idea card on a board. `kind` is a CardKind raw value.
class Card : public Revisionable
{
    STORVANE_ENTITY(Card, Revisionable)
public:
    STORVANE_ATTRIBUTE(qint64, kind, setKind)
    STORVANE_ATTRIBUTE(qint64, subKind, setSubKind)
    STORVANE_ATTRIBUTE(QString, title, setTitle)
    STORVANE_ATTRIBUTE(QString, label, setLabel)
    STORVANE_ATTRIBUTE(QString, labels, setLabels)
    STORVANE_ATTRIBUTE(float, x, setX)
    STORVANE_ATTRIBUTE(float, y, setY)
    STORVANE_ATTRIBUTE(float, width, setWidth)
    STORVANE_ATTRIBUTE(float, height, setHeight)
    STORVANE_ATTRIBUTE(double, zPosition, setZPosition)
    STORVANE_ATTRIBUTE(qint64, order, setOrder)
    STORVANE_ATTRIBUTE(qint64, size, setSize)
    STORVANE_ATTRIBUTE(qint64, color, setColor)
    STORVANE_ATTRIBUTE(qint64, titleColor, setTitleColor)
    STORVANE_ATTRIBUTE(qint64, titleBackgroundColor, setTitleBackgroundColor)
    STORVANE_ATTRIBUTE(qint64, backgroundColor, setBackgroundColor)
    STORVANE_ATTRIBUTE(qint64, textColor, setTextColor)
    STORVANE_ATTRIBUTE(bool, showTitle, setShowTitle)
    STORVANE_ATTRIBUTE(QString, imagePath, setImagePath)
    STORVANE_ATTRIBUTE(qint64, firstYear, setFirstYear)
    STORVANE_ATTRIBUTE(qint64, lastYear, setLastYear)
    STORVANE_TO_ONE(IdeaCollection, ideaCollection, setIdeaCollection)
    STORVANE_TO_ONE(CardContent, cardContent, setCardContent)
    STORVANE_TO_ONE(Charakter, charakter, setCharakter)
    STORVANE_TO_ONE(Scene, scene, setScene)
    STORVANE_TO_ONE(Props, props, setProps)
    STORVANE_TO_MANY(CardRelation, firstInRelation, addToFirstInRelation, removeFromFirstInRelation)
    STORVANE_TO_MANY(CardRelation, secondInRelation, addToSecondInRelation, removeFromSecondInRelation)
    STORVANE_TO_MANY(Card2IdeaCollection, card2IdeaCollections, addToCard2IdeaCollections, removeFromCard2IdeaCollections)
};
