#pragma once

#include "ObjectStore/ManagedObject.h"

#include <QString>

// A record kept by the object model for every document store; nothing creates or reads it.
class Place : public ManagedObject
{
    STORVANE_ENTITY(Place, ManagedObject)
public:
    STORVANE_ATTRIBUTE(QString, names, setNames)
};
