/*
 * Lays out, fills, reads and destroys the single heap block in which an object of the store lives,
 * and turns access by key or slot into access to that block. ManagedObjectAccess::create allocates
 * the block and makes its default values; the destructor works the same layout out again from the
 * entity, so both depend on the entity's description staying unchanged while its objects live. A
 * read by value or attributeVariant fires a fault first, then tests the attribute's set bit, then
 * looks in the block or in the rare part, a second heap block made on demand and shared by the
 * rarely used attributes and sets. Changes made through ManagedObject go to the context's graph,
 * while ManagedObjectAccess::setValue writes the storage itself.
 */
#include "ObjectStore/ManagedObject.h"

#include "Foundation/FatalError.h"
#include "ObjectStore/Internal/ObjectAccess.h"
#include "ObjectStore/Internal/ObjectGraph.h"
#include "ObjectStore/Internal/UuidFormValue.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/ObjectModel.h"

#include <QDateTime>
#include <QList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

using ObjectStoreInternal::ManagedObjectAccess;
using ObjectStoreInternal::ObjectSetStorage;
using ObjectStoreInternal::UuidFormValue;

namespace {

// The storage after an object in its block: its to-one links first (the parent and sibling links of a
// tree, read by every walk over it, lie next to the object's own fields: the targets, then their
// positions), then its to-many sets, then its attribute values.
struct StorageLayout
{
    // Already a size in bytes, while the three members below are counts of elements.
    std::size_t values;
    std::size_t toOne;
    std::size_t positions;
    std::size_t toMany;

    // Works from the entity alone, so create and the destructor get the same figures without
    // storing them in the object.
    explicit StorageLayout(const EntityDescription &entity)
        : values(entity.attributeStorageBytes())
        , toOne(std::size_t(entity.toOneCount()))
        , positions(std::size_t(entity.toOnePositionCount()))
        , toMany(std::size_t(entity.blockToManyCount()))
    {
    }
    // Only the positions need rounding up, since the links before them are whole pointers. With
    // 8-byte pointers, 3 links and 3 positions take 24 bytes and 12 rounded up to 16, so the sets
    // start at 40.
    std::size_t toManyOffset() const
    {
        constexpr std::size_t alignment = alignof(ObjectSetStorage *);
        return toOne * sizeof(ManagedObject *) + (positions * sizeof(quint32) + alignment - 1) / alignment * alignment;
    }
    std::size_t valuesOffset() const { return toManyOffset() + toMany * sizeof(ObjectSetStorage *); }
    std::size_t bytes() const { return valuesOffset() + values; }
};

// The attribute's value as a T. The same offset is added to whichever base is passed, so a rarely
// set attribute needs the rare part's start here and any other the start of the values. T must be
// the very type constructValue made there.
template<class T>
T &storedAs(std::byte *storage, const AttributeDescription &attribute)
{
    return *std::launder(reinterpret_cast<T *>(storage + attribute.storageOffset()));
}

template<class T>
const T &storedAs(const std::byte *storage, const AttributeDescription &attribute)
{
    return *std::launder(reinterpret_cast<const T *>(storage + attribute.storageOffset()));
}

// The first 8 bytes of the attribute values: bit n is set while the attribute in slot n is not
// nil. The bits of rarely set attributes are kept here too, so they outlast the rare part.
quint64 &setBits(std::byte *storage)
{
    return *std::launder(reinterpret_cast<quint64 *>(storage));
}

// Makes the attribute's value in its place, the type's default (read as nil while its bit is clear).
void constructValue(std::byte *storage, const AttributeDescription &attribute)
{
    void *place = storage + attribute.storageOffset();
    switch (attribute.type()) {
    case AttributeType::Integer64: new (place) qint64(0); break;
    case AttributeType::Double: new (place) double(0); break;
    case AttributeType::Float: new (place) float(0); break;
    case AttributeType::Boolean: new (place) bool(false); break;
    // A string lies in one of three forms, and the tests run in the same order wherever a value is
    // made, read or destroyed. A form chosen differently in one place would treat the bytes as
    // another type.
    case AttributeType::String:
        if (attribute.inUuidForm())
            new (place) UuidFormValue();
        else if (attribute.hasFewValues())
            new (place) const QString *(nullptr);
        else
            new (place) QString();
        break;
    case AttributeType::Date: new (place) QDateTime(); break;
    case AttributeType::Binary: new (place) QByteArray(); break;
    case AttributeType::Transformable: new (place) QVariant(); break;
    }
}

// Ends the life of what constructValue made, by the same choice of type. The memory itself stays,
// and the set bit is not touched.
void destroyValue(std::byte *storage, const AttributeDescription &attribute)
{
    switch (attribute.type()) {
    case AttributeType::Integer64:
    case AttributeType::Double:
    case AttributeType::Float:
    case AttributeType::Boolean: break;
    case AttributeType::String:
        if (attribute.inUuidForm())
            storedAs<UuidFormValue>(storage, attribute).~UuidFormValue();
        else if (!attribute.hasFewValues()) // a reference to the graph's copy
            storedAs<QString>(storage, attribute).~QString();
        break;
    case AttributeType::Date: storedAs<QDateTime>(storage, attribute).~QDateTime(); break;
    case AttributeType::Binary: storedAs<QByteArray>(storage, attribute).~QByteArray(); break;
    case AttributeType::Transformable: storedAs<QVariant>(storage, attribute).~QVariant(); break;
    }
}

// The variant's value as a T: read in place when it holds one (a string's data is shared, not copied;
// taking it out would make the variant detach first), converted otherwise.
template<class T>
T taken(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<T>())
        return *static_cast<const T *>(value.constData());
    // An int given for a qint64, for example, comes this way. A value that cannot be converted
    // gives T's default.
    return value.value<T>();
}

// The address of the object's rare part (EntityDescription::rarePartPointerOffset); null while every
// rarely set attribute holds its type's zero.
std::byte *&rarePart(std::byte *storage, const EntityDescription &entity)
{
    return *std::launder(reinterpret_cast<std::byte **>(storage + entity.rarePartPointerOffset()));
}

std::byte *rarePart(const std::byte *storage, const EntityDescription &entity)
{
    return *std::launder(reinterpret_cast<std::byte *const *>(storage + entity.rarePartPointerOffset()));
}

// Where the attribute's value lies: in the storage, or in the rare part (null when there is none: the
// value is then its type's zero).
const std::byte *valuePlace(const std::byte *storage, const EntityDescription &entity, const AttributeDescription &attribute)
{
    // The caller adds the attribute's offset afterwards, and must test for null before doing so.
    if (!attribute.isRarelySet())
        return storage;
    return rarePart(storage, entity);
}

// The place of the set's pointer in the rare part, by reference so that a set can be put there.
// The part must exist.
ObjectSetStorage *&rareSet(std::byte *part, const RelationshipDescription &relationship)
{
    return *std::launder(reinterpret_cast<ObjectSetStorage **>(part + relationship.rarePartOffset()));
}

ObjectSetStorage *rareSet(const std::byte *part, const RelationshipDescription &relationship)
{
    return *std::launder(reinterpret_cast<ObjectSetStorage *const *>(part + relationship.rarePartOffset()));
}

// Makes a part in which every value is its type's default and every set pointer is null, so that
// it reads just as a missing part does. The caller stores the address in the object.
std::byte *makeRarePart(const EntityDescription &entity)
{
    auto *part = static_cast<std::byte *>(::operator new(entity.rarePartBytes()));
    for (const AttributeDescription *attribute : entity.rareAttributes())
        constructValue(part, *attribute);
    for (const RelationshipDescription *relationship : entity.rareToManyRelationships())
        new (part + relationship->rarePartOffset()) ObjectSetStorage *(nullptr);
    return part;
}

// The reverse of makeRarePart. The part owns its sets, so they are deleted with it; a caller whose
// object lives on must null the object's pointer afterwards.
void freeRarePart(std::byte *part, const EntityDescription &entity)
{
    for (const AttributeDescription *attribute : entity.rareAttributes())
        destroyValue(part, *attribute);
    for (const RelationshipDescription *relationship : entity.rareToManyRelationships())
        delete rareSet(part, *relationship);
    ::operator delete(part);
}

// Whether the value is its type's zero, bit for bit where that matters (-0.0 is not): what a missing
// rare part reads as.
bool holdsZero(AttributeType type, const QVariant &value)
{
    // Nil needs no part either: the clear set bit alone says it.
    if (!value.isValid())
        return true;
    switch (type) {
    case AttributeType::Integer64: return taken<qint64>(value) == 0;
    case AttributeType::Double: {
        const double number = taken<double>(value);
        // -0.0 == 0 is true, so the sign is tested apart; without that a stored -0.0 would come
        // back as 0.0.
        return number == 0 && !std::signbit(number);
    }
    case AttributeType::Float: {
        const float number = taken<float>(value);
        return number == 0 && !std::signbit(number);
    }
    case AttributeType::Boolean: return !taken<bool>(value);
    // Null, not empty: an empty string that is not null counts as a value and gets a part, because
    // a missing part reads as the null string.
    case AttributeType::String: return taken<QString>(value).isNull();
    case AttributeType::Date: return !taken<QDateTime>(value).isValid();
    case AttributeType::Binary: return taken<QByteArray>(value).isNull();
    // A set variant is never taken for zero, whatever it holds.
    case AttributeType::Transformable: return false;
    }
    return false;
}

// Whether the part holds nothing: zeros only, and no set made (a set once made stays, emptied or not,
// for the views that may look at it).
bool rarePartIsZero(const std::byte *part, const EntityDescription &entity)
{
    // Sets are looked at first because a single one settles the answer whatever the attributes
    // hold.
    for (const RelationshipDescription *relationship : entity.rareToManyRelationships())
        if (rareSet(part, *relationship))
            return false;
    for (const AttributeDescription *attribute : entity.rareAttributes()) {
        bool zero = false;
        switch (attribute->type()) {
        case AttributeType::Integer64: zero = storedAs<qint64>(part, *attribute) == 0; break;
        case AttributeType::Double: {
            const double number = storedAs<double>(part, *attribute);
            zero = number == 0 && !std::signbit(number);
            break;
        }
        case AttributeType::Float: {
            const float number = storedAs<float>(part, *attribute);
            zero = number == 0 && !std::signbit(number);
            break;
        }
        case AttributeType::Boolean: zero = !storedAs<bool>(part, *attribute); break;
        case AttributeType::String: zero = storedAs<QString>(part, *attribute).isNull(); break;
        case AttributeType::Date: zero = !storedAs<QDateTime>(part, *attribute).isValid(); break;
        case AttributeType::Binary: zero = storedAs<QByteArray>(part, *attribute).isNull(); break;
        // Leaves zero false, so a part with a transformable attribute is never reported as empty,
        // in line with holdsZero.
        case AttributeType::Transformable: break;
        }
        if (!zero)
            return false;
    }
    return true;
}

// The zero of the attribute's type as a set value.
QVariant zeroValue(const AttributeDescription &attribute)
{
    // The variants returned here are valid even where their content is null: an attribute set to
    // zero must stay distinct from nil, which is an invalid variant.
    switch (attribute.type()) {
    case AttributeType::Integer64: return QVariant(qint64(0));
    case AttributeType::Double: return QVariant(0.0);
    case AttributeType::Float: return QVariant(0.0f);
    case AttributeType::Boolean: return QVariant(false);
    case AttributeType::String: return QVariant(QString());
    case AttributeType::Date: return QVariant(QDateTime());
    case AttributeType::Binary: return QVariant(QByteArray());
    case AttributeType::Transformable: break;
    }
    return QVariant();
}

// The attribute's value, or an invalid variant for nil. It does not fire a fault, so a caller that
// needs the stored values must have done that before.
QVariant readValue(const std::byte *storage, const EntityDescription &entity, const AttributeDescription &attribute)
{
    if (!(*std::launder(reinterpret_cast<const quint64 *>(storage)) & (quint64(1) << attribute.slot())))
        return QVariant();
    // Past this point the attribute is set, so a missing part means a zero that was written, not
    // nil.
    const std::byte *place = valuePlace(storage, entity, attribute);
    if (!place)
        return zeroValue(attribute);
    switch (attribute.type()) {
    case AttributeType::Integer64: return QVariant(storedAs<qint64>(place, attribute));
    case AttributeType::Double: return QVariant(storedAs<double>(place, attribute));
    case AttributeType::Float: return QVariant(storedAs<float>(place, attribute));
    case AttributeType::Boolean: return QVariant(storedAs<bool>(place, attribute));
    case AttributeType::String:
        if (attribute.inUuidForm())
            return QVariant(ObjectStoreInternal::uuidFormText(storedAs<UuidFormValue>(place, attribute)));
        // The stored pointer refers to the graph's copy, and what is returned is a QString of its
        // own. A null pointer under a set bit gives a null string, still not nil.
        if (attribute.hasFewValues()) {
            const QString *shared = storedAs<const QString *>(place, attribute);
            return QVariant(shared ? *shared : QString());
        }
        return QVariant(storedAs<QString>(place, attribute));
    case AttributeType::Date: return QVariant(storedAs<QDateTime>(place, attribute));
    case AttributeType::Binary: return QVariant(storedAs<QByteArray>(place, attribute));
    // Returned as it is: the other cases wrap a typed value in a variant, but this one is a
    // variant already.
    case AttributeType::Transformable: return storedAs<QVariant>(place, attribute);
    }
    return QVariant();
}

// A nil value sets the type's default in place, so that nothing the old value held is kept.
void writeInPlace(std::byte *place, const AttributeDescription &attribute, QVariant &&value)
{
    // Decided before anything is moved out of the value. The caller has already changed the set
    // bit; only the bytes are written here.
    const bool set = value.isValid();
    switch (attribute.type()) {
    case AttributeType::Integer64: storedAs<qint64>(place, attribute) = set ? taken<qint64>(value) : 0; break;
    case AttributeType::Double: storedAs<double>(place, attribute) = set ? taken<double>(value) : 0; break;
    case AttributeType::Float: storedAs<float>(place, attribute) = set ? taken<float>(value) : 0; break;
    case AttributeType::Boolean: storedAs<bool>(place, attribute) = set && taken<bool>(value); break;
    case AttributeType::String:
        // The move assignment swaps, so the temporary takes over the old value and frees it at the
        // end of the statement. Strings with few values must not come here: their place holds a
        // pointer, and ManagedObjectAccess::setValue deals with them before calling writeValue.
        if (attribute.inUuidForm())
            storedAs<UuidFormValue>(place, attribute) =
                set ? ObjectStoreInternal::uuidFormValue(taken<QString>(value)) : UuidFormValue();
        else
            storedAs<QString>(place, attribute) = set ? taken<QString>(value) : QString();
        break;
    case AttributeType::Date: storedAs<QDateTime>(place, attribute) = set ? taken<QDateTime>(value) : QDateTime(); break;
    case AttributeType::Binary:
        storedAs<QByteArray>(place, attribute) = set ? taken<QByteArray>(value) : QByteArray();
        break;
    // For nil this moves an invalid variant in, which drops the old content like the defaults
    // above.
    case AttributeType::Transformable: storedAs<QVariant>(place, attribute) = std::move(value); break;
    }
}

// A rarely set attribute's zero needs no rare part; the part is made for any other value and let go
// once it holds zeros only.
void writeValue(std::byte *storage, const EntityDescription &entity, const AttributeDescription &attribute,
                QVariant &&value)
{
    std::byte *place = storage;
    bool zero = false;
    if (attribute.isRarelySet()) {
        // The part is made before the set bit changes, so that a failure leaves the value as it was.
        std::byte *&part = rarePart(storage, entity);
        // Has to be found out now, since writeInPlace moves the value away and the answer is
        // needed again after it.
        zero = holdsZero(attribute.type(), value);
        if (!part && !zero)
            part = makeRarePart(entity);
        // Still null when a zero or nil is written to an object without a part.
        place = part;
    }
    // The bit changes even when no part exists. Setting a rarely set integer to 0 on such an
    // object only sets its bit, and readValue then answers 0 through zeroValue; setting it to nil
    // clears the bit, and the answer is an invalid variant.
    const quint64 bit = quint64(1) << attribute.slot();
    if (value.isValid())
        setBits(storage) |= bit;
    else
        setBits(storage) &= ~bit;
    if (!place)
        return; // a zero, and no part to hold it
    writeInPlace(place, attribute, std::move(value));
    // Writing a zero is the only change here that can empty the part, so other writes skip the
    // scan. If the part held just a 5 and that becomes 0, the part is freed; if another attribute
    // in it still holds 7, it stays. For attributes in the block zero is false, so the block is
    // never passed to freeRarePart.
    if (zero && rarePartIsZero(place, entity)) {
        freeRarePart(place, entity);
        rarePart(storage, entity) = nullptr;
    }
}

// The storage may begin with pointers, and the positions can follow them without padding.
static_assert(alignof(ManagedObject *) <= alignof(std::max_align_t) && alignof(quint32) <= alignof(ManagedObject *));
// The sets start at a multiple of a pointer's alignment and fill whole pointers, so the values
// after them are aligned for a variant without padding of their own.
static_assert(alignof(ObjectSetStorage *) % alignof(QVariant) == 0 && sizeof(ObjectSetStorage *) % alignof(QVariant) == 0);

// Where the storage starts in an object's block: right after the object, aligned for what it holds
// (links, sets and values, none of which asks for more than a variant does; ObjectModel lays the values
// out at multiples of that alignment). Aligning it for any type instead cost 8 bytes in every other object.
std::size_t storageOffset(const EntityDeclaration &declaration)
{
    constexpr std::size_t alignment = alignof(QVariant);
    static_assert(alignof(ManagedObject *) <= alignment && alignof(ObjectSetStorage *) <= alignment
                  && alignof(quint64) <= alignment && alignof(UuidFormValue) <= alignment);
    // Rounds up to the next multiple: with an alignment of 8, an object of 52 bytes has its
    // storage at 56, and one of 48 has it at 48.
    return (declaration.objectSize() + alignment - 1) / alignment * alignment;
}

// Never returns, so callers use the pointer they tested without a second check.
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
    // A relationship of the wrong cardinality is reported in the same words as a missing one.
    if (!relationship || relationship->isToMany() != (cardinality == Cardinality::ToMany))
        unknownKey(object, key);
    return *relationship;
}

} // namespace

// Makes an object with its storage in one allocation: all links null, all sets absent, all
// attributes nil. Nothing is registered here, and m_state and m_unloaded keep their zeros, so the
// object is not a fault until a caller marks it as one.
std::unique_ptr<ManagedObject> ManagedObjectAccess::create(ObjectContext *context, const EntityDescription &entity,
                                                          qint64 id)
{
    const EntityDeclaration &declaration = entity.declaration();
    const StorageLayout layout(entity);
    const std::size_t offset = storageOffset(declaration);
    // One allocation with the global operator new, matched by the class's own operator delete,
    // which gives back the object and its storage together.
    auto *block = static_cast<std::byte *>(::operator new(offset + layout.bytes()));
    std::unique_ptr<ManagedObject> object;
    try {
        // If the class's constructor throws, nothing owns the block yet and the handler frees it.
        // Once reset has run, the unique_ptr does.
        object.reset(declaration.create(block));
    } catch (...) {
        ::operator delete(block);
        throw;
    }
    // The storage's parts by their offsets from the object (which the factory makes at the block's start).
    const std::ptrdiff_t storage = block + offset - reinterpret_cast<std::byte *>(object.get());
    // The offsets are kept in 16 bits, so the values must start at most 65535 bytes after the
    // object. Only their start has to fit; offsets within the values come from the entity.
    if (storage <= 0 || storage + std::ptrdiff_t(layout.valuesOffset()) > std::numeric_limits<quint16>::max())
        fatalError(QStringLiteral("Entity \"%1\" has too many properties").arg(entity.name()));
    // For example, with 8-byte pointers, storage at 48, 3 links, 3 positions and 2 sets, the three
    // offsets are 48, 88 and 104.
    object->m_toOneOffset = quint16(storage);
    object->m_toManyOffset = quint16(storage + std::ptrdiff_t(layout.toManyOffset()));
    object->m_valuesOffset = quint16(storage + std::ptrdiff_t(layout.valuesOffset()));
    // The accessors used from here on compute their addresses from the offsets just set, so they
    // cannot be called earlier.
    ManagedObject **targets = object->toOneTargets();
    std::fill_n(targets, layout.toOne, nullptr);
    std::fill_n(reinterpret_cast<quint32 *>(targets + layout.toOne), layout.positions, quint32(0));
    ObjectSetStorage **sets = object->toManySets();
    for (std::size_t i = 0; i < layout.toMany; ++i)
        sets[i] = nullptr;
    std::byte *values = object->attributeValues();
    // No bit set: every attribute starts as nil, rarely set ones included, which get no place
    // until one is needed.
    new (values) quint64(0);
    // An offset of 0 means the entity has no rare part; it cannot be a real one, because the set
    // bits lie there.
    if (entity.rarePartPointerOffset())
        new (values + entity.rarePartPointerOffset()) std::byte *(nullptr);
    for (const AttributeDescription *attribute : entity.attributes())
        if (!attribute->isRarelySet())
            constructValue(values, *attribute);
    object->m_context = context;
    object->m_entity = &entity;
    object->m_id = id;
    return object;
}

ManagedObject::ManagedObject() = default;

// Frees what the storage owns: attribute values, the rare part and the sets. To-one targets are
// not owned and are left alone, and no inverse relationship is updated.
ManagedObject::~ManagedObject()
{
    // Without storage there is no entity either, and nothing to destroy.
    if (!m_valuesOffset)
        return;
    const StorageLayout layout(*m_entity);
    for (const AttributeDescription *attribute : m_entity->attributes())
        if (!attribute->isRarelySet())
            destroyValue(attributeValues(), *attribute);
    if (m_entity->rarePartPointerOffset()) {
        if (std::byte *part = rarePart(attributeValues(), *m_entity))
            freeRarePart(part, *m_entity);
    }
    for (std::size_t i = 0; i < layout.toMany; ++i)
        delete toManySets()[i];
    // The storage goes with the object's block (operator delete).
}

QString ManagedObject::entityName() const
{
    return m_entity->name();
}

bool ManagedObject::removedFromContext() const
{
    // An object that has no context counts as removed as well.
    return !m_context || (m_state & ObjectStoreInternal::Deleted);
}

void ManagedObject::deleteFromContext()
{
    if (m_context)
        m_context->deleteObject(this);
}

// Goes through the slot accessors, so a fault is fired or an unread relationship loaded on the
// way.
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
        // No target answers an invalid variant, not a valid one holding a null pointer, so
        // isValid() tells the two cases apart for every to-one key.
        return target ? QVariant::fromValue(target) : QVariant();
    }
    const ObjectSetView<ManagedObject> members = toManyView<ManagedObject>(relationship->slot());
    // The members are copied into a list, which later changes to the set do not alter.
    return QVariant::fromValue(QList<ManagedObject *>(members.begin(), members.end()));
}

void ManagedObject::setValue(const QVariant &value, const QString &key)
{
    const PropertyDescription *property = m_entity->property(key);
    if (!property)
        unknownKey(*this, key);
    if (property->isAttribute()) {
        const auto *attribute = static_cast<const AttributeDescription *>(property);
        // An empty optional is a refusal and ends the program below; a value that fits is passed
        // on in its normalized form.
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
    // The type must match exactly: a variant holding a pointer to a derived class is refused, so
    // callers convert to ManagedObject * before wrapping it.
    if (value.isValid() && value.metaType() != QMetaType::fromType<ManagedObject *>())
        fatalError(QStringLiteral("%1.%2 needs a ManagedObject *").arg(entityName(), key));
    m_context->graph().setToOne(*this, *relationship, value.isValid() ? value.value<ManagedObject *>() : nullptr);
}

ManagedObject *ManagedObject::relatedObject(const QString &key) const
{
    return toOneValue(relationshipFor(*this, key, Cardinality::ToOne).slot());
}

// A null object clears the link, as setting nil by setValue does.
void ManagedObject::setRelatedObject(ManagedObject *object, const QString &key)
{
    m_context->graph().setToOne(*this, relationshipFor(*this, key, Cardinality::ToOne), object);
}

ObjectSetView<ManagedObject> ManagedObject::relatedObjects(const QString &key) const
{
    return toManyView<ManagedObject>(relationshipFor(*this, key, Cardinality::ToMany).slot());
}

// Takes the same path as the typed adders, so a null object ends the program.
void ManagedObject::addRelatedObject(ManagedObject *object, const QString &key)
{
    addToManyValue(relationshipFor(*this, key, Cardinality::ToMany).slot(), object);
}

// Reading is const for the caller although it fills in the stored values, hence the cast here and
// in the two loaders below.
void ManagedObject::fire() const
{
    m_context->graph().fire(const_cast<ManagedObject &>(*this));
}

// toOneValue calls this while the object is a fault or any bit of m_unloaded is set, so the slot
// asked for may already be loaded.
void ManagedObject::loadToOne(int slot) const
{
    m_context->graph().loadToOne(const_cast<ManagedObject &>(*this), slot);
}

// toManyView calls this while any bit of m_unloaded is set, again not just the slot's own.
void ManagedObject::loadToMany(int slot) const
{
    m_context->graph().loadToMany(const_cast<ManagedObject &>(*this), slot);
}

QVariant ManagedObject::attributeVariant(int slot) const
{
    fireIfFault();
    return readValue(attributeValues(), *m_entity, *m_entity->attributes()[std::size_t(slot)]);
}

// The reference points into the object's block, and for nil it refers to an invalid variant.
const QVariant &ManagedObject::transformableVariant(int slot) const
{
    fireIfFault();
    const AttributeDescription &attribute = *m_entity->attributes()[std::size_t(slot)];
    // Checked because the bytes of any other attribute are not a QVariant and must not be read as
    // one.
    if (attribute.type() != AttributeType::Transformable)
        fatalError(QStringLiteral("%1.%2 is not transformable").arg(entityName(), attribute.name()));
    return storedAs<QVariant>(attributeValues(), attribute);
}

// Neither fires a fault nor looks at the set bit; the accessors in the header do both around this
// call.
const void *ManagedObject::attributeStorage(int slot, StoredForm &form) const
{
    const AttributeDescription &attribute = *m_entity->attributes()[std::size_t(slot)];
    form = attribute.type() == AttributeType::Transformable ? StoredForm::Variant
         : attribute.inUuidForm()                          ? StoredForm::UuidForm
         : attribute.hasFewValues()                        ? StoredForm::Shared
                                                           : StoredForm::Typed;
    const std::byte *place = valuePlace(attributeValues(), *m_entity, attribute);
    // The offset is added only to a real address, so that a missing part stays recognisable as
    // null.
    return place ? place + attribute.storageOffset() : nullptr;
}

// Builds the text anew at each call from the stored bits. attributeValue has fired the fault
// before it comes here.
QString ManagedObject::uuidFormString(int slot) const
{
    if (!isAttributeSet(slot))
        return QString();
    return ObjectStoreInternal::uuidFormText(storedAs<UuidFormValue>(attributeValues(), *m_entity->attributes()[std::size_t(slot)]));
}

// Unlike attributeVariant this does not fire: for a fault it answers from what the storage holds
// at the moment.
QVariant ManagedObjectAccess::value(const ManagedObject &object, int slot)
{
    return readValue(object.attributeValues(), *object.m_entity, *object.m_entity->attributes()[std::size_t(slot)]);
}

// The place of a set's pointer, for a caller that may create the set. Asking for a set outside the
// block makes the rare part if there is none. While that pointer is still null, a later writeValue
// may free the part, and the reference with it.
ObjectSetStorage *&ManagedObjectAccess::toManyPlace(ManagedObject &object, int slot)
{
    const EntityDescription &entity = *object.m_entity;
    if (slot < entity.blockToManyCount())
        return object.toManySets()[slot];
    std::byte *&part = rarePart(object.attributeValues(), entity);
    if (!part)
        part = makeRarePart(entity);
    return rareSet(part, entity.toManyRelationship(slot));
}

// The reading counterpart of toManyPlace: it never makes a part, and a missing one means no set.
ObjectSetStorage *ManagedObject::rareToManyStorage(int slot) const
{
    const std::byte *part = rarePart(attributeValues(), *m_entity);
    return part ? rareSet(part, m_entity->toManyRelationship(slot)) : nullptr;
}

bool ManagedObjectAccess::hasRarePart(const ManagedObject &object)
{
    const EntityDescription &entity = *object.m_entity;
    // The offset is tested first, since with 0 the set bits would be read as an address.
    return entity.rarePartPointerOffset() && rarePart(object.attributeValues(), entity);
}

// Writes the storage directly, without the graph's setAttribute. The value must already suit the
// attribute's type or be invalid for nil.
void ManagedObjectAccess::setValue(ManagedObject &object, int slot, QVariant &&value)
{
    const AttributeDescription &attribute = *object.m_entity->attributes()[std::size_t(slot)];
    if (attribute.hasFewValues()) {
        // Never rarely set (ObjectModel refuses it): the value lies in the block.
        std::byte *storage = object.attributeValues();
        const quint64 bit = quint64(1) << slot;
        if (value.isValid()) {
            // The graph's copy is obtained before the set bit changes, so if that throws the
            // attribute keeps its old value.
            storedAs<const QString *>(storage, attribute) =
                object.m_context->graph().sharedString(taken<QString>(value));
            setBits(storage) |= bit;
        } else {
            // Only the reference is dropped; the string belongs to the graph and is not deleted.
            storedAs<const QString *>(storage, attribute) = nullptr;
            setBits(storage) &= ~bit;
        }
        return;
    }
    writeValue(object.attributeValues(), *object.m_entity, attribute, std::move(value));
}

// Does not normalize, unlike setValue: the typed setters have fixed the type at compile time and
// turned null strings and invalid dates into nil.
void ManagedObject::setAttributeVariant(int slot, QVariant &&value)
{
    m_context->graph().setAttribute(*this, *m_entity->attributes()[std::size_t(slot)], std::move(value));
}

void ManagedObject::setToOneValue(int slot, ManagedObject *value)
{
    m_context->graph().setToOne(*this, m_entity->toOneRelationship(slot), value);
}

// Null ends the program here, while removeToManyValue ignores it: removing nothing changes
// nothing, but there is no member to add.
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

// The slot, in the destination's entity, of the to-one link that points back from the members of
// this set. It is -1 when the inverse is to-many too, since 0 is a valid slot. toManyView hands
// the result to the view it builds.
int ManagedObject::inverseToOneSlot(int toManySlot) const
{
    const RelationshipDescription &inverse = m_entity->toManyRelationship(toManySlot).inverse();
    return inverse.isToMany() ? -1 : inverse.slot();
}
