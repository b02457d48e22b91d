#pragma once

#include "ObjectStore/Internal/ObjectAccess.h"
#include "ObjectStore/ObjectChanges.h"

#include <functional>
#include <unordered_map>
#include <vector>

class ManagedObject;
class PropertyDescription;

namespace ObjectStoreInternal {

// Collects what changed: per pass of the event loop for the objects-did-change notification, and since
// the last save for the store.
class ChangeTracker
{
public:
    // `firstChange` is called when the first change of a pass arrives (to schedule the notification).
    explicit ChangeTracker(std::function<void()> firstChange);

    void inserted(ManagedObject &object);
    void deleted(ManagedObject &object);
    void undeleted(ManagedObject &object);
    // Inline for an object inserted in this pass and changed since, as every new object of an import
    // is from its second value on: nothing is left to note for it but the flag.
    void changed(ManagedObject &object, const PropertyDescription &key)
    {
        quint16 &state = ManagedObjectAccess::state(object);
        constexpr quint16 notedInserted = Touched | PassListed | PassInserted;
        if ((state & notedInserted) == notedInserted) {
            state |= PassUpdated;
            return;
        }
        noteChange(object, key);
    }

    bool hasPassChanges() const { return !m_passObjects.empty(); }
    // The changes of the pass, which starts anew. Null when nothing is left to report.
    ObjectChangesPointer takePassChanges();

    // Objects whose rows (or many-to-many links, with `joins`) must be written by the next save. Inline
    // down to the flag test: every value of a new object passes here, and the object is listed already.
    void markForSave(ManagedObject &object, bool joins = false)
    {
        quint16 &state = ManagedObjectAccess::state(object);
        if (!(state & SaveListed))
            listForSave(object);
        if (joins)
            state |= JoinsChanged;
    }
    const std::vector<ManagedObject *> &saveList() const { return m_saveList; }
    // After a successful save: every listed object is as stored.
    void saveCompleted();

    // Every object changed since the graph last forgot the touches (ObjectGraph::forgetTouches) carries
    // the Touched flag: its values or links in memory may differ from its stored row, or an undo action
    // may still name it.

private:
    void listForSave(ManagedObject &object);
    void noteInPass(ManagedObject &object);
    void noteChange(ManagedObject &object, const PropertyDescription &key);

    std::function<void()> m_firstChange;
    std::vector<ManagedObject *> m_passObjects; // in order of first change
    // The changed keys of the objects of the pass that were not inserted in it (an import inserts
    // hundreds of thousands of objects and updates none); every object here is in m_passObjects.
    std::unordered_map<const ManagedObject *, std::vector<const PropertyDescription *>> m_passKeys;
    std::vector<ManagedObject *> m_saveList;
};

} // namespace ObjectStoreInternal
