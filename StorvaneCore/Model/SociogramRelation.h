#pragma once

#include "Model/Revisionable.h"

#include <QString>

class Sociogram;
class SociogramNode;

// A relation between two nodes of a sociogram; `mood` 0 to 8.
class SociogramRelation : public Revisionable
{
    STORVANE_ENTITY(SociogramRelation, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, name, setName)
    STORVANE_ATTRIBUTE(qint64, mood, setMood)
    STORVANE_ATTRIBUTE(float, k, setK)
    STORVANE_ATTRIBUTE(float, length, setLength)
    STORVANE_TO_ONE(Sociogram, sociogram, setSociogram)
    STORVANE_TO_ONE(SociogramNode, sourceNode, setSourceNode)
    STORVANE_TO_ONE(SociogramNode, targetNode, setTargetNode)
};
