#pragma once

#include "Model/Revisionable.h"

#include <QString>

class Scene;
class SociogramNode;
class SociogramRelation;

// A graph of characters and their relations over a range of scenes.
class Sociogram : public Revisionable
{
    STORVANE_ENTITY(Sociogram, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, name, setName)
    STORVANE_ATTRIBUTE(QString, details, setDetails)
    STORVANE_ATTRIBUTE(qint64, backgroundColor, setBackgroundColor)
    STORVANE_ATTRIBUTE(bool, grid, setGrid)
    STORVANE_TO_ONE(Scene, startScene, setStartScene)
    STORVANE_TO_ONE(Scene, endScene, setEndScene)
    STORVANE_TO_MANY(SociogramNode, sociogramNodes, addToSociogramNodes, removeFromSociogramNodes)
    STORVANE_TO_MANY(SociogramRelation, sociogramRelations, addToSociogramRelations, removeFromSociogramRelations)
};
