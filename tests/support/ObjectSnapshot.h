#pragma once

#include <QStringList>

class ObjectContext;

// Every live object of the context as one canonical line each: entities by name, objects by identity,
// every attribute and relationship by key, related objects by identity. Two snapshots compare whole
// object graphs, so undo and redo can be checked against the state they must restore.
QStringList objectSnapshot(const ObjectContext &context);
