#pragma once

#include "Model/Revisionable.h"

#include <QString>

#include <vector>

class GenericValue;
class Revision;

// A key of the key/value tables, shared by all tables of its category in a revision.
class GenericKey : public Revisionable
{
    STORVANE_ENTITY(GenericKey, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, category, setCategory)
    STORVANE_ATTRIBUTE(QString, name, setName)
    STORVANE_ATTRIBUTE(bool, userDefined, setUserDefined)
    STORVANE_TO_MANY(GenericValue, value, addToValue, removeFromValue)

    // The keys of the revision and category (a raw value) by the upper case of `localizedKey`, compared
    // by Unicode scalars; equal texts keep the fetch order.
    static std::vector<GenericKey *> keysFor(const Revision &revision, const QString &category);
    // The first key of the revision with exactly this name and category.
    static GenericKey *forString(const Revision &revision, const QString &name, const QString &category);
    // The text shown: a user key's name ("E8749" without one); a built-in key's name translated.
    virtual QString localizedKey() const;
    // Some value of the key's revision refers to the key.
    virtual bool used() const;
};
