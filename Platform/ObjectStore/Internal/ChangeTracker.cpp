/*
 * Keeps two lists of changed objects, one for the notification of the current pass and one for the
 * next save. Membership and the kind of change are flags in each object's own state, so noting a
 * change needs no search of the lists. Changes set flags through noteInPass(), takePassChanges()
 * turns them into a report and clears them, and saveCompleted() does the same for the save list.
 * Both lists hold plain pointers, so listed objects must stay alive until then.
 */
#include "ObjectStore/Internal/ChangeTracker.h"

#include "ObjectStore/Internal/ObjectAccess.h"
#include "ObjectStore/ObjectModel.h"

#include <algorithm>

namespace ObjectStoreInternal {

namespace {
// Touched is left out, as it outlasts the pass.
constexpr quint16 passFlags = PassInserted | PassUpdated | PassDeleted | PassListed | PassInsertedThenDeleted;
}

ChangeTracker::ChangeTracker(std::function<void()> firstChange)
    : m_firstChange(std::move(firstChange))
{
}

void ChangeTracker::noteInPass(ManagedObject &object)
{
    quint16 &state = ManagedObjectAccess::state(object);
    state |= Touched;
    if (state & PassListed)
        return;
    state |= PassListed;
    m_passObjects.push_back(&object);
    // Runs before the caller has set its own flag, so the callback should schedule the report, not
    // take it.
    if (m_passObjects.size() == 1 && m_firstChange)
        m_firstChange();
}

void ChangeTracker::inserted(ManagedObject &object)
{
    noteInPass(object);
    ManagedObjectAccess::state(object) |= PassInserted;
}

void ChangeTracker::deleted(ManagedObject &object)
{
    noteInPass(object);
    quint16 &state = ManagedObjectAccess::state(object);
    if (state & PassInserted) {
        state &= ~PassInserted;
        state |= PassInsertedThenDeleted;
    } else {
        state |= PassDeleted;
    }
}

void ChangeTracker::undeleted(ManagedObject &object)
{
    noteInPass(object);
    quint16 &state = ManagedObjectAccess::state(object);
    // The object was new in this pass, so it counts as inserted again.
    if (state & PassInsertedThenDeleted) {
        state &= ~PassInsertedThenDeleted;
        state |= PassInserted;
    } else if (state & PassDeleted) {
        state &= ~PassDeleted; // deleted and brought back within the pass: as if never deleted
    } else {
        // Its deletion belongs to an earlier pass, so its return is told as an insertion.
        state |= PassInserted;
    }
}

void ChangeTracker::noteChange(ManagedObject &object, const PropertyDescription &key)
{
    noteInPass(object);
    quint16 &state = ManagedObjectAccess::state(object);
    state |= PassUpdated;
    // An object inserted in this pass is told of as inserted, without keys: recording them would cost
    // every new object a small vector grown key by key, most of an insert's allocations.
    if (state & PassInserted)
        return;
    std::vector<const PropertyDescription *> &keys = m_passKeys[&object];
    if (std::find(keys.begin(), keys.end(), &key) == keys.end())
        keys.push_back(&key);
}

ObjectChangesPointer ChangeTracker::takePassChanges()
{
    auto changes = std::make_shared<ObjectChanges>();
    for (ManagedObject *object : m_passObjects) {
        quint16 &state = ManagedObjectAccess::state(*object);
        // The order decides: an object changed and then deleted is reported as deleted only.
        if (state & PassInserted) {
            changes->inserted.push_back(object);
        } else if (state & PassDeleted) {
            changes->deleted.push_back(object);
        } else if (state & PassUpdated) {
            changes->updated.push_back(object);
            QStringList names;
            if (const auto keys = m_passKeys.find(object); keys != m_passKeys.end()) {
                for (const PropertyDescription *key : keys->second)
                    names << key->name();
            }
            changes->changedKeys.insert(object, names);
        }
        // Without clearing PassListed, the object's next change would not be listed.
        state &= ~passFlags;
    }
    m_passObjects.clear();
    m_passKeys.clear();
    // An object deleted and brought back unchanged is listed but reported nowhere.
    if (changes->isEmpty())
        return nullptr;
    return changes;
}

void ChangeTracker::listForSave(ManagedObject &object)
{
    ManagedObjectAccess::state(object) |= SaveListed;
    m_saveList.push_back(&object);
}

void ChangeTracker::saveCompleted()
{
    for (ManagedObject *object : m_saveList) {
        quint16 &state = ManagedObjectAccess::state(*object);
        state &= ~(SaveListed | JoinsChanged);
        // A deleted object has no row after the save, so bringing it back later must not make it
        // count as stored.
        if (state & Deleted)
            state &= ~Persisted;
        else
            state |= Persisted;
    }
    m_saveList.clear();
}

} // namespace ObjectStoreInternal
