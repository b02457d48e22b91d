#pragma once

#include "Foundation/Result.h"
#include "ObjectStore/Internal/ChangeTracker.h"
#include "ObjectStore/Internal/ObjectAccess.h"
#include "ObjectStore/StoreError.h"

#include <QHash>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class AttributeDescription;
class EntityDescription;
class ManagedObject;
class ObjectContext;
class ObjectModel;
class RelationshipDescription;
class UndoManager;

namespace ObjectStoreInternal {

// An object as its store knows it: its concrete entity and identity.
struct StoredIdentity
{
    const EntityDescription *entity;
    qint64 id;
};

// A condition on stored rows: the column of an attribute or of a stored to-one link equals a value (an
// invalid QVariant: is empty; a link's value is the target's identity).
struct StoredTerm
{
    const AttributeDescription *attribute = nullptr;
    const RelationshipDescription *relationship = nullptr;
    QVariant value;
};

// What the store reads for a graph whose objects load on demand. It answers stored values and
// identities only; the graph makes the objects and links them.
class FaultSource
{
public:
    virtual ~FaultSource() = default;
    // The stored attribute values (by slot) and stored to-one links (target identities by slot, 0 for
    // none) of an object.
    virtual std::optional<StoreError> readRow(const ManagedObject &object, std::vector<QVariant> &values,
                                              std::vector<qint64> &links) = 0;
    // The objects whose stored to-one link names the identity.
    virtual std::optional<StoreError> linkedTo(const RelationshipDescription &storedToOne, qint64 id,
                                               std::vector<StoredIdentity> &found) = 0;
    // The same for many identities at once: each found object with the identity its link names
    // (target); the objects of one target come in the order linkedTo() answers them.
    struct LinkedObject
    {
        qint64 target;
        StoredIdentity object;
    };
    virtual std::optional<StoreError> linkedToAny(const RelationshipDescription &storedToOne,
                                                  const std::vector<qint64> &ids, std::vector<LinkedObject> &found) = 0;
    // The partners of the identity through a many-to-many relationship (either side).
    virtual std::optional<StoreError> partnersOf(const RelationshipDescription &relationship, qint64 id,
                                                 std::vector<StoredIdentity> &found) = 0;
    // The concrete entity of `kind` whose table holds the identity; null when none does.
    virtual const EntityDescription *entityOf(const EntityDescription &kind, qint64 id) = 0;
    // The identities of a concrete entity's stored rows that meet every term.
    virtual std::optional<StoreError> identities(const EntityDescription &entity, const std::vector<StoredTerm> &terms,
                                                 std::vector<qint64> &found) = 0;
    // The same, each with the stored value of one attribute of the entity, read from its column alone
    // (values[i] belongs to found[i]; nil where the value is damaged, which the first failure answered
    // then reports).
    virtual std::optional<StoreError> identitiesWithValues(const EntityDescription &entity,
                                                           const std::vector<StoredTerm> &terms,
                                                           const AttributeDescription &attribute,
                                                           std::vector<qint64> &found, std::vector<QVariant> &values) = 0;
};

// Every object of a graph read on demand, by identity. A run of consecutive identities, as the objects
// inserted since open have, lies in an array (8 bytes an object, where a hash took about 20: an
// import inserts hundreds of thousands); any other identity, as the store's objects have, in a hash.
class ObjectsById
{
public:
    ManagedObject *value(qint64 id) const
    {
        if (id >= m_runStart && id - m_runStart < qint64(m_run.size()))
            return m_run[std::size_t(id - m_runStart)];
        return m_others.value(id);
    }
    // The identity must not be known yet.
    void insert(qint64 id, ManagedObject *object)
    {
        if (m_run.empty())
            m_runStart = id;
        if (id == m_runStart + qint64(m_run.size()) && !m_others.contains(id))
            m_run.push_back(object);
        else
            m_others.insert(id, object);
    }

private:
    qint64 m_runStart = 0;
    std::vector<ManagedObject *> m_run;
    QHash<qint64, ManagedObject *> m_others;
};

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
    void setAttribute(ManagedObject &object, const AttributeDescription &attribute, QVariant &&value);
    void setToOne(ManagedObject &object, const RelationshipDescription &relationship, ManagedObject *target);
    void addToMany(ManagedObject &owner, const RelationshipDescription &relationship, ManagedObject &member);
    void removeFromMany(ManagedObject &owner, const RelationshipDescription &relationship, ManagedObject &member);

    // Loading: objects made with the identity they have in the store, values and links set without
    // recording anything. A link that contradicts another (two objects claiming one partner of a
    // one-to-one pair) answers false.
    ManagedObject *materialize(const EntityDescription &entity, qint64 id);
    bool linkLoaded(ManagedObject &object, const RelationshipDescription &relationship, ManagedObject &target);
    void setNextId(qint64 id) { m_nextId = id; }

    // Loading on demand. With a source, objects of the store come into the graph as faults (identity
    // and entity only) and are read when touched: fire() reads the row, loadToOne() and loadToMany()
    // make one relationship known (firing the object first for a to-one). Every change first loads what
    // it touches on both sides, so a relationship that is still unread has no changes in memory, and a
    // fault is never written.
    void setFaultSource(FaultSource *source);
    FaultSource *faultSource() const { return m_source; }
    void fire(ManagedObject &object);
    void loadToOne(ManagedObject &object, int slot);
    void loadToMany(ManagedObject &object, int slot);
    // Makes one relationship known for many objects with a few reads instead of one per object (for
    // a relationship whose other side holds the stored link; any other loads object by object). Ends
    // as loadToOne() or loadToMany() on each object would.
    void loadForAll(const std::vector<ManagedObject *> &objects, const RelationshipDescription &relationship);
    // Turns read objects back into faults (ObjectContext::turnIntoFaults says when it refuses). A stored
    // to-one link is kept (it is as stored, and keeps the target's set in step); to-many sets and the
    // unstored side of one-to-one links become unread again.
    bool turnIntoFaults(const std::vector<ManagedObject *> &objects);
    // The object of a stored identity of a concrete entity: the one in memory, or a new fault. Null when
    // the identity belongs to an object of another entity.
    ManagedObject *objectFor(const EntityDescription &entity, qint64 id);
    // The object of a stored identity when it is in memory (as a fault or read), else null.
    const ManagedObject *knownObject(qint64 id) const
    {
        return m_byId.value(id);
    }
    // The first store failure met while loading on demand (a damaged row or link): the object keeps what
    // could be read, and the failure stays until taken.
    const std::optional<StoreError> &loadFailure() const { return m_loadFailure; }
    std::optional<StoreError> takeLoadFailure() { return std::exchange(m_loadFailure, std::nullopt); }
    void noteLoadFailure(StoreError error);

    // The first broken invariant found, if any: every link is matched by its inverse, set positions and
    // registry positions are right, and no live object links to a deleted one.
    Result<void, Failure> validate() const;

    // Clears every object's Touched flag (ChangeTracker): all is as stored, and no undo action names
    // an object. A visit of every object: a list of the touched ones took 8 bytes of every object an
    // import makes, and this runs only after a save that leaves nothing to undo.
    void forgetTouches();

    // The live (not deleted) objects of a concrete entity.
    const std::vector<ManagedObject *> &liveObjects(const EntityDescription &entity) const;
    // How often an object of a concrete entity joined the live ones or left them; only grows.
    quint64 comingsAndGoings(const EntityDescription &entity) const
    {
        return m_comingsAndGoings[std::size_t(entity.index())];
    }

    // The graph's one copy of a value of a string attribute with few values
    // (EntityBuilder::AttributeOptions::fewValues), kept until the graph goes.
    const QString *sharedString(const QString &value) { return &*m_sharedStrings.insert(value).first; }

private:
    // Links an object whose relationship was just marked loaded to the objects the store found for it.
    void linkToOne(ManagedObject &object, int slot, const std::vector<StoredIdentity> &found);
    void linkToMany(ManagedObject &object, int slot, const std::vector<StoredIdentity> &found);
    ManagedObject *create(const EntityDescription &entity, qint64 id);
    void addToRegistry(ManagedObject &object);
    void removeFromRegistry(ManagedObject &object);
    // Every object the graph owns, live and deleted.
    template<class Action>
    void forEachObject(Action &&action) const
    {
        for (const std::vector<ManagedObject *> &live : m_live)
            for (ManagedObject *object : live)
                action(object);
        for (ManagedObject *object : m_deleted)
            action(object);
    }
    void undelete(ManagedObject &object);
    // Builds the undo closure only for an undo manager: most closures hold more than std::function keeps
    // in place, and an import (undo off) would pay an allocation for every attribute it sets.
    template<class Action>
    void registerUndo(Action &&action);
    // Whether the change is ignored, with a warning: the object is deleted. Inline, since every value and
    // link an import sets passes it.
    bool refuseChangeOf(const ManagedObject &object, const char *what) const
    {
        if (!ManagedObjectAccess::isDeleted(object))
            return false;
        warnOfIgnoredChange(object, what);
        return true;
    }
    static void warnOfIgnoredChange(const ManagedObject &object, const char *what);
    void detachFromInverseSet(ManagedObject &object, const RelationshipDescription &relationship);
    void attachToInverseSet(ManagedObject &object, const RelationshipDescription &relationship);
    void addMutual(ManagedObject &owner, const RelationshipDescription &relationship, ManagedObject &member);
    void removeMutual(ManagedObject &owner, const RelationshipDescription &relationship, ManagedObject &member);
    ManagedObject *resolve(const RelationshipDescription &relationship, qint64 id, const ManagedObject &from);
    void loadRelationship(ManagedObject &object, const RelationshipDescription &relationship);

    ObjectContext &m_context;
    // A node set: the address of a value stays as others come.
    std::unordered_set<QString> m_sharedStrings;
    ChangeTracker m_tracker;
    UndoManager *m_undoManager = nullptr;
    // Every object, owned by the graph until it goes: the live ones by entity index, each at its
    // registry position, and the deleted ones (kept for undo), each at its registry position there.
    std::vector<std::vector<ManagedObject *>> m_live;
    std::vector<quint64> m_comingsAndGoings; // by entity index
    std::vector<ManagedObject *> m_deleted;
    qint64 m_nextId = 1;
    FaultSource *m_source = nullptr;
    // Every object, when loading on demand.
    ObjectsById m_byId;
    std::vector<quint32> m_faultMasks;                  // by entity index: the relationships a fault lacks
    std::optional<StoreError> m_loadFailure;
    std::vector<QVariant> m_rowValues; // the row being read by fire(), kept for its capacity
    std::vector<qint64> m_rowLinks;
};

} // namespace ObjectStoreInternal
