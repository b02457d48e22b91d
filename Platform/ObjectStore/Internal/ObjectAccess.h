#pragma once

#include "ObjectStore/ManagedObject.h"
#include "ObjectStore/ObjectModel.h"

#include <memory>

namespace ObjectStoreInternal {

// Flags of ManagedObject::m_state.
enum ObjectState : quint16 {
    Deleted = 1 << 0,
    Persisted = 1 << 1,     // the store holds a row for the object
    SaveListed = 1 << 2,    // in the change tracker's list of objects to save
    JoinsChanged = 1 << 3,  // its stored many-to-many links must be written again
    PassInserted = 1 << 4,  // inserted in the current pass (or brought back by undo)
    PassUpdated = 1 << 5,   // changed in the current pass
    PassDeleted = 1 << 6,   // deleted in the current pass
    PassListed = 1 << 7,    // present in the tracker's list of objects of this pass
    PassInsertedThenDeleted = 1 << 8,
    Fault = 1 << 9, // its stored values are not read yet
    Touched = 1 << 10, // changed since the last save, or by a step that undo or redo may take back
};

// One to-one link of an object, where its two halves lie: the target, and, when the inverse is
// to-many, the object's position in the target's inverse set (null for any other link). The positions
// follow the targets in the object's block, only for the links that have one: an item's tree links
// (siblings, first child, text) take 8 bytes each.
struct ToOneLink
{
    ManagedObject *&target;
    quint32 *position;

    void clear()
    {
        target = nullptr;
        if (position)
            *position = 0;
    }
};

// The store's own access to an object's storage.
struct ManagedObjectAccess
{
    static quint16 &state(ManagedObject &object) { return object.m_state; }
    static quint16 state(const ManagedObject &object) { return object.m_state; }
    static bool isDeleted(const ManagedObject &object) { return object.m_state & Deleted; }
    // The attribute's value as it lies in the object (a fault's is not read): a variant of the
    // attribute's type, invalid for nil.
    static QVariant value(const ManagedObject &object, int slot);
    // Sets the attribute's value in place, without tracking, undo or notification: the store's and
    // the graph's own writes. The value is of the attribute's type (normalizedAttributeValue), or
    // invalid for nil.
    static void setValue(ManagedObject &object, int slot, QVariant &&value);
    // Whether the object holds a rare part now (EntityBuilder::AttributeOptions::rarelySet).
    static bool hasRarePart(const ManagedObject &object);
    static ToOneLink toOne(ManagedObject &object, int slot)
    {
        const int position = object.m_entity->toOnePositionIndex(slot);
        return ToOneLink{object.toOneTargets()[slot], position < 0 ? nullptr : toOnePositions(object) + position};
    }
    static ManagedObject *toOneTarget(const ManagedObject &object, int slot) { return object.toOneTargets()[slot]; }
    // Where the positions of the object's to-one links lie: right after the targets
    // (EntityDescription::toOnePositionIndex).
    static quint32 *toOnePositions(ManagedObject &object);
    // The set of a to-many slot; null while it was never made.
    static ObjectSetStorage *toMany(ManagedObject &object, int slot) { return object.toManyStorage(slot); }
    static const ObjectSetStorage *toMany(const ManagedObject &object, int slot) { return object.toManyStorage(slot); }
    // Where the set of a to-many slot is kept, to make it there: a rarely set one's makes the object's
    // rare part first.
    static ObjectSetStorage *&toManyPlace(ManagedObject &object, int slot);
    static constexpr quint16 faultStateForCheck() { return ManagedObject::faultState; }
    static bool isFault(const ManagedObject &object) { return object.m_state & Fault; }
    static quint32 &unloaded(ManagedObject &object) { return object.m_unloaded; }
    static quint32 unloaded(const ManagedObject &object) { return object.m_unloaded; }
    static constexpr int unloadedBits = 32;
    static quint32 toOneBit(int slot) { return quint32(1) << slot; }
    static quint32 toManyBit(const ManagedObject &object, int slot);
    static quint32 &registryPosition(ManagedObject &object) { return object.m_registryPosition; }
    static void willTurnIntoFault(ManagedObject &object) { object.willTurnIntoFault(); }

    // A new object of the entity's class with its context, identity and storage, all in one block: the
    // object, then its to-one links, to-many sets and attribute values. The links that walks over a tree
    // read lie next to the object itself.
    static std::unique_ptr<ManagedObject> create(ObjectContext *context, const EntityDescription &entity, qint64 id);
};

static_assert(Fault == ManagedObjectAccess::faultStateForCheck());

inline quint32 *ManagedObjectAccess::toOnePositions(ManagedObject &object)
{
    return reinterpret_cast<quint32 *>(object.toOneTargets() + object.m_entity->toOneCount());
}

} // namespace ObjectStoreInternal
