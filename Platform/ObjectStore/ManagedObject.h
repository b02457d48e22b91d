#pragma once

// The object store: our own layer for the document model, an object graph in memory kept in a SQLite
// file. Entity classes derive from ManagedObject (or from another entity class); the context
// (ObjectContext.h) creates, fetches, deletes, tracks, undoes and saves them.
//
// Declaring an entity class. The header declares the typed accessors; the attribute or relationship name
// is the getter's name:
//
//     // Charakter.h
//     #include "ObjectStore/ManagedObject.h"
//     class BaseItem;
//     class Revision;
//
//     class Charakter : public Revisionable
//     {
//         STORVANE_ENTITY(Charakter, Revisionable)
//     public:
//         STORVANE_ATTRIBUTE(QString, name, setName)
//         STORVANE_ATTRIBUTE(qint64, order, setOrder)
//         STORVANE_TO_ONE(Revision, highlightedInRevision, setHighlightedInRevision)
//         STORVANE_TO_MANY(BaseItem, baseItems, addToBaseItems, removeFromBaseItems)
//
//         bool isMain() const;  // the class's own operations follow as usual
//     };
//
// The source file describes the entity (types, optional flags, defaults, destinations and inverses) and
// registers it with its model:
//
//     // Charakter.cpp
//     static void describeCharakter(EntityBuilder &entity)
//     {
//         entity.attribute("name", AttributeType::String);
//         entity.attribute("order", AttributeType::Integer64).required().defaultValue(0);
//         entity.toOne("highlightedInRevision", "Revision", "highlighted");
//         entity.toMany("baseItems", "BaseItem", "bookCharacters");
//     }
//     STORVANE_DEFINE_ENTITY(Charakter, "Charakter", describeCharakter)
//     STORVANE_REGISTER_ENTITY("Document", Charakter)
//
// The model is then assembled from every registered class: ObjectModel::fromRegistry("Document", version),
// where the version grows with every change of the entities (stores of older versions are brought up to
// date when opened). The registrar is a static object: it runs when its object file is linked in, as
// the sources of StorvaneCore's OBJECT libraries are; a model can also be built from an explicit list
// of declarations (ObjectModel's constructor, Class::staticDeclaration()).
//
// A base entity whose class derives directly from ManagedObject names ManagedObject as its parent; an
// entity with no objects of its own calls entity.setAbstract(). The class needs a default constructor
// that sets nothing: objects are made only by their context (ObjectContext::insert<Charakter>()), and a
// fetch answers objects of their own class. Members of the class that are not declared to the store live
// in memory only. Getters of relationships are templates so that the header needs only a forward
// declaration of the destination class; code that calls them includes the destination's header.
//
// All access is on the main thread.

#include "ObjectStore/EntityDeclaration.h"
#include "ObjectStore/FetchRequest.h"
#include "ObjectStore/ObjectSet.h"

#include <QMetaType>
#include <QVariant>

#include <cstddef>
#include <new>
#include <type_traits>

class EntityDescription;
class ObjectContext;

namespace ObjectStoreInternal {
struct ManagedObjectAccess;
} // namespace ObjectStoreInternal

class ManagedObject
{
public:
    ManagedObject();
    virtual ~ManagedObject();

    ObjectContext *context() const { return m_context; }
    const EntityDescription &entity() const { return *m_entity; }
    QString entityName() const;
    // The object's identity in its store: unique among all objects of the store, kept by saving and
    // reopening, and kept by a deleted object that undo brings back.
    qint64 objectId() const { return m_id; }

    // True while the object's stored values have not been read (a store opened on demand); touching any
    // of its properties reads them.
    bool isFault() const { return m_state & faultState; }

    // True once the object has been deleted (and until an undo brings it back).
    bool removedFromContext() const;
    // Deletes the object from its context; nothing when it has been deleted already.
    void deleteFromContext();

    // Access by key. An attribute answers its value (an invalid QVariant for nil); a to-one relationship
    // answers the related object as a ManagedObject * (invalid for nil); a to-many relationship a
    // QList<ManagedObject *>. setValue takes attribute values (normalizedAttributeValue in ObjectModel.h
    // says which are accepted) and, for to-one relationships, a ManagedObject * or nil. A key that the
    // entity lacks, or a value that does not fit, is a fault of the caller and ends the program.
    QVariant value(const QString &key) const;
    void setValue(const QVariant &value, const QString &key);

    // Relationships by key, typed to ManagedObject.
    ManagedObject *relatedObject(const QString &key) const;
    void setRelatedObject(ManagedObject *object, const QString &key);
    ObjectSetView<ManagedObject> relatedObjects(const QString &key) const;
    void addRelatedObject(ManagedObject *object, const QString &key);

    ManagedObject(const ManagedObject &) = delete;
    ManagedObject &operator=(const ManagedObject &) = delete;

    // An object of a context lies in one block with its storage (values and links), made by the
    // context with the global operator new; `delete` of any object gives its block back whole.
    static void operator delete(void *memory) { ::operator delete(memory); }

protected:
    // Called when the context turns the object back into a fault (ObjectContext::turnIntoFaults), before
    // its stored values are let go: a class drops what it keeps in memory beside them, so that the object
    // reads as one that was never read. Nothing may be changed here.
    virtual void willTurnIntoFault() { }

    // For the accessors that the STORVANE_ macros write. Slots come from the entity's declaration.
    // A typed accessor names the attribute's own type (EntityDeclaration::attributeSlot checks), so its
    // value is read where it lies, nil as the type's default (as is a rarely set attribute whose object
    // has no rare part); only a transformable attribute, which any accessor type may name, holds a
    // variant, and a string attribute in UUID form is written out.
    template<class T>
    T attributeValue(int slot) const
    {
        fireIfFault();
        StoredForm form = StoredForm::Typed;
        const void *stored = attributeStorage(slot, form);
        if constexpr (attributeTypeOf<T>() != AttributeType::Transformable) {
            if (form == StoredForm::Typed)
                return stored && isAttributeSet(slot) ? *static_cast<const T *>(stored) : T();
            if constexpr (std::is_same_v<T, QString>) {
                if (form == StoredForm::UuidForm)
                    return uuidFormString(slot);
                if (form == StoredForm::Shared) {
                    const QString *shared = *static_cast<const QString *const *>(stored);
                    return shared && isAttributeSet(slot) ? *shared : QString();
                }
            }
        }
        return qvariant_cast<T>(*static_cast<const QVariant *>(stored));
    }
    // The value as a variant of the attribute's type; invalid for nil.
    QVariant attributeVariant(int slot) const;
    // The stored value of a transformable attribute itself, for readers that look at it without a copy;
    // valid until the slot is set. Any other attribute is a fault of the caller.
    const QVariant &transformableVariant(int slot) const;
    // The context's one copy of the value of a string attribute with few values
    // (EntityBuilder::AttributeOptions::fewValues), read without a copy: the objects of one context whose
    // values are equal share its address, which stays valid, with its value, as long as the context does,
    // so that a cache can be keyed by it. Null for nil and for an attribute kept otherwise.
    const QString *sharedStringValue(int slot) const
    {
        fireIfFault();
        StoredForm form = StoredForm::Typed;
        const void *stored = attributeStorage(slot, form);
        if (form != StoredForm::Shared || !stored || !isAttributeSet(slot))
            return nullptr;
        return *static_cast<const QString *const *>(stored);
    }
    template<class T>
    void setAttributeValue(int slot, const T &value)
    {
        if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QByteArray>)
            setAttributeVariant(slot, value.isNull() ? QVariant() : QVariant(value));
        else if constexpr (std::is_same_v<T, QDateTime>)
            setAttributeVariant(slot, value.isValid() ? QVariant(value) : QVariant());
        else
            setAttributeVariant(slot, QVariant::fromValue(value));
    }
    ManagedObject *toOneValue(int slot) const
    {
        if (m_state & faultState || m_unloaded)
            loadToOne(slot);
        return toOneTargets()[slot];
    }
    void setToOneValue(int slot, ManagedObject *value);
    template<class T>
    ObjectSetView<T> toManyView(int slot) const
    {
        if (m_unloaded)
            loadToMany(slot);
        return ObjectSetView<T>(toManyStorage(slot), this, inverseToOneSlot(slot));
    }
    void addToManyValue(int slot, ManagedObject *value);
    void removeToManyValue(int slot, ManagedObject *value);

private:
    friend struct ObjectStoreInternal::ManagedObjectAccess;

    // An object of a store opened on demand may still be a fault: known by identity and entity only,
    // its stored values read when first touched. Some of its relationships may be unread as well (one
    // bit each in m_unloaded: to-one slots first, then to-many slots; ObjectGraph::setFaultSource
    // refuses a model with more relationships to an entity than the bits).
    static constexpr quint16 faultState = 1 << 9;
    void fireIfFault() const
    {
        if (m_state & faultState)
            fire();
    }
    void fire() const;
    void loadToOne(int slot) const;
    void loadToMany(int slot) const;
    void setAttributeVariant(int slot, QVariant &&value);
    int inverseToOneSlot(int toManySlot) const;
    bool isAttributeSet(int slot) const
    {
        return *reinterpret_cast<const quint64 *>(attributeValues()) & (quint64(1) << slot);
    }
    // How an attribute's value lies in the object's storage: as its own type, as a variant
    // (transformable), as a string in UUID form (ObjectStoreInternal::UuidFormValue), or as the address
    // of the graph's copy of a string with few values (null for nil).
    enum class StoredForm : quint8 { Typed, Variant, UuidForm, Shared };
    // Where the attribute's value lies in the object's storage, and in which form; null for a rarely
    // set attribute whose object has no rare part (its value is the type's zero).
    const void *attributeStorage(int slot, StoredForm &form) const;
    // The string of an attribute in UUID form; null for nil.
    QString uuidFormString(int slot) const;

    // The parts of the storage that follows the object in its block, found by their offsets from the
    // object's start (kept in 16 bits each where three pointers took 24 bytes of every object).
    std::byte *storageAt(quint16 offset) const
    {
        return const_cast<std::byte *>(reinterpret_cast<const std::byte *>(this)) + offset;
    }
    // The to-one targets by slot, followed by their positions (ObjectStoreInternal::ToOneLink).
    ManagedObject **toOneTargets() const { return reinterpret_cast<ManagedObject **>(storageAt(m_toOneOffset)); }
    ObjectStoreInternal::ObjectSetStorage **toManySets() const
    {
        return reinterpret_cast<ObjectStoreInternal::ObjectSetStorage **>(storageAt(m_toManyOffset));
    }
    // The set of a to-many slot: in the block below its count of sets there, else in the rare part
    // (null while the object has none).
    ObjectStoreInternal::ObjectSetStorage *toManyStorage(int slot) const
    {
        constexpr std::size_t setBytes = sizeof(ObjectStoreInternal::ObjectSetStorage *);
        if (std::size_t(slot) < std::size_t(m_valuesOffset - m_toManyOffset) / setBytes)
            return toManySets()[slot];
        return rareToManyStorage(slot);
    }
    ObjectStoreInternal::ObjectSetStorage *rareToManyStorage(int slot) const;
    // The attribute storage (EntityDescription::attributeStorageBytes): the set bits, then the values.
    std::byte *attributeValues() const { return storageAt(m_valuesOffset); }

    ObjectContext *m_context = nullptr;
    const EntityDescription *m_entity = nullptr;
    qint64 m_id = 0;
    // 32 bits, not 64, and no place in the change tracker's lists: 48 bytes in all, which puts a text
    // (one in every line of a script) into the next smaller heap block.
    quint32 m_unloaded = 0;
    quint32 m_registryPosition = 0; // in the context's list of live objects of the entity
    quint16 m_state = 0;            // ObjectStoreInternal::ObjectState flags
    // 0 until the context has given the object its storage.
    quint16 m_toOneOffset = 0;
    quint16 m_toManyOffset = 0;
    quint16 m_valuesOffset = 0;
};

Q_DECLARE_METATYPE(ManagedObject *)

namespace ObjectStoreInternal {

template<class Parent>
const EntityDeclaration *parentDeclaration()
{
    if constexpr (std::is_same_v<Parent, ManagedObject>)
        return nullptr;
    else
        return &Parent::staticDeclaration();
}

template<class Class>
EntityDeclaration::Factory factoryFor()
{
    static_assert(alignof(Class) <= alignof(std::max_align_t));
    if constexpr (std::is_abstract_v<Class>)
        return nullptr;
    else
        return [](void *memory) -> ManagedObject * { return ::new (memory) Class; };
}

} // namespace ObjectStoreInternal

#define STORVANE_ENTITY(Class, Parent)                                                                        \
public:                                                                                                      \
    using EntitySuper = Parent;                                                                              \
    static const EntityDeclaration &staticDeclaration();                                                     \
    static TypedFetchRequest<Class> fetchRequest() { return TypedFetchRequest<Class>(staticDeclaration().name()); } \
                                                                                                             \
private:

#define STORVANE_ATTRIBUTE(Type, getter, setter)                                                              \
    Type getter() const { return this->template attributeValue<Type>(storvaneAttributeSlot_##getter()); }    \
    void setter(const Type &value) { this->setAttributeValue(storvaneAttributeSlot_##getter(), value); }     \
    static int storvaneAttributeSlot_##getter()                                                              \
    {                                                                                                        \
        static const int slot = staticDeclaration().template attributeSlot<Type>(#getter);                   \
        return slot;                                                                                         \
    }

#define STORVANE_TO_ONE(Target, getter, setter)                                                               \
    template<class StorvaneT = Target>                                                                       \
    StorvaneT *getter() const                                                                                \
    {                                                                                                        \
        return static_cast<StorvaneT *>(this->toOneValue(storvaneToOneSlot_##getter()));                     \
    }                                                                                                        \
    template<class StorvaneT = Target>                                                                       \
    void setter(std::type_identity_t<StorvaneT> *value)                                                      \
    {                                                                                                        \
        this->setToOneValue(storvaneToOneSlot_##getter(), value);                                            \
    }                                                                                                        \
    static int storvaneToOneSlot_##getter()                                                                  \
    {                                                                                                        \
        static const int slot = staticDeclaration().toOneSlot(#getter);                                      \
        return slot;                                                                                         \
    }

#define STORVANE_TO_MANY(Target, getter, adder, remover)                                                      \
    template<class StorvaneT = Target>                                                                       \
    ObjectSetView<StorvaneT> getter() const                                                                  \
    {                                                                                                        \
        return this->template toManyView<StorvaneT>(storvaneToManySlot_##getter());                          \
    }                                                                                                        \
    template<class StorvaneT = Target>                                                                       \
    void adder(std::type_identity_t<StorvaneT> *value)                                                       \
    {                                                                                                        \
        this->addToManyValue(storvaneToManySlot_##getter(), value);                                          \
    }                                                                                                        \
    template<class StorvaneT = Target>                                                                       \
    void remover(std::type_identity_t<StorvaneT> *value)                                                     \
    {                                                                                                        \
        this->removeToManyValue(storvaneToManySlot_##getter(), value);                                       \
    }                                                                                                        \
    static int storvaneToManySlot_##getter()                                                                 \
    {                                                                                                        \
        static const int slot = staticDeclaration().toManySlot(#getter);                                     \
        return slot;                                                                                         \
    }

// In the entity's source file. The third argument is the describe function (void(EntityBuilder &)).
#define STORVANE_DEFINE_ENTITY(Class, EntityName, ...)                                                        \
    const EntityDeclaration &Class::staticDeclaration()                                                      \
    {                                                                                                        \
        static_assert(std::is_base_of_v<Class::EntitySuper, Class>, "an entity class derives from its parent"); \
        static const EntityDeclaration declaration(                                                          \
            QStringLiteral(EntityName), ::ObjectStoreInternal::parentDeclaration<Class::EntitySuper>(),     \
            ::ObjectStoreInternal::factoryFor<Class>(), sizeof(Class), __VA_ARGS__);                         \
        return declaration;                                                                                  \
    }

#define STORVANE_CONCAT_INNER(a, b) a##b
#define STORVANE_CONCAT(a, b) STORVANE_CONCAT_INNER(a, b)

// In the entity's source file: adds the entity to the model of that name (ObjectModel::fromRegistry).
// The flag's name is unique in the translation unit even when a unity build joins several entity files.
#define STORVANE_REGISTER_ENTITY(ModelName, Class)                                                            \
    namespace {                                                                                              \
    [[maybe_unused]] const bool STORVANE_CONCAT(storvaneEntityRegistered, __COUNTER__) =                     \
        EntityRegistry::add(ModelName, &Class::staticDeclaration);                                           \
    }
