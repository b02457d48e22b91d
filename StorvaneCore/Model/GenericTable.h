#pragma once

#include "Model/Revisionable.h"

#include <QString>

#include <optional>
#include <vector>

class Charakter;
class GenericValue;

// The two categories of key/value tables; the raw value is what `category` attributes store.
enum class GenericCategory { attributes, facts };
QString rawValue(GenericCategory category);
// None for any text but "attributes" and "facts".
std::optional<GenericCategory> genericCategoryFromRawValue(const QString &rawValue);

// A key/value table of a character; `category` is a GenericCategory raw value.
class GenericTable : public Revisionable
{
    STORVANE_ENTITY(GenericTable, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, category, setCategory)
    STORVANE_ATTRIBUTE(qint64, name, setName)
    STORVANE_TO_MANY(GenericValue, values, addToValues, removeFromValues)
    STORVANE_TO_MANY(Charakter, charakterAttributes, addToCharakterAttributes, removeFromCharakterAttributes)
    STORVANE_TO_MANY(Charakter, charakterFacts, addToCharakterFacts, removeFromCharakterFacts)

    // The values oldest first (by `createdAt`; one without a date counts as oldest).
    virtual std::vector<GenericValue *> valuesAsArray() const;
    // Some value holds every word of the search string; values without text are skipped.
    virtual bool matches(const QString &searchString) const;
};
