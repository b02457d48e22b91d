#pragma once

#include "ObjectStore/AttributeType.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class EntityDeclaration;
class EntityDescription;

// The assembled description of a model: every entity with its parent and sub-entities resolved, every
// relationship with its destination and inverse. Immutable once built; shared by the contexts that use
// it. This is what introspection sees (the revision copy, inspectors, bindings by key).

class PropertyDescription
{
public:
    virtual ~PropertyDescription() = default;
    QString name() const { return m_name; }
    // The entity that declares the property (sub-entities inherit the same description).
    const EntityDescription &entity() const { return *m_entity; }
    bool isOptional() const { return m_optional; }
    virtual bool isAttribute() const = 0;

protected:
    PropertyDescription(const QString &name, const EntityDescription *entity, bool optional)
        : m_name(name)
        , m_entity(entity)
        , m_optional(optional)
    {
    }

private:
    QString m_name;
    const EntityDescription *m_entity;
    bool m_optional;
};

class AttributeDescription final : public PropertyDescription
{
public:
    AttributeDescription(const QString &name, const EntityDescription *entity, bool optional, AttributeType type,
                         const QVariant &defaultValue, const QString &transformer, int slot);
    bool isAttribute() const override { return true; }
    AttributeType type() const { return m_type; }
    // Set on insertion; an invalid QVariant when there is none.
    const QVariant &defaultValue() const { return m_defaultValue; }
    QString transformerName() const { return m_transformer; }
    int slot() const { return m_slot; }
    // Where the value lies in an object's attribute storage, in bytes from its start (for a rarely set
    // attribute: from the start of the object's rare part); the same in every entity that inherits the
    // attribute.
    std::size_t storageOffset() const { return m_storageOffset; }
    // A string attribute kept as UUID bits where it can be (EntityBuilder::AttributeOptions::uuidForm).
    bool inUuidForm() const { return m_uuidForm; }
    // A string attribute kept as a reference to its context's copy of the value
    // (EntityBuilder::AttributeOptions::fewValues).
    bool hasFewValues() const { return m_fewValues; }
    // Kept in the object's rare part (EntityBuilder::AttributeOptions::rarelySet).
    bool isRarelySet() const { return m_rarelySet; }

private:
    friend class ObjectModel;
    AttributeType m_type;
    bool m_uuidForm = false;
    bool m_fewValues = false;
    bool m_rarelySet = false;
    QVariant m_defaultValue;
    QString m_transformer;
    int m_slot;
    std::size_t m_storageOffset = 0;
};

class RelationshipDescription final : public PropertyDescription
{
public:
    RelationshipDescription(const QString &name, const EntityDescription *entity, bool optional, bool toMany,
                            int slot);
    bool isAttribute() const override { return false; }
    bool isToMany() const { return m_toMany; }
    const EntityDescription &destination() const { return *m_destination; }
    const RelationshipDescription &inverse() const { return *m_inverse; }
    // Slot in the to-one or to-many sequence of the entity's objects.
    int slot() const { return m_slot; }

    // Which side keeps the link in the store: the to-one side of a one-to-many pair, and one chosen side
    // of a one-to-one or many-to-many pair.
    bool isStoredSide() const { return m_storedSide; }
    // A to-many relationship whose set lies in the object's rare part (EntityBuilder::
    // RelationshipOptions::rarelySet), at rarePartOffset() bytes from its start.
    bool isRarelySet() const { return m_rarelySet; }
    std::size_t rarePartOffset() const { return m_rarePartOffset; }

private:
    friend class ObjectModel;
    bool m_toMany;
    bool m_rarelySet = false;
    std::size_t m_rarePartOffset = 0;
    int m_slot;
    const EntityDescription *m_destination = nullptr;
    const RelationshipDescription *m_inverse = nullptr;
    bool m_storedSide = false;
};

class EntityDescription
{
public:
    QString name() const { return m_name; }
    const EntityDeclaration &declaration() const { return *m_declaration; }
    bool isAbstract() const;
    const EntityDescription *superentity() const { return m_superentity; }
    // Direct sub-entities, in the order of the model.
    const std::vector<const EntityDescription *> &subentities() const { return m_subentities; }
    // This entity, when it can have objects, and every concrete entity below it.
    const std::vector<const EntityDescription *> &concreteKinds() const { return m_concreteKinds; }
    bool isKindOf(const EntityDescription &other) const;
    // Position in the model's entity list.
    int index() const { return m_index; }

    // Inherited properties first, each list in declared order.
    const std::vector<const AttributeDescription *> &attributes() const { return m_attributes; }
    // The attributes with a default value, which a new object starts with; in the order of attributes().
    const std::vector<const AttributeDescription *> &defaultedAttributes() const { return m_defaultedAttributes; }
    const std::vector<const RelationshipDescription *> &relationships() const { return m_relationships; }
    QStringList attributeNames() const;
    std::vector<const RelationshipDescription *> toOneRelationships() const;
    QStringList toOneRelationshipNames() const;
    // The bytes of an object's attribute storage: which attributes are set (one bit each), then each
    // value in the attribute's own type (a variant only for a transformable one).
    std::size_t attributeStorageBytes() const { return m_attributeStorageBytes; }
    // The rarely set attributes, in the order of attributes(), whose values an object keeps in a part
    // of its own (rarePartBytes() long), made on the first value other than the type's zero or the
    // first member of a rarely set to-many relationship (rareToManyRelationships(), whose sets lie there
    // too); its address lies in the attribute storage at rarePartPointerOffset(). No part: both are 0.
    const std::vector<const AttributeDescription *> &rareAttributes() const { return m_rareAttributes; }
    const std::vector<const RelationshipDescription *> &rareToManyRelationships() const { return m_rareToMany; }
    // The to-many sets in the object's block: the slots below this count (the rarely set ones follow).
    int blockToManyCount() const { return m_blockToManyCount; }
    std::size_t rarePartBytes() const { return m_rarePartBytes; }
    std::size_t rarePartPointerOffset() const { return m_rarePartPointerOffset; }
    int toOneCount() const { return int(m_toOneBySlot.size()); }
    int toManyCount() const { return int(m_toManyBySlot.size()); }
    const RelationshipDescription &toOneRelationship(int slot) const { return *m_toOneBySlot[std::size_t(slot)]; }
    // A to-one link whose inverse is to-many keeps the object's position in the target's set: the
    // index of that position among the object's positions, -1 for a link without one.
    int toOnePositionIndex(int slot) const { return m_toOnePositionIndex[std::size_t(slot)]; }
    int toOnePositionCount() const { return m_toOnePositionCount; }
    const RelationshipDescription &toManyRelationship(int slot) const { return *m_toManyBySlot[std::size_t(slot)]; }

    // Null when the entity has no such property.
    const PropertyDescription *property(const QString &name) const { return m_properties.value(name); }
    const AttributeDescription *attribute(const QString &name) const;
    const RelationshipDescription *relationship(const QString &name) const;

private:
    friend class ObjectModel;
    QString m_name;
    const EntityDeclaration *m_declaration = nullptr;
    const EntityDescription *m_superentity = nullptr;
    std::vector<const EntityDescription *> m_subentities;
    std::vector<const EntityDescription *> m_concreteKinds;
    std::vector<bool> m_kindOf; // by model index: whether this entity is a kind of that one
    int m_index = 0;
    std::vector<const AttributeDescription *> m_attributes;
    std::vector<const AttributeDescription *> m_defaultedAttributes;
    std::vector<const RelationshipDescription *> m_relationships;
    QHash<QString, const PropertyDescription *> m_properties;
    std::vector<const RelationshipDescription *> m_toOneBySlot;
    std::vector<const RelationshipDescription *> m_toManyBySlot;
    std::vector<int> m_toOnePositionIndex; // by to-one slot
    int m_toOnePositionCount = 0;
    std::size_t m_attributeStorageBytes = 0;
    std::vector<const AttributeDescription *> m_rareAttributes;
    std::vector<const RelationshipDescription *> m_rareToMany;
    int m_blockToManyCount = 0;
    std::size_t m_rarePartBytes = 0;
    std::size_t m_rarePartPointerOffset = 0;
};

class ObjectModel
{
public:
    // Assembles a model from entity declarations. The parent of every entity and the destination of every
    // relationship must be part of the model, and every relationship must name an inverse that names it
    // back; a model that breaks these rules is a fault of the program and ends it. `version` grows with
    // every change of the model; stores remember the version that wrote them.
    ObjectModel(const QString &name, int version, const std::vector<const EntityDeclaration *> &declarations);
    ~ObjectModel();

    // A model of every entity registered for `name` (EntityRegistry).
    static std::shared_ptr<const ObjectModel> fromRegistry(const QString &name, int version);

    QString name() const { return m_name; }
    int version() const { return m_version; }
    const std::vector<const EntityDescription *> &entities() const { return m_entityList; }
    // Null when the model has no entity of that name.
    const EntityDescription *entity(const QString &name) const { return m_byName.value(name); }
    const EntityDescription *entity(const EntityDeclaration &declaration) const
    {
        return m_byDeclaration.value(&declaration);
    }

    ObjectModel(const ObjectModel &) = delete;
    ObjectModel &operator=(const ObjectModel &) = delete;

private:
    QString m_name;
    int m_version;
    std::vector<std::unique_ptr<EntityDescription>> m_entities;
    std::vector<std::unique_ptr<PropertyDescription>> m_properties;
    std::vector<const EntityDescription *> m_entityList;
    QHash<QString, const EntityDescription *> m_byName;
    QHash<const EntityDeclaration *, const EntityDescription *> m_byDeclaration;
};

// A value brought to the attribute's stored type: numbers convert among the numeric types (a Boolean
// accepts integers: non-zero is true), null Qt values (QString(), QByteArray(), an invalid QDateTime) and
// an invalid QVariant are nil (an invalid QVariant in the result). Nothing when the value cannot be one.
std::optional<QVariant> normalizedAttributeValue(AttributeType type, const QVariant &value);
