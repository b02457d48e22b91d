#pragma once

#include "Model/Revisionable.h"

#include <QString>

class GenericValue;

// A key of the key/value tables, shared by all tables of its category in a revision.
class GenericKey : public Revisionable
{
    STORVANE_ENTITY(GenericKey, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, category, setCategory)
    STORVANE_ATTRIBUTE(QString, name, setName)
    STORVANE_ATTRIBUTE(bool, userDefined, setUserDefined)
    STORVANE_TO_MANY(GenericValue, value, addToValue, removeFromValue)
};
