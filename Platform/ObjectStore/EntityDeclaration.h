#pragma once

#include "ObjectStore/AttributeType.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class ManagedObject;

// What an entity class says about itself: its name, its parent entity, its attributes and its
// relationships. One declaration exists per entity class for the whole program; models are assembled
// from declarations (ObjectModel), which resolves the names of destinations and inverses.
//
// Storage slots are fixed by the declaration alone: the attributes of the parent come first, in the
// parent's order, then the entity's own; to-one and to-many relationships are numbered the same way in
// their own sequences. A property therefore has the same slot in an entity and in all its sub-entities,
// and in every model that contains them.

struct AttributeDeclaration
{
    QString name;
    AttributeType type = AttributeType::String;
    bool optional = true;
    QVariant defaultValue; // of the attribute's own type; invalid: none
    QString transformer;   // transformable attributes only
    bool uuidForm = false; // string attributes only: EntityBuilder::AttributeOptions::uuidForm()
    bool fewValues = false; // string attributes only: EntityBuilder::AttributeOptions::fewValues()
    bool rarelySet = false; // EntityBuilder::AttributeOptions::rarelySet()
};

struct RelationshipDeclaration
{
    QString name;
    QString destination; // entity name
    QString inverse;     // relationship name on the destination
    bool toMany = false;
    bool optional = true;
    int slot = -1; // in the to-one or the to-many sequence
    bool rarelySet = false; // to-many only: EntityBuilder::RelationshipOptions::rarelySet()
};

class EntityBuilder;

class EntityDeclaration
{
public:
    // Constructs an object of the entity's class in `memory`, which holds objectSize() bytes aligned for
    // any type; the object is destroyed by `delete`, which hands that memory back (ManagedObject's
    // operator delete).
    using Factory = ManagedObject *(*)(void *memory);
    using Describe = void (*)(EntityBuilder &);

    // `parent` is null for an entity whose class derives directly from ManagedObject. `factory` is null
    // for classes that cannot be instantiated. `objectSize` is the size of the class.
    EntityDeclaration(const QString &name, const EntityDeclaration *parent, Factory factory, std::size_t objectSize,
                      Describe describe);

    QString name() const { return m_name; }
    const EntityDeclaration *parent() const { return m_parent; }
    bool isAbstract() const { return m_abstract; }
    std::size_t objectSize() const { return m_objectSize; }
    ManagedObject *create(void *memory) const;

    // All properties, inherited ones first; the index in each list is the storage slot.
    const std::vector<AttributeDeclaration> &attributes() const { return m_attributes; }
    const std::vector<RelationshipDeclaration> &relationships() const { return m_relationships; }
    int toOneCount() const { return m_toOneCount; }
    int toManyCount() const { return m_toManyCount; }

    // Slots by name for the typed accessors; a name the declaration lacks, or an accessor whose C++ type
    // does not fit the declared type, is a fault of the entity class and ends the program.
    int attributeSlot(const QString &name, AttributeType accessorType) const;
    template<class T>
    int attributeSlot(const char *name) const
    {
        return attributeSlot(QString::fromLatin1(name), attributeTypeOf<T>());
    }
    int toOneSlot(const char *name) const;
    int toManySlot(const char *name) const;

    bool isKindOf(const EntityDeclaration &other) const;

    EntityDeclaration(const EntityDeclaration &) = delete;
    EntityDeclaration &operator=(const EntityDeclaration &) = delete;

private:
    friend class EntityBuilder;
    const RelationshipDeclaration *findRelationship(const QString &name) const;

    QString m_name;
    const EntityDeclaration *m_parent;
    Factory m_factory;
    std::size_t m_objectSize;
    bool m_abstract = false;
    std::vector<AttributeDeclaration> m_attributes;
    std::vector<RelationshipDeclaration> m_relationships;
    int m_toOneCount = 0;
    int m_toManyCount = 0;
};

// Handed to an entity's describe function. Attributes are optional unless said otherwise:
//     entity.attribute("version", AttributeType::Integer64).required().defaultValue(1);
//     entity.toOne("revision", "Revision", "revisionables");
class EntityBuilder
{
public:
    class AttributeOptions
    {
    public:
        AttributeOptions &required();
        AttributeOptions &defaultValue(const QVariant &value);
        AttributeOptions &transformer(const QString &name);
        // A string attribute whose values are mostly UUIDs in the stored form (newUuidString): each
        // such value is kept in memory as its 16 bytes, any other string as it is. Readers see the
        // same strings either way, and the store keeps them as strings; only the memory differs.
        AttributeOptions &uuidForm();
        // A string attribute whose values come from a short list (the name of a template's item): the
        // objects of a context keep a reference to one copy of each value the context has seen, 8
        // bytes where a string takes 24, and the context keeps every such value until it goes.
        // Readers, the store, undo and observation see the same strings; only the memory differs. Not
        // for values that vary from object to object, nor together with uuidForm() or rarelySet().
        AttributeOptions &fewValues();
        // An attribute that nearly every object leaves nil or at its type's zero (0, false, a null
        // string, date or data). Its value is kept out of the object's block, in a part of its own that
        // the object makes on the first write of any other value and lets go once every such value is
        // zero again. Readers, the store, undo and observation see no difference; only the memory
        // differs: an attribute that many objects do set costs more this way. Not for a transformable
        // attribute or one in UUID form.
        AttributeOptions &rarelySet();

    private:
        friend class EntityBuilder;
        explicit AttributeOptions(EntityDeclaration &entity, std::size_t index);
        EntityDeclaration &m_entity;
        std::size_t m_index;
    };

    class RelationshipOptions
    {
    public:
        RelationshipOptions &required();
        // A to-many relationship that nearly every object leaves empty: its set lies in the object's
        // rare part (AttributeOptions::rarelySet), which the first member makes. It must come after
        // every to-many relationship of the entity and its parents that is not rarely set. Not for a
        // to-one relationship.
        RelationshipOptions &rarelySet();

    private:
        friend class EntityBuilder;
        explicit RelationshipOptions(EntityDeclaration &entity, std::size_t index);
        EntityDeclaration &m_entity;
        std::size_t m_index;
    };

    explicit EntityBuilder(EntityDeclaration &entity);

    // An abstract entity has no objects of its own; fetches of it return the objects of its sub-entities.
    void setAbstract();
    AttributeOptions attribute(const QString &name, AttributeType type);
    RelationshipOptions toOne(const QString &name, const QString &destination, const QString &inverse);
    RelationshipOptions toMany(const QString &name, const QString &destination, const QString &inverse);

private:
    void checkNewName(const QString &name) const;
    EntityDeclaration &m_entity;
};

// Entity classes of a model register here, each in its own source file (STORVANE_REGISTER_ENTITY), so
// that a model can be assembled from every class linked into the program.
namespace EntityRegistry {

using DeclarationFunction = const EntityDeclaration &(*)();

bool add(const char *modelName, DeclarationFunction declaration);
std::vector<const EntityDeclaration *> declarations(const QString &modelName);

} // namespace EntityRegistry
