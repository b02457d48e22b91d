#pragma once

#include "Model/Revisionable.h"

#include <QString>

class BaseItem;
class LocationMedia;
class Scene;

// A location of the story, in a tree. `kind`: 0 location, 1 sublocation, 2 state.
class Location : public Revisionable
{
    STORVANE_ENTITY(Location, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, name, setName)
    STORVANE_ATTRIBUTE(QString, details, setDetails)
    STORVANE_ATTRIBUTE(qint64, kind, setKind)
    STORVANE_ATTRIBUTE(bool, shootingLocation, setShootingLocation)
    STORVANE_ATTRIBUTE(bool, userCreated, setUserCreated)
    STORVANE_TO_ONE(Location, parent, setParent)
    STORVANE_TO_MANY(Location, locations, addToLocations, removeFromLocations)
    STORVANE_TO_MANY(Scene, scenes, addToScenes, removeFromScenes)
    STORVANE_TO_MANY(LocationMedia, media, addToMedia, removeFromMedia)
    STORVANE_TO_MANY(BaseItem, baseItem, addToBaseItem, removeFromBaseItem)
};
