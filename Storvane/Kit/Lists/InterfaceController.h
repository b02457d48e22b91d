#pragma once

#include "Services/Bundle.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// A new Controller from the core bundle's interface `name`, whose builder makes one Controller without
// an owner. The builder is registered on the first call for the Controller class (a builder registered
// later under the name takes its place). None when the interface builds something other than a
// Controller; its objects are then deleted.
template<class Controller>
Controller *controllerFromInterface(const QString &name)
{
    static const bool registered = [&name] {
        cachedBundle().registerInterface(name, [](QObject *) { return QList<QObject *>{new Controller}; });
        return true;
    }();
    (void)registered;
    const std::optional<QList<QObject *>> objects = cachedBundle().loadInterface(name, nullptr);
    if (!objects || objects->isEmpty())
        return nullptr;
    auto *made = qobject_cast<Controller *>(objects->front());
    if (!made)
        qDeleteAll(*objects);
    return made;
}
