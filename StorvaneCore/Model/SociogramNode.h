#pragma once

#include "Model/Revisionable.h"

#include <QString>

class Charakter;
class Sociogram;
class SociogramRelation;

// A node of a sociogram: a character, or a free node with a label.
class SociogramNode : public Revisionable
{
    STORVANE_ENTITY(SociogramNode, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, label, setLabel)
    STORVANE_ATTRIBUTE(QString, text, setText)
    STORVANE_ATTRIBUTE(float, x, setX)
    STORVANE_ATTRIBUTE(float, y, setY)
    STORVANE_ATTRIBUTE(qint64, size, setSize)
    STORVANE_ATTRIBUTE(qint64, borderColor, setBorderColor)
    STORVANE_ATTRIBUTE(qint64, backgroundColor, setBackgroundColor)
    STORVANE_ATTRIBUTE(qint64, textColor, setTextColor)
    STORVANE_ATTRIBUTE(bool, freezed, setFreezed)
    STORVANE_TO_ONE(Charakter, charakter, setCharakter)
    STORVANE_TO_ONE(Sociogram, sociogram, setSociogram)
    STORVANE_TO_MANY(SociogramRelation, firstInRelation, addToFirstInRelation, removeFromFirstInRelation)
    STORVANE_TO_MANY(SociogramRelation, secondInRelation, addToSecondInRelation, removeFromSecondInRelation)
};
