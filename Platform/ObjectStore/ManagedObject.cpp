#include "ObjectStore/ManagedObject.h"

#include "Foundation/FatalError.h"
#include "ObjectStore/Internal/ObjectAccess.h"
#include "ObjectStore/Internal/ObjectGraph.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/ObjectModel.h"

#include <QList>

#include <new>

using ObjectStoreInternal::ManagedObjectAccess;
using ObjectStoreInternal::ObjectSetStorage;
using ObjectStoreInternal::ToOneLink;

namespace {

// The storage after an object in its block: its to-one links first (the parent and sibling links of a
// tree, read by every walk over it, lie next to the object's own fields), then its to-many sets, then its
// attribute values.
struct StorageLayout
{
    std::size_t values;
    std::size_t toOne;
    std::size_t toMany;

    explicit StorageLayout(const EntityDescription &entity)
        : values(entity.attributes().size())
        , toOne(std::size_t(entity.toOneCount()))
        , toMany(std::size_t(entity.toManyCount()))
    {
    }
    std::size_t toManyOffset() const { return toOne * sizeof(ToOneLink); }
    std::size_t valuesOffset() const { return toManyOffset() + toMany * sizeof(ObjectSetStorage *); }
    std::size_t bytes() const { return valuesOffset() + values * sizeof(QVariant); }
};

static_assert(alignof(ToOneLink) <= alignof(std::max_align_t));
static_assert(sizeof(ToOneLink) % alignof(ObjectSetStorage *) == 0);
static_assert(sizeof(ToOneLink) % alignof(QVariant) == 0 && sizeof(ObjectSetStorage *) % alignof(QVariant) == 0);

// Where the storage starts in an object's block: after the object, aligned for any type.
std::size_t storageOffset(const EntityDeclaration &declaration)
{
    constexpr std::size_t alignment = alignof(std::max_align_t);
    return (declaration.objectSize() + alignment - 1) / alignment * alignment;
}

[[noreturn]] void unknownKey(const ManagedObject &object, const QString &key)
{
    fatalError(QStringLiteral("Entity \"%1\" has no property \"%2\"").arg(object.entityName(), key));
}

enum class Cardinality { ToOne, ToMany };

// The object's relationship of that name and cardinality; any other key ends the program.
const RelationshipDescription &relationshipFor(const ManagedObject &object, const QString &key,
                                               Cardinality cardinality)
{
    const RelationshipDescription *relationship = object.entity().relationship(key);
    if (!relationship || relationship->isToMany() != (cardinality == Cardinality::ToMany))
        unknownKey(object, key);
    return *relationship;
}

} // namespace

std::unique_ptr<ManagedObject> ManagedObjectAccess::create(ObjectContext *context, const EntityDescription &entity,
                                                          qint64 id)
{
    const EntityDeclaration &declaration = entity.declaration();
    const StorageLayout layout(entity);
    const std::size_t offset = storageOffset(declaration);
    auto *block = static_cast<std::byte *>(::operator new(offset + layout.bytes()));
    std::unique_ptr<ManagedObject> object;
    try {
        object.reset(declaration.create(block));
    } catch (...) {
        ::operator delete(block);
        throw;
    }
    std::byte *storage = block + offset;
    object->m_toOne = reinterpret_cast<ToOneLink *>(storage);
    for (std::size_t i = 0; i < layout.toOne; ++i)
        new (object->m_toOne + i) ToOneLink();
    object->m_toMany = reinterpret_cast<ObjectSetStorage **>(storage + layout.toManyOffset());
    for (std::size_t i = 0; i < layout.toMany; ++i)
        object->m_toMany[i] = nullptr;
    object->m_values = reinterpret_cast<QVariant *>(storage + layout.valuesOffset());
    for (std::size_t i = 0; i < layout.values; ++i)
        new (object->m_values + i) QVariant();
    object->m_context = context;
    object->m_entity = &entity;
    object->m_id = id;
    return object;
}

ManagedObject::ManagedObject() = default;

ManagedObject::~ManagedObject()
{
    if (!m_values)
        return;
    const StorageLayout layout(*m_entity);
    for (std::size_t i = 0; i < layout.values; ++i)
        m_values[i].~QVariant();
    for (std::size_t i = 0; i < layout.toMany; ++i)
        delete m_toMany[i];
    // The storage goes with the object's block (operator delete).
}

QString ManagedObject::entityName() const
{
    return m_entity->name();
}

bool ManagedObject::removedFromContext() const
{
    return !m_context || (m_state & ObjectStoreInternal::Deleted);
}

void ManagedObject::deleteFromContext()
{
    if (m_context)
        m_context->deleteObject(this);
}

QVariant ManagedObject::value(const QString &key) const
{
    const PropertyDescription *property = m_entity->property(key);
    if (!property)
        unknownKey(*this, key);
    if (property->isAttribute())
        return attributeVariant(static_cast<const AttributeDescription *>(property)->slot());
    const auto *relationship = static_cast<const RelationshipDescription *>(property);
    if (!relationship->isToMany()) {
        ManagedObject *target = toOneValue(relationship->slot());
        return target ? QVariant::fromValue(target) : QVariant();
    }
    const ObjectSetView<ManagedObject> members = toManyView<ManagedObject>(relationship->slot());
    return QVariant::fromValue(QList<ManagedObject *>(members.begin(), members.end()));
}

void ManagedObject::setValue(const QVariant &value, const QString &key)
{
    const PropertyDescription *property = m_entity->property(key);
    if (!property)
        unknownKey(*this, key);
    if (property->isAttribute()) {
        const auto *attribute = static_cast<const AttributeDescription *>(property);
        std::optional<QVariant> normalized = normalizedAttributeValue(attribute->type(), value);
        if (!normalized)
            fatalError(QStringLiteral("%1.%2 cannot hold a value of type %3")
                           .arg(entityName(), key, QString::fromLatin1(value.metaType().name())));
        m_context->graph().setAttribute(*this, *attribute, std::move(*normalized));
        return;
    }
    const auto *relationship = static_cast<const RelationshipDescription *>(property);
    if (relationship->isToMany())
        fatalError(QStringLiteral("%1.%2 is a to-many relationship: add and remove its members").arg(entityName(), key));
    if (value.isValid() && value.metaType() != QMetaType::fromType<ManagedObject *>())
        fatalError(QStringLiteral("%1.%2 needs a ManagedObject *").arg(entityName(), key));
    m_context->graph().setToOne(*this, *relationship, value.isValid() ? value.value<ManagedObject *>() : nullptr);
}

ManagedObject *ManagedObject::relatedObject(const QString &key) const
{
    return toOneValue(relationshipFor(*this, key, Cardinality::ToOne).slot());
}

void ManagedObject::setRelatedObject(ManagedObject *object, const QString &key)
{
    m_context->graph().setToOne(*this, relationshipFor(*this, key, Cardinality::ToOne), object);
}

ObjectSetView<ManagedObject> ManagedObject::relatedObjects(const QString &key) const
{
    return toManyView<ManagedObject>(relationshipFor(*this, key, Cardinality::ToMany).slot());
}

void ManagedObject::addRelatedObject(ManagedObject *object, const QString &key)
{
    addToManyValue(relationshipFor(*this, key, Cardinality::ToMany).slot(), object);
}

void ManagedObject::fire() const
{
    m_context->graph().fire(const_cast<ManagedObject &>(*this));
}

void ManagedObject::loadToOne(int slot) const
{
    m_context->graph().loadToOne(const_cast<ManagedObject &>(*this), slot);
}

void ManagedObject::loadToMany(int slot) const
{
    m_context->graph().loadToMany(const_cast<ManagedObject &>(*this), slot);
}

void ManagedObject::setAttributeVariant(int slot, QVariant &&value)
{
    m_context->graph().setAttribute(*this, *m_entity->attributes()[std::size_t(slot)], std::move(value));
}

void ManagedObject::setToOneValue(int slot, ManagedObject *value)
{
    m_context->graph().setToOne(*this, m_entity->toOneRelationship(slot), value);
}

void ManagedObject::addToManyValue(int slot, ManagedObject *value)
{
    if (!value)
        fatalError(QStringLiteral("Adding nil to %1.%2").arg(entityName(), m_entity->toManyRelationship(slot).name()));
    m_context->graph().addToMany(*this, m_entity->toManyRelationship(slot), *value);
}

void ManagedObject::removeToManyValue(int slot, ManagedObject *value)
{
    if (!value)
        return;
    m_context->graph().removeFromMany(*this, m_entity->toManyRelationship(slot), *value);
}

int ManagedObject::inverseToOneSlot(int toManySlot) const
{
    const RelationshipDescription &inverse = m_entity->toManyRelationship(toManySlot).inverse();
    return inverse.isToMany() ? -1 : inverse.slot();
}
