#pragma once

#include "ObjectStore/ManagedObject.h"

#include <QString>

// A record kept by the object model for every document store; nothing creates or reads it.
class Author : public ManagedObject
{
    STORVANE_ENTITY(Author, ManagedObject)
public:
    STORVANE_ATTRIBUTE(QString, name, setName)
};
