#pragma once

#include "Kit/Inspector/Aggregator.h"

#include <QString>

class ManagedObject;

// Readers and writers of an attribute of the selected object itself, by key, for the inspectors'
// aggregators. An absent text reads as the empty string and is written as the empty string; a flag
// reads as "1" or "0" and is written true only for "1". A selected object that is no managed object
// reads as nothing and is left alone.
namespace AttributeFields {

// The managed object selected, or null.
ManagedObject *objectOf(const SelectedObject &object);
// The aggregator's interesting field: the selected object itself.
InterestingField self(const QString &attribute);

ObjGetter text(const QString &attribute);
ObjSetter textWriter(const QString &attribute);
ObjGetter flag(const QString &attribute);
ObjSetter flagWriter(const QString &attribute);

} // namespace AttributeFields
