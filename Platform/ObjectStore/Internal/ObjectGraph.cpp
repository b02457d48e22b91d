#include "ObjectStore/Internal/ObjectGraph.h"

#include "Foundation/FatalError.h"
#include "Foundation/UndoManager.h"
#include "ObjectStore/Internal/ObjectAccess.h"
#include "ObjectStore/ObjectModel.h"

#include <QDebug>

namespace ObjectStoreInternal {

using Access = ManagedObjectAccess;

namespace {

// The object's to-many set in the slot, made on first use.
ObjectSetStorage &setFor(ManagedObject &object, int slot)
{
    ObjectSetStorage *&set = Access::toMany(object, slot);
    if (!set)
        set = new ObjectSetStorage;
    return *set;
}

} // namespace

ObjectGraph::ObjectGraph(ObjectContext &context, const ObjectModel &model, std::function<void()> firstChangeOfPass)
    : m_context(context)
    , m_tracker(std::move(firstChangeOfPass))
    , m_live(model.entities().size())
{
}

ObjectGraph::~ObjectGraph() = default;

ManagedObject *ObjectGraph::create(const EntityDescription &entity, qint64 id)
{
    if (entity.isAbstract())
        fatalError(QStringLiteral("Entity \"%1\" is abstract and has no objects of its own").arg(entity.name()));
    std::unique_ptr<ManagedObject> object(entity.declaration().create());
    Access::attach(*object, &m_context, entity, id);
    ManagedObject *raw = object.get();
    m_objects.push_back(std::move(object));
    addToRegistry(*raw);
    return raw;
}

const std::vector<ManagedObject *> &ObjectGraph::liveObjects(const EntityDescription &entity) const
{
    return m_live[std::size_t(entity.index())];
}

void ObjectGraph::addToRegistry(ManagedObject &object)
{
    std::vector<ManagedObject *> &live = m_live[std::size_t(object.entity().index())];
    Access::registryPosition(object) = quint32(live.size());
    live.push_back(&object);
}

void ObjectGraph::removeFromRegistry(ManagedObject &object)
{
    std::vector<ManagedObject *> &live = m_live[std::size_t(object.entity().index())];
    const quint32 position = Access::registryPosition(object);
    Q_ASSERT(position < live.size() && live[position] == &object);
    ManagedObject *last = live.back();
    live[position] = last;
    Access::registryPosition(*last) = position;
    live.pop_back();
}

ManagedObject *ObjectGraph::materialize(const EntityDescription &entity, qint64 id)
{
    ManagedObject *object = create(entity, id);
    Access::state(*object) |= Persisted;
    if (id >= m_nextId)
        m_nextId = id + 1;
    return object;
}

ManagedObject *ObjectGraph::insert(const EntityDescription &entity)
{
    ManagedObject *object = create(entity, m_nextId++);
    for (const AttributeDescription *attribute : entity.attributes())
        Access::value(*object, attribute->slot()) = attribute->defaultValue();
    m_tracker.inserted(*object);
    m_tracker.markForSave(*object);
    registerUndo([this, object] { deleteObject(*object); });
    return object;
}

void ObjectGraph::deleteObject(ManagedObject &object)
{
    if (Access::isDeleted(object))
        return;
    for (const RelationshipDescription *relationship : object.entity().relationships()) {
        if (!relationship->isToMany()) {
            if (Access::toOneTarget(object, relationship->slot()))
                setToOne(object, *relationship, nullptr);
            continue;
        }
        const ObjectSetStorage *members = Access::toMany(object, relationship->slot());
        if (!members || members->size() == 0)
            continue;
        std::vector<ManagedObject *> copy;
        for (const auto &bucket : members->buckets())
            copy.insert(copy.end(), bucket.members.begin(), bucket.members.end());
        for (ManagedObject *member : copy)
            removeFromMany(object, *relationship, *member);
    }
    Access::state(object) |= Deleted;
    removeFromRegistry(object);
    m_tracker.deleted(object);
    m_tracker.markForSave(object);
    registerUndo([this, &object] { undelete(object); });
}

void ObjectGraph::undelete(ManagedObject &object)
{
    if (!Access::isDeleted(object))
        return;
    Access::state(object) &= ~Deleted;
    addToRegistry(object);
    m_tracker.undeleted(object);
    m_tracker.markForSave(object);
    registerUndo([this, &object] { deleteObject(object); });
}

void ObjectGraph::registerUndo(std::function<void()> action)
{
    if (m_undoManager)
        m_undoManager->registerUndo(&m_context, std::move(action));
}

bool ObjectGraph::refuseChangeOf(const ManagedObject &object, const char *what) const
{
    if (!Access::isDeleted(object))
        return false;
    qWarning() << "ObjectContext: ignored a change of" << what << "of a deleted" << object.entityName();
    return true;
}

void ObjectGraph::setAttribute(ManagedObject &object, const AttributeDescription &attribute, QVariant value)
{
    if (refuseChangeOf(object, "an attribute"))
        return;
    QVariant &slot = Access::value(object, attribute.slot());
    if (slot.isValid() == value.isValid() && slot == value)
        return;
    QVariant old = std::exchange(slot, std::move(value));
    registerUndo([this, &object, &attribute, old = std::move(old)] { setAttribute(object, attribute, old); });
    m_tracker.changed(object, attribute);
    m_tracker.markForSave(object);
}

void ObjectGraph::detachFromInverseSet(ManagedObject &object, const RelationshipDescription &relationship)
{
    ToOneLink &link = Access::toOne(object, relationship.slot());
    ManagedObject *owner = link.target;
    ObjectSetStorage *set = Access::toMany(*owner, relationship.inverse().slot());
    Q_ASSERT(set);
    if (ManagedObject *moved = set->removeAt(object.entity(), link.position))
        Access::toOne(*moved, relationship.slot()).position = link.position;
    link = ToOneLink{};
}

void ObjectGraph::attachToInverseSet(ManagedObject &object, const RelationshipDescription &relationship)
{
    ToOneLink &link = Access::toOne(object, relationship.slot());
    link.position = setFor(*link.target, relationship.inverse().slot()).append(&object);
}

void ObjectGraph::setToOne(ManagedObject &object, const RelationshipDescription &relationship, ManagedObject *target)
{
    if (refuseChangeOf(object, "a relationship") || (target && refuseChangeOf(*target, "a relationship")))
        return;
    if (target && !target->entity().isKindOf(relationship.destination()))
        fatalError(QStringLiteral("%1.%2 cannot hold a %3")
                       .arg(relationship.entity().name(), relationship.name(), target->entityName()));
    ManagedObject *old = Access::toOneTarget(object, relationship.slot());
    if (old == target)
        return;
    const RelationshipDescription &inverse = relationship.inverse();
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
        m_tracker.markForSave(object);
        registerUndo([this, &object, &relationship, old] { setToOne(object, relationship, old); });
        return;
    }

    // One-to-one: the target's present partner lets go of it first (with its own undo record, so that
    // undo gives the target back to it after taking it from this object).
    if (target) {
        if (ManagedObject *partner = Access::toOneTarget(*target, inverse.slot()))
            setToOne(*partner, relationship, nullptr);
    }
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

void ObjectGraph::addMutual(ManagedObject &owner, const RelationshipDescription &relationship, ManagedObject &member)
{
    setFor(owner, relationship.slot()).append(&member);
    setFor(member, relationship.inverse().slot()).append(&owner);
}

void ObjectGraph::removeMutual(ManagedObject &owner, const RelationshipDescription &relationship,
                               ManagedObject &member)
{
    Access::toMany(owner, relationship.slot())->removeMember(&member);
    Access::toMany(member, relationship.inverse().slot())->removeMember(&owner);
}

void ObjectGraph::addToMany(ManagedObject &owner, const RelationshipDescription &relationship, ManagedObject &member)
{
    const RelationshipDescription &inverse = relationship.inverse();
    if (!inverse.isToMany()) {
        setToOne(member, inverse, &owner);
        return;
    }
    if (refuseChangeOf(owner, "a relationship") || refuseChangeOf(member, "a relationship"))
        return;
    if (!member.entity().isKindOf(relationship.destination()))
        fatalError(QStringLiteral("%1.%2 cannot hold a %3")
                       .arg(relationship.entity().name(), relationship.name(), member.entityName()));
    const ObjectSetStorage *set = Access::toMany(owner, relationship.slot());
    if (set && set->containsMember(&member))
        return;
    addMutual(owner, relationship, member);
    m_tracker.changed(owner, relationship);
    m_tracker.changed(member, inverse);
    m_tracker.markForSave(relationship.isStoredSide() ? owner : member, true);
    registerUndo([this, &owner, &relationship, &member] { removeFromMany(owner, relationship, member); });
}

void ObjectGraph::removeFromMany(ManagedObject &owner, const RelationshipDescription &relationship,
                                 ManagedObject &member)
{
    const RelationshipDescription &inverse = relationship.inverse();
    if (!inverse.isToMany()) {
        if (Access::toOneTarget(member, inverse.slot()) == &owner)
            setToOne(member, inverse, nullptr);
        return;
    }
    const ObjectSetStorage *set = Access::toMany(owner, relationship.slot());
    if (!set || !set->containsMember(&member))
        return;
    removeMutual(owner, relationship, member);
    m_tracker.changed(owner, relationship);
    m_tracker.changed(member, inverse);
    m_tracker.markForSave(relationship.isStoredSide() ? owner : member, true);
    registerUndo([this, &owner, &relationship, &member] { addToMany(owner, relationship, member); });
}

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

Result<void, Failure> ObjectGraph::validate() const
{
    const auto name = [](const ManagedObject *o) { return QStringLiteral("%1#%2").arg(o->entityName()).arg(o->objectId()); };
    for (std::size_t e = 0; e < m_live.size(); ++e)
        for (std::size_t i = 0; i < m_live[e].size(); ++i) {
            ManagedObject *object = m_live[e][i];
            if (Access::isDeleted(*object) || Access::registryPosition(*object) != i || std::size_t(object->entity().index()) != e)
                return Failure(QStringLiteral("%1 is misplaced among the live objects").arg(name(object)));
        }
    for (const auto &owned : m_objects) {
        ManagedObject &object = *owned;
        const bool deleted = Access::isDeleted(object);
        for (const RelationshipDescription *relationship : object.entity().relationships()) {
            const RelationshipDescription &inverse = relationship->inverse();
            const QString where = name(&object) + QLatin1Char('.') + relationship->name();
            if (!relationship->isToMany()) {
                const ToOneLink link = Access::toOne(const_cast<ManagedObject &>(object), relationship->slot());
                if (!link.target)
                    continue;
                if (deleted || Access::isDeleted(*link.target))
                    return Failure(where + QStringLiteral(" links a deleted object"));
                if (inverse.isToMany()) {
                    const ObjectSetStorage *set = Access::toMany(*link.target, inverse.slot());
                    bool found = false;
                    if (set)
                        for (const auto &bucket : set->buckets())
                            if (bucket.entity == &object.entity())
                                found = link.position < bucket.members.size() && bucket.members[link.position] == &object;
                    if (!found)
                        return Failure(where + QStringLiteral(" is missing from its inverse set at its position"));
                } else if (Access::toOneTarget(*link.target, inverse.slot()) != &object) {
                    return Failure(where + QStringLiteral(" is not matched by its inverse"));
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
                        return Failure(where + QStringLiteral(" keeps a member in the wrong bucket"));
                    if (deleted || Access::isDeleted(*member))
                        return Failure(where + QStringLiteral(" holds a deleted object"));
                    const bool back = inverse.isToMany()
                        ? Access::toMany(*member, inverse.slot()) && Access::toMany(*member, inverse.slot())->containsMember(&object)
                        : Access::toOneTarget(*member, inverse.slot()) == &object;
                    if (!back)
                        return Failure(where + QStringLiteral(" holds %1, which does not link back").arg(name(member)));
                }
            }
            if (counted != set->size())
                return Failure(where + QStringLiteral(" miscounts its members"));
        }
    }
    return {};
}

} // namespace ObjectStoreInternal
