#pragma once

#include <QHash>
#include <QMetaType>
#include <QStringList>

#include <memory>
#include <vector>

class ManagedObject;

// What one objects-did-change (or did-save) notification reports. Each list holds an object once, in
// the order of its first change. An object inserted and deleted again before the notification appears
// in neither list; an updated object that was then deleted appears only as deleted; an inserted object
// is not also reported as updated. A deleted object that undo brings back is reported as inserted.
struct ObjectChanges
{
    std::vector<ManagedObject *> inserted;
    std::vector<ManagedObject *> updated;
    std::vector<ManagedObject *> deleted;
    // For every updated object: the names of the attributes and relationships that changed, each once,
    // in the order of their first change. Relationships count on both sides: linking an object to its
    // revision changes "revision" of the object and "revisionables" of the revision.
    QHash<const ManagedObject *, QStringList> changedKeys;

    bool isEmpty() const { return inserted.empty() && updated.empty() && deleted.empty(); }
    QStringList changedKeysOf(const ManagedObject *object) const { return changedKeys.value(object); }
};

using ObjectChangesPointer = std::shared_ptr<const ObjectChanges>;
Q_DECLARE_METATYPE(ObjectChangesPointer)
