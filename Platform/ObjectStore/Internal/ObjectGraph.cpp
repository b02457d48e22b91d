/*
 * Keeps a context's objects in memory, with both halves of each relationship in step. A change
 * such as setAttribute(), setToOne() or deleteObject() goes one way: refuse it or read in what it
 * touches, write the storage, tell the change tracker, then register an undo step that calls the
 * opposite change. With a fault source set, objects can start as faults; fire() reads a row and
 * the load functions read the links that lie in other rows, writing them without tracking or undo.
 * Each object's unloaded bits say which of those links are still unread, and a set or link must be
 * read before it is changed.
 */
#include "ObjectStore/Internal/ObjectGraph.h"

#include "Foundation/FatalError.h"
#include "Foundation/UndoManager.h"
#include "ObjectStore/Internal/ObjectAccess.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/ObjectModel.h"

#include <QDebug>

namespace ObjectStoreInternal {

using Access = ManagedObjectAccess;

namespace {

// The object's to-many set in the slot, made on first use.
ObjectSetStorage &setFor(ManagedObject &object, int slot)
{
    // A reference to the pointer kept in the object, so that the assignment below stores the new
    // set there.
    ObjectSetStorage *&set = Access::toManyPlace(object, slot);
    if (!set)
        set = new ObjectSetStorage;
    return *set;
}

// The graph's lists keep each object at its registry position, so that it leaves in constant time: the
// last object takes its place.
void list(std::vector<ManagedObject *> &objects, ManagedObject &object)
{
    // The size before the append is the index the object gets: in a list of three it lands at 3.
    Access::registryPosition(object) = quint32(objects.size());
    objects.push_back(&object);
}

// With [A, B, C, D], taking out B puts D at 1 and shortens the list to [A, D, C]. When the object
// is itself the last one, the two writes change nothing and it is simply popped. The lists
// therefore do not keep the order of insertion.
void unlist(std::vector<ManagedObject *> &objects, ManagedObject &object)
{
    const quint32 position = Access::registryPosition(object);
    Q_ASSERT(position < objects.size() && objects[position] == &object);
    ManagedObject *last = objects.back();
    objects[position] = last;
    Access::registryPosition(*last) = position;
    objects.pop_back();
}

} // namespace

// To-many bits follow the to-one bits in the same 32-bit mask: with three to-one relationships,
// to-many slot 2 has bit 5. setFaultSource() stops at an entity whose relationships would not fit.
quint32 ManagedObjectAccess::toManyBit(const ManagedObject &object, int slot)
{
    return quint32(1) << (object.entity().toOneCount() + slot);
}

// One list and one counter per entity of the model, both indexed by the entity's index(). They are
// sized here once, so the model must have its entities by now.
ObjectGraph::ObjectGraph(ObjectContext &context, const ObjectModel &model, std::function<void()> firstChangeOfPass)
    : m_context(context)
    , m_tracker(std::move(firstChangeOfPass))
    , m_live(model.entities().size())
    , m_comingsAndGoings(model.entities().size())
{
}

// The graph owns its objects: create() gives up its unique_ptr to the registry, and deleteObject()
// only moves an object to another list. Undo steps hold plain references to objects, so these must
// not be freed earlier.
ObjectGraph::~ObjectGraph()
{
    forEachObject([](ManagedObject *object) { delete object; });
}

ManagedObject *ObjectGraph::create(const EntityDescription &entity, qint64 id)
{
    if (entity.isAbstract())
        fatalError(QStringLiteral("Entity \"%1\" is abstract and has no objects of its own").arg(entity.name()));
    // The unique_ptr holds the object until the registry has it, so that a failed growth of the
    // list does not leak it.
    std::unique_ptr<ManagedObject> object = Access::create(&m_context, entity, id);
    addToRegistry(*object);
    return object.release();
}

// turnIntoFaults() refuses touched objects, so clearing the flag lets objects without other
// unsaved state become faults again.
void ObjectGraph::forgetTouches()
{
    forEachObject([](ManagedObject *object) { Access::state(*object) &= ~Touched; });
}

// The caller gets the graph's own list, not a copy. Inserting and deleting change it, and so can
// reading a relationship, since objectFor() makes objects for the links it finds; copy it before a
// loop that does any of these.
const std::vector<ManagedObject *> &ObjectGraph::liveObjects(const EntityDescription &entity) const
{
    return m_live[std::size_t(entity.index())];
}

void ObjectGraph::addToRegistry(ManagedObject &object)
{
    const std::size_t entity = std::size_t(object.entity().index());
    list(m_live[entity], object);
    // Counts arrivals and departures alike, so the number differs after one object leaves and
    // another comes, though the list has the same length as before.
    ++m_comingsAndGoings[entity];
}

void ObjectGraph::removeFromRegistry(ManagedObject &object)
{
    const std::size_t entity = std::size_t(object.entity().index());
    unlist(m_live[entity], object);
    ++m_comingsAndGoings[entity];
}

// Does nothing without an undo manager. The actions call the ordinary changes, which register
// their own opposite when they run. They capture objects and descriptions by reference, so both
// must outlive the records.
template<class Action>
void ObjectGraph::registerUndo(Action &&action)
{
    if (m_undoManager)
        m_undoManager->registerUndo(&m_context, std::function<void()>(std::forward<Action>(action)));
}

// Makes an object for a stored row without the Fault flag, so fire() will not read its row; its
// values must be filled in by other means. It is not entered in m_byId here: setFaultSource()
// enters the objects that are live when it is called.
ManagedObject *ObjectGraph::materialize(const EntityDescription &entity, qint64 id)
{
    ManagedObject *object = create(entity, id);
    Access::state(*object) |= Persisted;
    // Keeps the next identity above the stored ones: id 41 moves it to 42, while a later id 7
    // leaves it there.
    if (id >= m_nextId)
        m_nextId = id + 1;
    return object;
}

ManagedObject *ObjectGraph::insert(const EntityDescription &entity)
{
    ManagedObject *object = create(entity, m_nextId++);
    // resolve() and objectFor() look here before they turn to the store, which has no row for a
    // new object yet.
    if (m_source)
        m_byId.insert(object->objectId(), object);
    // The values start nil: only an attribute with a default is set (an import inserts hundreds of
    // thousands of objects, most of whose attributes have none).
    for (const AttributeDescription *attribute : entity.defaultedAttributes())
        Access::setValue(*object, attribute->slot(), QVariant(attribute->defaultValue()));
    // The defaults were written straight into the slots, so an insertion gives the tracker one
    // event and undo one step, however many attributes have a default.
    m_tracker.inserted(*object);
    m_tracker.markForSave(*object);
    registerUndo([this, object] { deleteObject(*object); });
    return object;
}

// Cuts the object's links one by one through the ordinary changes, then moves it to the deleted
// list. The links get undo steps of their own, and the object's comes last: undone newest first,
// the object is alive again before its links are put back.
void ObjectGraph::deleteObject(ManagedObject &object)
{
    if (Access::isDeleted(object))
        return;
    // Everything is read before anything is cut. A link still unread would otherwise be missed by
    // the loop below, and its other end would go on naming a deleted object.
    if (m_source) {
        fire(object);
        for (const RelationshipDescription *relationship : object.entity().relationships())
            loadRelationship(object, *relationship);
    }
    for (const RelationshipDescription *relationship : object.entity().relationships()) {
        if (!relationship->isToMany()) {
            if (Access::toOneTarget(object, relationship->slot()))
                setToOne(object, *relationship, nullptr);
            continue;
        }
        const ObjectSetStorage *members = Access::toMany(object, relationship->slot());
        if (!members || members->size() == 0)
            continue;
        // removeFromMany() takes members out of these very buckets, so the loop needs a list that
        // does not change under it.
        std::vector<ManagedObject *> copy;
        for (const auto &bucket : members->buckets())
            copy.insert(copy.end(), bucket.members.begin(), bucket.members.end());
        for (ManagedObject *member : copy)
            removeFromMany(object, *relationship, *member);
    }
    // Marked only now, because changes of a deleted object are ignored and the links above could
    // not have been cut.
    Access::state(object) |= Deleted;
    // Both lists use the same registry position field, so the object must leave one before it
    // enters the other.
    removeFromRegistry(object);
    list(m_deleted, object);
    m_tracker.deleted(object);
    m_tracker.markForSave(object);
    registerUndo([this, &object] { undelete(object); });
}

// Brings back the same object with the attribute values it had. It returns without links, as
// deleteObject() cut them; the undo steps of those cuts restore them afterwards.
void ObjectGraph::undelete(ManagedObject &object)
{
    if (!Access::isDeleted(object))
        return;
    Access::state(object) &= ~Deleted;
    unlist(m_deleted, object);
    addToRegistry(object);
    m_tracker.undeleted(object);
    m_tracker.markForSave(object);
    registerUndo([this, &object] { deleteObject(object); });
}

void ObjectGraph::warnOfIgnoredChange(const ManagedObject &object, const char *what)
{
    qWarning() << "ObjectContext: ignored a change of" << what << "of a deleted" << object.entityName();
}

void ObjectGraph::setAttribute(ManagedObject &object, const AttributeDescription &attribute, QVariant &&value)
{
    if (refuseChangeOf(object, "an attribute"))
        return;
    // The old value is needed both for the comparison and for undo, and a fault does not have it
    // yet. Firing later would also overwrite the new value with the stored one.
    fire(object);
    QVariant old = Access::value(object, attribute.slot());
    // Nil and a value differ even where the value is zero or empty: nil to 0 is a change, nil to
    // nil is not. The values themselves are compared only when both are set.
    const bool slotSet = old.isValid();
    if (slotSet == value.isValid() && (!slotSet || old == value))
        return;
    Access::setValue(object, attribute.slot(), std::move(value));
    // registerUndo() checks the manager too; checking here first saves building the closure when
    // nobody will keep it. The closure hands over a copy of the old value, as setAttribute()
    // consumes what it is given.
    if (m_undoManager)
        registerUndo([this, &object, &attribute, old = std::move(old)] { setAttribute(object, attribute, QVariant(old)); });
    m_tracker.changed(object, attribute);
    m_tracker.markForSave(object);
}

// Takes the object out of its target's set and then clears its link. The link must have a target,
// and that target's set must have been read, since otherwise the position means nothing.
void ObjectGraph::detachFromInverseSet(ManagedObject &object, const RelationshipDescription &relationship)
{
    ToOneLink link = Access::toOne(object, relationship.slot());
    ManagedObject *owner = link.target;
    ObjectSetStorage *set = Access::toMany(*owner, relationship.inverse().slot());
    Q_ASSERT(set);
    // A member moved into the gap must learn its new position. If C fills the place of A at 0, C's
    // link gets position 0. The position counts within the members of the object's own entity, not
    // the whole set.
    if (ManagedObject *moved = set->removeAt(object.entity(), *link.position))
        *Access::toOne(*moved, relationship.slot()).position = *link.position;
    link.clear();
}

// The link's target must be set already. The position that append() returns is kept in the link,
// which is what lets detachFromInverseSet() remove the object without a search.
void ObjectGraph::attachToInverseSet(ManagedObject &object, const RelationshipDescription &relationship)
{
    ToOneLink link = Access::toOne(object, relationship.slot());
    *link.position = setFor(*link.target, relationship.inverse().slot()).append(&object);
}

// All changes of relationships with a to-one half end up here, also those made from the to-many
// side. Both halves are written together; a null target unlinks. Setting the present target again
// does nothing and leaves no undo step.
void ObjectGraph::setToOne(ManagedObject &object, const RelationshipDescription &relationship, ManagedObject *target)
{
    if (refuseChangeOf(object, "a relationship") || (target && refuseChangeOf(*target, "a relationship")))
        return;
    if (target && !target->entity().isKindOf(relationship.destination()))
        fatalError(QStringLiteral("%1.%2 cannot hold a %3")
                       .arg(relationship.entity().name(), relationship.name(), target->entityName()));
    const RelationshipDescription &inverse = relationship.inverse();
    // Reads the object's link and then the opposite half of the old and the new target. Detaching
    // needs the object's position in the old target's set, which it has only once that set is
    // read. Reading a set after the change would append stored members to one that already holds
    // newer ones.
    if (m_source) {
        loadToOne(object, relationship.slot());
        ManagedObject *current = Access::toOneTarget(object, relationship.slot());
        // Nothing will change when both are the same object, so its side need not be read.
        for (ManagedObject *side : {current, target}) {
            if (!side || (side == current && side == target))
                continue;
            if (inverse.isToMany())
                loadToMany(*side, inverse.slot());
            else
                loadToOne(*side, inverse.slot());
        }
    }
    // Read again rather than taken from `current`: where the store links two objects to one
    // partner, linkToOne() may just have cleared this link.
    ManagedObject *old = Access::toOneTarget(object, relationship.slot());
    if (old == target)
        return;
    if (inverse.isToMany()) {
        if (old) {
            detachFromInverseSet(object, relationship);
            m_tracker.changed(*old, inverse);
        }
        Access::toOne(object, relationship.slot()).target = target;
        if (target) {
            attachToInverseSet(object, relationship);
            m_tracker.changed(*target, inverse);
        }
        m_tracker.changed(object, relationship);
        // Only the object needs saving: the to-one half names the target in the object's own row,
        // and the target's set is found by asking which rows name it.
        m_tracker.markForSave(object);
        registerUndo([this, &object, &relationship, old] { setToOne(object, relationship, old); });
        return;
    }

    // One-to-one: the target's present partner lets go of it first (with its own undo record, so that
    // undo gives the target back to it after taking it from this object).
    if (target) {
        // Take A linked to X and B linked to Y, and set A to Y. B lets go of Y, X loses A, then A
        // and Y name each other. Undo first puts A back to X, which frees Y, and then gives Y back
        // to B.
        if (ManagedObject *partner = Access::toOneTarget(*target, inverse.slot()))
            setToOne(*partner, relationship, nullptr);
    }
    // The tracker hears of a change on both sides, but only the side that stores the link is
    // marked for saving.
    if (old) {
        Access::toOne(*old, inverse.slot()).target = nullptr;
        m_tracker.changed(*old, inverse);
        if (inverse.isStoredSide())
            m_tracker.markForSave(*old);
    }
    Access::toOne(object, relationship.slot()).target = target;
    m_tracker.changed(object, relationship);
    if (relationship.isStoredSide())
        m_tracker.markForSave(object);
    if (target) {
        Access::toOne(*target, inverse.slot()).target = &object;
        m_tracker.changed(*target, inverse);
        if (inverse.isStoredSide())
            m_tracker.markForSave(*target);
    }
    registerUndo([this, &object, &relationship, old] { setToOne(object, relationship, old); });
}

// Writes a many-to-many pair into both sets without checking for duplicates, so callers first make
// sure that the pair is not there. No positions are kept for such members, so removeMutual() has
// to find them by the object.
void ObjectGraph::addMutual(ManagedObject &owner, const RelationshipDescription &relationship, ManagedObject &member)
{
    setFor(owner, relationship.slot()).append(&member);
    setFor(member, relationship.inverse().slot()).append(&owner);
}

// Both sets must exist; removeFromMany() makes sure that the pair is there before it calls this.
void ObjectGraph::removeMutual(ManagedObject &owner, const RelationshipDescription &relationship,
                               ManagedObject &member)
{
    Access::toMany(owner, relationship.slot())->removeMember(&member);
    Access::toMany(member, relationship.inverse().slot())->removeMember(&owner);
}

void ObjectGraph::addToMany(ManagedObject &owner, const RelationshipDescription &relationship, ManagedObject &member)
{
    const RelationshipDescription &inverse = relationship.inverse();
    // The member has room for one owner only, so this is a change of its to-one link: it leaves
    // its former owner's set, and adding it where it already is does nothing.
    if (!inverse.isToMany()) {
        setToOne(member, inverse, &owner);
        return;
    }
    if (refuseChangeOf(owner, "a relationship") || refuseChangeOf(member, "a relationship"))
        return;
    if (!member.entity().isKindOf(relationship.destination()))
        fatalError(QStringLiteral("%1.%2 cannot hold a %3")
                       .arg(relationship.entity().name(), relationship.name(), member.entityName()));
    // Both sets are read before the pair is written. linkToMany() appends stored members without
    // looking for them in the set, so a set filled first and read later could hold a member twice.
    if (m_source) {
        fire(owner);
        fire(member);
        loadToMany(owner, relationship.slot());
        loadToMany(member, inverse.slot());
    }
    const ObjectSetStorage *set = Access::toMany(owner, relationship.slot());
    if (set && set->containsMember(&member))
        return;
    addMutual(owner, relationship, member);
    m_tracker.changed(owner, relationship);
    m_tracker.changed(member, inverse);
    // One of the two objects is enough for saving the pair: the one on the stored side of the
    // relationship.
    m_tracker.markForSave(relationship.isStoredSide() ? owner : member, true);
    registerUndo([this, &owner, &relationship, &member] { removeFromMany(owner, relationship, member); });
}

void ObjectGraph::removeFromMany(ManagedObject &owner, const RelationshipDescription &relationship,
                                 ManagedObject &member)
{
    const RelationshipDescription &inverse = relationship.inverse();
    if (!inverse.isToMany()) {
        if (m_source)
            loadToOne(member, inverse.slot());
        // A member that now belongs to another owner is left alone; only a link to this very owner
        // is cut.
        if (Access::toOneTarget(member, inverse.slot()) == &owner)
            setToOne(member, inverse, nullptr);
        return;
    }
    if (m_source) {
        fire(owner);
        fire(member);
        loadToMany(owner, relationship.slot());
        loadToMany(member, inverse.slot());
    }
    // Removing what is not a member changes nothing and leaves no undo step.
    const ObjectSetStorage *set = Access::toMany(owner, relationship.slot());
    if (!set || !set->containsMember(&member))
        return;
    removeMutual(owner, relationship, member);
    m_tracker.changed(owner, relationship);
    m_tracker.changed(member, inverse);
    m_tracker.markForSave(relationship.isStoredSide() ? owner : member, true);
    registerUndo([this, &owner, &relationship, &member] { addToMany(owner, relationship, member); });
}

// Joins two objects as the store has them, with no tracking, undo or check of kinds. False means
// that nothing was written: the pair is there already, or one end of a to-one link is taken. The
// first link stays in that case.
bool ObjectGraph::linkLoaded(ManagedObject &object, const RelationshipDescription &relationship, ManagedObject &target)
{
    const RelationshipDescription &inverse = relationship.inverse();
    if (relationship.isToMany()) {
        // Many-to-many: one stored row per pair.
        const ObjectSetStorage *set = Access::toMany(object, relationship.slot());
        if (set && set->containsMember(&target))
            return false;
        addMutual(object, relationship, target);
        return true;
    }
    if (Access::toOneTarget(object, relationship.slot()))
        return false;
    if (inverse.isToMany()) {
        Access::toOne(object, relationship.slot()).target = &target;
        attachToInverseSet(object, relationship);
        return true;
    }
    if (Access::toOneTarget(target, inverse.slot()))
        return false;
    Access::toOne(object, relationship.slot()).target = &target;
    Access::toOne(target, inverse.slot()).target = &object;
    return true;
}

// Turns reading on demand on, or off when given null. It must come before the first objectFor(),
// which needs the masks built here and finds known objects through m_byId.
void ObjectGraph::setFaultSource(FaultSource *source)
{
    m_source = source;
    m_faultMasks.clear();
    if (!source)
        return;
    for (const std::vector<ManagedObject *> &live : m_live)
        for (ManagedObject *object : live)
            m_byId.insert(object->objectId(), object);
    const ObjectModel &model = m_context.model();
    // The masks are appended in the model's order of entities and later looked up by index(), so
    // the two must agree.
    for (const EntityDescription *entity : model.entities()) {
        if (entity->toOneCount() + entity->toManyCount() > Access::unloadedBits)
            fatalError(QStringLiteral("Entity \"%1\" has more relationships than a store read on demand can track")
                           .arg(entity->name()));
        // The bits a new fault starts with: the links its own row does not give. With to-one slot
        // 0 stored here, slot 1 stored by the partner and one to-many, bits 1 and 2 are set, which
        // makes 6. A stored to-one link has no bit because fire() reads it with the row.
        quint32 mask = 0;
        for (const RelationshipDescription *relationship : entity->relationships()) {
            if (relationship->isToMany())
                mask |= quint32(1) << (entity->toOneCount() + relationship->slot());
            else if (!relationship->isStoredSide())
                mask |= quint32(1) << relationship->slot();
        }
        m_faultMasks.push_back(mask);
    }
}

// Each failure is logged, but only the first is kept, as later ones may merely follow from it. The
// load functions carry on with whatever they have read.
void ObjectGraph::noteLoadFailure(StoreError error)
{
    qWarning() << "ObjectContext:" << error.message();
    if (!m_loadFailure)
        m_loadFailure = std::move(error);
}

// Gives the one object in memory for an identity, made as a fault if there is none, without
// reading its row. Identities are shared by all entities, so a known object of another entity,
// even a related one, is reported as damage and null is returned.
ManagedObject *ObjectGraph::objectFor(const EntityDescription &entity, qint64 id)
{
    if (ManagedObject *known = m_byId.value(id)) {
        if (&known->entity() == &entity)
            return known;
        noteLoadFailure(StoreError{StoreError::Kind::Damaged,
                                   QStringLiteral("The document is damaged: two objects share the identity %1.").arg(id)});
        return nullptr;
    }
    // The new fault knows only its identity. Its values wait for fire(), and its mask says which
    // links must be asked for separately.
    ManagedObject *object = create(entity, id);
    Access::state(*object) |= Persisted | Fault;
    Access::unloaded(*object) = m_faultMasks[std::size_t(entity.index())];
    m_byId.insert(id, object);
    if (id >= m_nextId)
        m_nextId = id + 1;
    return object;
}

// Finds the object that a stored link names when only the relationship is known. The target may be
// of any kind of the destination entity, so the store is asked for its actual entity unless the
// object is in memory already. `from` serves only the error message.
ManagedObject *ObjectGraph::resolve(const RelationshipDescription &relationship, qint64 id, const ManagedObject &from)
{
    const auto where = [&] {
        return QStringLiteral("\"%1.%2\" of object %3")
            .arg(relationship.entity().name(), relationship.name())
            .arg(from.objectId());
    };
    if (ManagedObject *known = m_byId.value(id)) {
        if (known->entity().isKindOf(relationship.destination()))
            return known;
        noteLoadFailure(StoreError{StoreError::Kind::Damaged, QStringLiteral("The document is damaged: %1 names a %2.")
                                                                   .arg(where(), known->entityName())});
        return nullptr;
    }
    const EntityDescription *entity = m_source->entityOf(relationship.destination(), id);
    if (!entity) {
        noteLoadFailure(StoreError{StoreError::Kind::Damaged,
                                   QStringLiteral("The document is damaged: %1 names an object that does not exist.")
                                       .arg(where())});
        return nullptr;
    }
    return objectFor(*entity, id);
}

void ObjectGraph::fire(ManagedObject &object)
{
    if (!Access::isFault(object))
        return;
    // Cleared before the reading, so a nested call for the same object returns at once and a row
    // that failed is not tried again. What the row did not supply then stays nil or unlinked.
    Access::state(object) &= ~Fault;
    const EntityDescription &entity = object.entity();
    // These buffers are members, reused to spare an allocation per object. Nothing below may fire
    // another object while they are in use, as that would refill them; resolve() only makes
    // faults.
    std::vector<QVariant> &values = m_rowValues;
    std::vector<qint64> &links = m_rowLinks;
    values.assign(entity.attributes().size(), QVariant());
    links.assign(std::size_t(entity.toOneCount()), 0);
    if (std::optional<StoreError> error = m_source->readRow(object, values, links))
        noteLoadFailure(std::move(*error));
    for (const AttributeDescription *attribute : entity.attributes())
        Access::setValue(object, attribute->slot(), std::move(values[std::size_t(attribute->slot())]));
    for (const RelationshipDescription *relationship : entity.relationships()) {
        if (relationship->isToMany() || !relationship->isStoredSide())
            continue;
        ToOneLink link = Access::toOne(object, relationship->slot());
        // An identity of 0 means that the row links nothing.
        const qint64 id = links[std::size_t(relationship->slot())];
        if (link.target || id == 0)
            continue; // already known from the other side
        ManagedObject *target = resolve(*relationship, id, object);
        if (!target || Access::isDeleted(*target))
            continue;
        const RelationshipDescription &inverse = relationship->inverse();
        if (inverse.isToMany()) {
            // While the target's set is unread, the link has a target but no valid position;
            // linkToMany() fills that in when it reads the set.
            Access::toOne(object, relationship->slot()).target = target;
            // The target's set, once read, holds every object that names it.
            if (!(Access::unloaded(*target) & Access::toManyBit(*target, inverse.slot())))
                attachToInverseSet(object, *relationship);
            continue;
        }
        const quint32 bit = Access::toOneBit(inverse.slot());
        // The partner's half is already settled, so it must name this object. If it names another
        // or none, the failure is noted and this object's link stays empty.
        if (!(Access::unloaded(*target) & bit)) {
            if (Access::toOneTarget(*target, inverse.slot()) != &object)
                noteLoadFailure(StoreError{StoreError::Kind::Damaged,
                                           QStringLiteral("The document is damaged: \"%1.%2\" links two objects to one partner.")
                                               .arg(entity.name(), relationship->name())});
            else
                Access::toOne(object, relationship->slot()).target = target;
            continue;
        }
        // Both halves are known from this one row, so the partner's bit is cleared and loadToOne()
        // will not ask the store for it.
        Access::toOne(object, relationship->slot()).target = target;
        Access::toOne(*target, inverse.slot()).target = &object;
        Access::unloaded(*target) &= ~bit;
    }
}

// Makes a to-one link known, whichever side stores it. Firing is enough for a stored one, which
// has no bit; for the other side the store is asked which object names this one.
void ObjectGraph::loadToOne(ManagedObject &object, int slot)
{
    if (!m_source)
        return;
    fire(object);
    const quint32 bit = Access::toOneBit(slot);
    if (!(Access::unloaded(object) & bit))
        return;
    // Cleared before the query, so a failed read is not repeated; the link then stays as it is and
    // the failure is noted.
    Access::unloaded(object) &= ~bit;
    const RelationshipDescription &stored = object.entity().toOneRelationship(slot).inverse();
    std::vector<StoredIdentity> found;
    if (std::optional<StoreError> error = m_source->linkedTo(stored, object.objectId(), found))
        noteLoadFailure(std::move(*error));
    linkToOne(object, slot, found);
}

// Settles the unstored half of a one-to-one link from the rows that name the object. Memory wins
// over the store: a row only counts if the object it belongs to still agrees.
void ObjectGraph::linkToOne(ManagedObject &object, int slot, const std::vector<StoredIdentity> &found)
{
    const RelationshipDescription &stored = object.entity().toOneRelationship(slot).inverse();
    for (const StoredIdentity &identity : found) {
        ManagedObject *other = objectFor(*identity.entity, identity.id);
        // An object deleted since the last save still has its row, so the store can go on naming
        // it.
        if (!other || Access::isDeleted(*other))
            continue;
        // An unread object is given the link now, and fire() will keep it. For one already read
        // its link in memory decides: if B's row names A but B has since been set to C, A does not
        // get B.
        ToOneLink back = Access::toOne(*other, stored.slot());
        if (Access::isFault(*other) && !back.target)
            back.target = &object;
        if (back.target != &object)
            continue;
        ToOneLink link = Access::toOne(object, slot);
        // Two objects claim the same partner. The first one found keeps it and the other loses its
        // link, so that the halves still match.
        if (link.target && link.target != other) {
            noteLoadFailure(StoreError{StoreError::Kind::Damaged,
                                       QStringLiteral("The document is damaged: \"%1.%2\" links two objects to one partner.")
                                           .arg(stored.entity().name(), stored.name())});
            back.target = nullptr;
            continue;
        }
        link.target = other;
    }
}

// Reads which objects belong to the set, not their rows: members not yet in memory become faults.
// The object itself is not fired either.
void ObjectGraph::loadToMany(ManagedObject &object, int slot)
{
    if (!m_source)
        return;
    const quint32 bit = Access::toManyBit(object, slot);
    if (!(Access::unloaded(object) & bit))
        return;
    Access::unloaded(object) &= ~bit;
    const RelationshipDescription &relationship = object.entity().toManyRelationship(slot);
    const RelationshipDescription &inverse = relationship.inverse();
    std::vector<StoredIdentity> found;
    // Many-to-many pairs are asked for as partners; for one-to-many, the store looks for the rows
    // that name this object.
    std::optional<StoreError> error = inverse.isToMany() ? m_source->partnersOf(relationship, object.objectId(), found)
                                                         : m_source->linkedTo(inverse, object.objectId(), found);
    if (error)
        noteLoadFailure(std::move(*error));
    linkToMany(object, slot, found);
}

// Appends the stored members to a set that has just been marked as read. It does not look for
// duplicates, so the set must not hold these members yet.
void ObjectGraph::linkToMany(ManagedObject &object, int slot, const std::vector<StoredIdentity> &found)
{
    const RelationshipDescription &inverse = object.entity().toManyRelationship(slot).inverse();
    for (const StoredIdentity &identity : found) {
        ManagedObject *other = objectFor(*identity.entity, identity.id);
        if (!other || Access::isDeleted(*other))
            continue;
        if (!inverse.isToMany()) {
            // As in linkToOne(), an unread object takes the link and a read one must still agree.
            // Members fired while this set was unread have only their target so far, and get their
            // position here.
            ToOneLink link = Access::toOne(*other, inverse.slot());
            if (Access::isFault(*other) && !link.target)
                link.target = &object;
            if (link.target == &object)
                *link.position = setFor(object, slot).append(other);
            continue;
        }
        // If the partner's set has been read, it decides whether the pair still exists. If not,
        // the row is taken at its word, and the partner's own set is filled when it is read in
        // turn.
        if (!(Access::unloaded(*other) & Access::toManyBit(*other, inverse.slot()))) {
            const ObjectSetStorage *theirs = Access::toMany(*other, inverse.slot());
            if (!theirs || !theirs->containsMember(&object))
                continue;
        }
        setFor(object, slot).append(other);
    }
}

// Reads one relationship for many objects with a single query where the inverse is a stored to-one
// link. Any other relationship is read object by object. Null, deleted and unrelated objects in
// the list are skipped.
void ObjectGraph::loadForAll(const std::vector<ManagedObject *> &objects, const RelationshipDescription &relationship)
{
    if (!m_source)
        return;
    const RelationshipDescription &stored = relationship.inverse();
    const bool batched = !stored.isToMany() && stored.isStoredSide();
    const auto belongs = [&relationship](const ManagedObject *object) {
        return object && !Access::isDeleted(*object) && object->entity().isKindOf(relationship.entity());
    };
    if (!batched) {
        for (ManagedObject *object : objects)
            if (belongs(object))
                loadRelationship(*object, relationship);
        return;
    }
    // As loadToOne(): the objects are read first, their own links may name the partner already. All of
    // them before any is marked loaded: reading one makes known the partners its stored links name, and
    // checks them against what is marked loaded.
    if (!relationship.isToMany()) {
        for (ManagedObject *object : objects)
            if (belongs(object))
                fire(*object);
    }
    std::vector<ManagedObject *> pending;
    std::vector<qint64> ids;
    for (ManagedObject *object : objects) {
        if (!belongs(object))
            continue;
        // Objects whose link is already read are left out. Clearing the bit also keeps an object
        // that is listed twice from being asked for and linked twice.
        const quint32 bit = relationship.isToMany() ? Access::toManyBit(*object, relationship.slot())
                                                    : Access::toOneBit(relationship.slot());
        if (!(Access::unloaded(*object) & bit))
            continue;
        Access::unloaded(*object) &= ~bit;
        pending.push_back(object);
        ids.push_back(object->objectId());
    }
    if (pending.empty())
        return;
    std::vector<FaultSource::LinkedObject> found;
    if (std::optional<StoreError> error = m_source->linkedToAny(stored, ids, found))
        noteLoadFailure(std::move(*error));
    // Sorts the answers by the object they name: rows naming 4, 7 and 4 again give two members to
    // 4 and one to 7. Identities are unique across entities, so the number alone will do as the
    // key.
    std::unordered_map<qint64, std::vector<StoredIdentity>> byTarget;
    for (const FaultSource::LinkedObject &linked : found)
        byTarget[linked.target].push_back(linked.object);
    // Objects that no row names go through the same linking with an empty list.
    const std::vector<StoredIdentity> none;
    for (ManagedObject *object : pending) {
        const auto at = byTarget.find(object->objectId());
        const std::vector<StoredIdentity> &mine = at == byTarget.end() ? none : at->second;
        if (relationship.isToMany())
            linkToMany(*object, relationship.slot(), mine);
        else
            linkToOne(*object, relationship.slot(), mine);
    }
}

// Drops the values and the links that can be read again, for all the objects or for none. False
// means that nothing was changed.
bool ObjectGraph::turnIntoFaults(const std::vector<ManagedObject *> &objects)
{
    if (!m_source)
        return false;
    // Each object is checked before the first is emptied. An object qualifies only if the store
    // holds its row and none of these flags says that memory has something newer, or that undo may
    // still need it.
    constexpr quint16 unsaved = Deleted | SaveListed | JoinsChanged | PassListed | Touched;
    for (const ManagedObject *object : objects) {
        const quint16 state = Access::state(*object);
        if ((state & unsaved) || !(state & Persisted))
            return false;
    }
    for (ManagedObject *object : objects) {
        if (Access::isFault(*object))
            continue;
        // Called while the object still has its values and links.
        Access::willTurnIntoFault(*object);
        const EntityDescription &entity = object->entity();
        for (const AttributeDescription *attribute : entity.attributes())
            Access::setValue(*object, attribute->slot(), QVariant());
        // Stored to-one links are left in place: the targets' sets still hold this object at its
        // position, and fire() keeps a link that is already there.
        for (const RelationshipDescription *relationship : entity.relationships()) {
            if (relationship->isToMany()) {
                // The members keep their links to the object (as stored); reading the set again finds
                // them. The storage stays, emptied, for views that may still look at it.
                if (ObjectSetStorage *set = Access::toMany(*object, relationship->slot()))
                    *set = ObjectSetStorage();
            } else if (!relationship->isStoredSide()) {
                // The partner goes on naming this object, so linkToOne() can match the two again
                // when the link is next read.
                Access::toOne(*object, relationship->slot()).clear();
            }
        }
        Access::state(*object) |= Fault;
        // Marks the emptied sets and links as unread again; without the bits they would pass for
        // read and empty.
        Access::unloaded(*object) = m_faultMasks[std::size_t(entity.index())];
    }
    return true;
}

void ObjectGraph::loadRelationship(ManagedObject &object, const RelationshipDescription &relationship)
{
    if (relationship.isToMany())
        loadToMany(object, relationship.slot());
    else
        loadToOne(object, relationship.slot());
}

// Checks the rules that the other methods rely on and returns the first breach found, or success.
// It reads nothing from the store, so unread halves are passed over rather than loaded.
Result<void, Failure> ObjectGraph::validate() const
{
    const auto name = [](const ManagedObject *o) { return QStringLiteral("%1#%2").arg(o->entityName()).arg(o->objectId()); };
    for (std::size_t e = 0; e < m_live.size(); ++e)
        for (std::size_t i = 0; i < m_live[e].size(); ++i) {
            ManagedObject *object = m_live[e][i];
            // The list, the registry position and the entity must all agree, as unlist()
            // overwrites whatever lies at the recorded position.
            if (Access::isDeleted(*object) || Access::registryPosition(*object) != i || std::size_t(object->entity().index()) != e)
                return Failure(QStringLiteral("%1 is misplaced among the live objects").arg(name(object)));
        }
    for (std::size_t i = 0; i < m_deleted.size(); ++i)
        if (!Access::isDeleted(*m_deleted[i]) || Access::registryPosition(*m_deleted[i]) != i)
            return Failure(QStringLiteral("%1 is misplaced among the deleted objects").arg(name(m_deleted[i])));
    std::vector<ManagedObject *> every;
    forEachObject([&every](ManagedObject *object) { every.push_back(object); });
    for (ManagedObject *owned : every) {
        ManagedObject &object = *owned;
        const bool deleted = Access::isDeleted(object);
        for (const RelationshipDescription *relationship : object.entity().relationships()) {
            const RelationshipDescription &inverse = relationship->inverse();
            // Named only when something is wrong: a healthy graph is checked often and at length.
            const auto where = [&] { return name(&object) + QLatin1Char('.') + relationship->name(); };
            if (!relationship->isToMany()) {
                const ToOneLink link = Access::toOne(object, relationship->slot());
                if (!link.target)
                    continue;
                // Deleting cuts the links first, so neither end of a link may be deleted.
                if (deleted || Access::isDeleted(*link.target))
                    return Failure(where() + QStringLiteral(" links a deleted object"));
                // An unread set cannot confirm a position yet. For a read one, the object must lie
                // exactly at its recorded position in the bucket of its own entity. In a
                // one-to-one link the partner must point back, unless its half is unread or would
                // only come with its own row.
                if (inverse.isToMany()) {
                    if (Access::unloaded(*link.target) & Access::toManyBit(*link.target, inverse.slot()))
                        continue;
                    const ObjectSetStorage *set = Access::toMany(*link.target, inverse.slot());
                    bool found = false;
                    if (set)
                        for (const auto &bucket : set->buckets())
                            if (bucket.entity == &object.entity())
                                found = *link.position < bucket.members.size() && bucket.members[*link.position] == &object;
                    if (!found)
                        return Failure(where() + QStringLiteral(" is missing from its inverse set at its position"));
                } else if (!(Access::unloaded(*link.target) & Access::toOneBit(inverse.slot()))
                           && !(Access::isFault(*link.target) && inverse.isStoredSide())
                           && Access::toOneTarget(*link.target, inverse.slot()) != &object) {
                    return Failure(where() + QStringLiteral(" is not matched by its inverse"));
                }
                continue;
            }
            const ObjectSetStorage *set = Access::toMany(object, relationship->slot());
            if (!set)
                continue;
            std::size_t counted = 0;
            for (const auto &bucket : set->buckets()) {
                counted += bucket.members.size();
                for (ManagedObject *member : bucket.members) {
                    if (&member->entity() != bucket.entity)
                        return Failure(where() + QStringLiteral(" keeps a member in the wrong bucket"));
                    if (deleted || Access::isDeleted(*member))
                        return Failure(where() + QStringLiteral(" holds a deleted object"));
                    // Only a many-to-many partner may have an unread set here, and it then counts
                    // as linked. With a to-one inverse the member must name this object; its
                    // position is checked when the member's own turn comes.
                    const bool unread = inverse.isToMany()
                        && (Access::unloaded(*member) & Access::toManyBit(*member, inverse.slot()));
                    const bool back = inverse.isToMany()
                        ? unread
                            || (Access::toMany(*member, inverse.slot())
                                && Access::toMany(*member, inverse.slot())->containsMember(&object))
                        : Access::toOneTarget(*member, inverse.slot()) == &object;
                    if (!back)
                        return Failure(where() + QStringLiteral(" holds %1, which does not link back").arg(name(member)));
                }
            }
            // The set gives its size separately from its buckets, so the two are compared.
            if (counted != set->size())
                return Failure(where() + QStringLiteral(" miscounts its members"));
        }
    }
    return {};
}

} // namespace ObjectStoreInternal
