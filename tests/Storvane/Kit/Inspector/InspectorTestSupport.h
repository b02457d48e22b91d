#pragma once

#include "Kit/Inspector/Aggregator.h"

#include "ObjectStore/ManagedObject.h"

#include <QVariant>

// The attribute `key` of a selected object of the store, read and written by key as the inspectors
// do; a null value is a missing one.
inline ObjGetter getterByKey(const QString &key)
{
    return [key](const SelectedObject &object) -> std::optional<QString> {
        const QVariant v = std::get<ManagedObject *>(object)->value(key);
        return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
    };
}

inline ObjSetter setterByKey(const QString &key)
{
    return [key](const SelectedObject &object, const std::optional<QString> &value) {
        std::get<ManagedObject *>(object)->setValue(value ? QVariant(*value) : QVariant(), key);
    };
}
