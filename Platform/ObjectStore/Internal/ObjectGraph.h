#pragma once

#include "Foundation/Result.h"
#include "ObjectStore/Internal/ChangeTracker.h"

#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class AttributeDescription;
class EntityDescription;
class ManagedObject;
class ObjectContext;
class ObjectModel;
class RelationshipDescription;
class UndoManager;

namespace ObjectStoreInternal {

// The objects of one context and every change to them. Each change keeps the inverse side of its
// relationship in step, registers its own inverse with the undo manager (so undo and redo run through
// the same code and restore both sides) and tells the change tracker.
class ObjectGraph
{
public:
    ObjectGraph(ObjectContext &context, const ObjectModel &model, std::function<void()> firstChangeOfPass);
    ~ObjectGraph();

    ChangeTracker &tracker() { return m_tracker; }
    void setUndoManager(UndoManager *undoManager) { m_undoManager = undoManager; }

    // A new object with its defaults, recorded as inserted.
    ManagedObject *insert(const EntityDescription &entity);
    void deleteObject(ManagedObject &object);

    // Changes to a deleted object, or links to one, are refused with a warning: it has no relationships
    // left to keep in step.
    void setAttribute(ManagedObject &object, const AttributeDescription &attribute, QVariant value);
    void setToOne(ManagedObject &object, const RelationshipDescription &relationship, ManagedObject *target);
    void addToMany(ManagedObject &owner, const RelationshipDescription &relationship, ManagedObject &member);
    void removeFromMany(ManagedObject &owner, const RelationshipDescription &relationship, ManagedObject &member);

    // Loading: objects made with the identity they have in the store, values and links set without
    // recording anything. A link that contradicts another (two objects claiming one partner of a
    // one-to-one pair) answers false.
    ManagedObject *materialize(const EntityDescription &entity, qint64 id);
    bool linkLoaded(ManagedObject &object, const RelationshipDescription &relationship, ManagedObject &target);
    void setNextId(qint64 id) { m_nextId = id; }

    // The first broken invariant found, if any: every link is matched by its inverse, set positions and
    // registry positions are right, and no live object links to a deleted one.
    Result<void, Failure> validate() const;

    // The live (not deleted) objects of a concrete entity.
    const std::vector<ManagedObject *> &liveObjects(const EntityDescription &entity) const;

private:
    ManagedObject *create(const EntityDescription &entity, qint64 id);
    void addToRegistry(ManagedObject &object);
    void removeFromRegistry(ManagedObject &object);
    void undelete(ManagedObject &object);
    void registerUndo(std::function<void()> action);
    bool refuseChangeOf(const ManagedObject &object, const char *what) const;
    void detachFromInverseSet(ManagedObject &object, const RelationshipDescription &relationship);
    void attachToInverseSet(ManagedObject &object, const RelationshipDescription &relationship);
    void addMutual(ManagedObject &owner, const RelationshipDescription &relationship, ManagedObject &member);
    void removeMutual(ManagedObject &owner, const RelationshipDescription &relationship, ManagedObject &member);

    ObjectContext &m_context;
    ChangeTracker m_tracker;
    UndoManager *m_undoManager = nullptr;
    std::vector<std::unique_ptr<ManagedObject>> m_objects;
    std::vector<std::vector<ManagedObject *>> m_live; // by entity index
    qint64 m_nextId = 1;
};

} // namespace ObjectStoreInternal
