#pragma once

#include "Model/Revisionable.h"

#include <QString>

class GenericKey;
class GenericTable;

// The value of one key in one table.
class GenericValue : public Revisionable
{
    STORVANE_ENTITY(GenericValue, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, value, setValue)
    STORVANE_TO_ONE(GenericKey, key, setKey)
    STORVANE_TO_ONE(GenericTable, table, setTable)
};
