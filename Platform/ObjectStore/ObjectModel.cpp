/*
 * Turns a list of entity declarations into linked descriptions of entities, attributes and
 * relationships, and lays out how the attribute values of an entity's objects sit in memory. The
 * ObjectModel constructor works in passes, each reading what earlier ones filled: entities,
 * parents, properties, inverses, stored sides, positions and kinds. A contradiction in the
 * declarations goes to modelFault, which does not return, so a finished model is a consistent one.
 * The model owns the descriptions, and entities refer to them by plain pointers, a sub-entity
 * sharing its parent's. The lookup methods only read these tables, while normalizedAttributeValue
 * serves the defaults here and depends on no model.
 */
#include "ObjectStore/ObjectModel.h"

#include "Foundation/FatalError.h"
#include "ObjectStore/EntityDeclaration.h"
#include "ObjectStore/Internal/UuidFormValue.h"
#include "ObjectStore/ObjectSet.h"

#include <QDateTime>

#include <algorithm>
#include <functional>
#include <limits>

// The slot is the attribute's position in its entity's list, inherited attributes counted. Storage
// form and offset are not known yet: the ObjectModel constructor sets them right after creating
// the description.
AttributeDescription::AttributeDescription(const QString &name, const EntityDescription *entity, bool optional,
                                           AttributeType type, const QVariant &defaultValue,
                                           const QString &transformer, int slot)
    : PropertyDescription(name, entity, optional)
    , m_type(type)
    , m_defaultValue(defaultValue)
    , m_transformer(transformer)
    , m_slot(slot)
{
}

// Destination, inverse and stored side stay open here, because they can be resolved only once the
// properties of every entity exist.
RelationshipDescription::RelationshipDescription(const QString &name, const EntityDescription *entity,
                                                 bool optional, bool toMany, int slot)
    : PropertyDescription(name, entity, optional)
    , m_toMany(toMany)
    , m_slot(slot)
{
}

bool EntityDescription::isAbstract() const
{
    // Asks the declaration itself, which the model holds by plain pointer, so declarations must
    // outlive the model.
    return m_declaration->isAbstract();
}

bool EntityDescription::isKindOf(const EntityDescription &other) const
{
    // An entity's index is its position in its own model, so both entities must belong to the same
    // model for the answer to mean anything. An entity is a kind of itself. An index past the
    // table answers false.
    return std::size_t(other.m_index) < m_kindOf.size() && m_kindOf[std::size_t(other.m_index)];
}

QStringList EntityDescription::attributeNames() const
{
    // Slot order: inherited attributes come first, then the entity's own.
    QStringList names;
    for (const AttributeDescription *attribute : m_attributes)
        names << attribute->name();
    return names;
}

std::vector<const RelationshipDescription *> EntityDescription::toOneRelationships() const
{
    std::vector<const RelationshipDescription *> result;
    for (const RelationshipDescription *relationship : m_relationships)
        if (!relationship->isToMany())
            result.push_back(relationship);
    return result;
}

QStringList EntityDescription::toOneRelationshipNames() const
{
    QStringList names;
    for (const RelationshipDescription *relationship : toOneRelationships())
        names << relationship->name();
    return names;
}

const AttributeDescription *EntityDescription::attribute(const QString &name) const
{
    // Attributes and relationships share one table by name, so the kind must be tested before the
    // cast. An unknown name and the name of a relationship both answer null.
    const PropertyDescription *property = m_properties.value(name);
    return property && property->isAttribute() ? static_cast<const AttributeDescription *>(property) : nullptr;
}

const RelationshipDescription *EntityDescription::relationship(const QString &name) const
{
    // The model's constructor looks inverses up through this, so an inverse that names an
    // attribute is reported as one that does not exist.
    const PropertyDescription *property = m_properties.value(name);
    return property && !property->isAttribute() ? static_cast<const RelationshipDescription *>(property)
                                                : nullptr;
}

namespace {

// Being noreturn, it lets the constructor use what it has just checked without a further branch.
[[noreturn]] void modelFault(const QString &model, const QString &message)
{
    fatalError(QStringLiteral("Object model \"%1\": %2").arg(model, message));
}

// An object's attribute storage starts with one bit per attribute that says whether it is set.
constexpr std::size_t attributeSetBitsBytes = sizeof(quint64);
// One bit for each attribute in the quint64 at the start of the storage: 8 bytes make 64 bits. A
// larger limit needs a wider bit field as well.
constexpr std::size_t maximumAttributes = 64;
// The address of an object's rare part, where its entity has one.
constexpr std::size_t rarePartPointerBytes = sizeof(std::byte *);
// The pointer is added to the offsets without rounding, so its size must itself keep the next
// value aligned.
static_assert(rarePartPointerBytes % alignof(QVariant) == 0);

// The bytes an attribute's value takes in an object's storage: its type's size, rounded up so that the
// next value is aligned for any of the types.
std::size_t attributeStorageSize(AttributeType type, bool uuidForm, bool fewValues)
{
    std::size_t size = 0;
    switch (type) {
    case AttributeType::Integer64: size = sizeof(qint64); break;
    case AttributeType::Double: size = sizeof(double); break;
    case AttributeType::Float: size = sizeof(float); break;
    case AttributeType::Boolean: size = sizeof(bool); break;
    case AttributeType::String:
        // A string has three storage forms: the UUID form, a pointer to a string for an attribute
        // with few values, or the QString itself. Code that reads or writes the value must choose
        // by the same flags, or it would take the bytes for the wrong type.
        size = uuidForm    ? sizeof(ObjectStoreInternal::UuidFormValue)
             : fewValues ? sizeof(const QString *)
                         : sizeof(QString);
        break;
    case AttributeType::Date: size = sizeof(QDateTime); break;
    case AttributeType::Binary: size = sizeof(QByteArray); break;
    case AttributeType::Transformable: size = sizeof(QVariant); break;
    }
    constexpr std::size_t alignment = alignof(QVariant);
    static_assert(alignof(QString) <= alignment && alignof(QDateTime) <= alignment && alignof(QByteArray) <= alignment
                  && alignof(qint64) <= alignment && alignof(double) <= alignment
                  && alignof(ObjectStoreInternal::UuidFormValue) <= alignment);
    // Rounds up to a multiple of the alignment. With an alignment of 8, a bool gives (1 + 7) / 8 *
    // 8 = 8 bytes, and a size of 24 stays 24.
    return (size + alignment - 1) / alignment * alignment;
}

} // namespace

// The order of the declarations decides the entity indexes, but a parent may come after its
// children. The declarations are kept by pointer, not copied.
ObjectModel::ObjectModel(const QString &name, int version, const std::vector<const EntityDeclaration *> &declarations)
    : m_name(name)
    , m_version(version)
{
    if (version < 1)
        modelFault(name, QStringLiteral("versions start at 1"));

    // Entities first, in the order given.
    for (const EntityDeclaration *declaration : declarations) {
        // Checked before inserting, since a second insert under the same name would silently
        // replace the first entity in the table.
        if (m_byName.contains(declaration->name()))
            modelFault(name, QStringLiteral("entity \"%1\" is declared twice").arg(declaration->name()));
        auto entity = std::make_unique<EntityDescription>();
        entity->m_name = declaration->name();
        entity->m_declaration = declaration;
        // Taken before the entity is appended, so the first gets 0 and the index equals the
        // position in m_entities.
        entity->m_index = int(m_entities.size());
        m_byName.insert(entity->m_name, entity.get());
        m_byDeclaration.insert(declaration, entity.get());
        m_entityList.push_back(entity.get());
        // Only the owning pointer moves. The entity keeps its address however the vector grows, so
        // the plain pointers stored above stay good.
        m_entities.push_back(std::move(entity));
    }
    // A pass of its own, because a parent listed after its child is not in the table until the
    // first loop has ended.
    for (const auto &entity : m_entities) {
        const EntityDeclaration *parent = entity->m_declaration->parent();
        if (!parent)
            continue;
        const EntityDescription *superentity = m_byDeclaration.value(parent);
        if (!superentity)
            modelFault(name, QStringLiteral("the parent \"%1\" of \"%2\" is not part of the model")
                                 .arg(parent->name(), entity->m_name));
        entity->m_superentity = superentity;
        // Holds direct children only. The cast is sound because the entities were created
        // non-const by this constructor.
        const_cast<EntityDescription *>(superentity)->m_subentities.push_back(entity.get());
    }

    // The rare part's address comes first, where the first entity with a rarely set property puts it;
    // its sub-entities add theirs to the same part.
    const auto addRarePartPointer = [](EntityDescription &entity) {
        // An offset already set, by this entity or inherited from its parent, is kept. A real
        // offset is never 0, since the set bits occupy the first 8 bytes.
        if (entity.m_rarePartPointerOffset)
            return;
        entity.m_rarePartPointerOffset = entity.m_attributeStorageBytes;
        entity.m_attributeStorageBytes += rarePartPointerBytes;
    };

    // Properties, parents before children so that inherited descriptions are shared.
    std::vector<bool> built(m_entities.size(), false);
    // Calls itself for the parent, hence std::function rather than a plain lambda. The built flag
    // makes a second visit do nothing; without it an entity reached both through a child and by
    // the loop below would get its properties twice.
    std::function<void(EntityDescription &)> build = [&](EntityDescription &entity) {
        if (built[std::size_t(entity.m_index)])
            return;
        built[std::size_t(entity.m_index)] = true;
        const EntityDescription *super = entity.m_superentity;
        if (super)
            build(const_cast<EntityDescription &>(*super));
        const EntityDeclaration &declaration = *entity.m_declaration;
        // A declaration's lists must begin with the parent's properties, in the parent's order.
        // With 3 inherited attributes and a list of 5, the loop below starts at 3 and creates
        // slots 3 and 4.
        const std::size_t inheritedAttributes = super ? super->m_attributes.size() : 0;
        const std::size_t inheritedRelationships = super ? super->m_relationships.size() : 0;
        // A child's storage continues where its parent's ends, so the offsets in the shared
        // descriptions hold for objects of the child too.
        entity.m_attributeStorageBytes = super ? super->m_attributeStorageBytes : attributeSetBitsBytes;
        if (super) {
            entity.m_rareAttributes = super->m_rareAttributes;
            entity.m_rareToMany = super->m_rareToMany;
            entity.m_blockToManyCount = super->m_blockToManyCount;
            entity.m_rarePartBytes = super->m_rarePartBytes;
            entity.m_rarePartPointerOffset = super->m_rarePartPointerOffset;
            // Copies pointers, not descriptions: entity() of an inherited property still answers
            // the ancestor that declared it, which the inverse pass relies on.
            entity.m_attributes = super->m_attributes;
            entity.m_defaultedAttributes = super->m_defaultedAttributes;
            entity.m_relationships = super->m_relationships;
            entity.m_properties = super->m_properties;
        }
        for (std::size_t i = inheritedAttributes; i < declaration.attributes().size(); ++i) {
            const AttributeDeclaration &a = declaration.attributes()[i];
            QVariant defaultValue;
            if (a.defaultValue.isValid()) {
                // Brings the default into the form of the attribute's type, so that an int 1 given
                // for a Double becomes 1.0. A default that normalizes to nil counts as none and
                // stays out of m_defaultedAttributes.
                const std::optional<QVariant> normalized = normalizedAttributeValue(a.type, a.defaultValue);
                if (!normalized)
                    modelFault(name, QStringLiteral("the default of %1.%2 is no %3")
                                         .arg(entity.m_name, a.name, attributeTypeName(a.type)));
                defaultValue = *normalized;
            }
            if (a.type == AttributeType::Transformable && a.transformer.isEmpty())
                modelFault(name, QStringLiteral("%1.%2 names no transformer").arg(entity.m_name, a.name));
            auto description = std::make_unique<AttributeDescription>(a.name, &entity, a.optional, a.type,
                                                                      defaultValue, a.transformer, int(i));
            description->m_uuidForm = a.uuidForm;
            description->m_fewValues = a.fewValues;
            description->m_rarelySet = a.rarelySet;
            if (a.fewValues && (a.uuidForm || a.rarelySet))
                modelFault(name, QStringLiteral("%1.%2 cannot have few values: it is in UUID form or rarely set")
                                     .arg(entity.m_name, a.name));
            if (a.rarelySet) {
                if (a.type == AttributeType::Transformable || a.uuidForm)
                    modelFault(name, QStringLiteral("%1.%2 cannot be rarely set: it is transformable or in UUID form")
                                         .arg(entity.m_name, a.name));
                addRarePartPointer(entity);
                // For a rarely set attribute the offset counts from the start of the rare part,
                // not of the object's storage, so m_rarelySet must be looked at before the offset
                // is used.
                description->m_storageOffset = entity.m_rarePartBytes;
                entity.m_rarePartBytes += attributeStorageSize(a.type, a.uuidForm, a.fewValues);
                entity.m_rareAttributes.push_back(description.get());
            } else {
                // Example with an alignment of 8: the set bits take bytes 0 to 7, a Boolean goes
                // to offset 8, a Double after it to 16, and the storage is then 24 bytes long.
                description->m_storageOffset = entity.m_attributeStorageBytes;
                entity.m_attributeStorageBytes += attributeStorageSize(a.type, a.uuidForm, a.fewValues);
            }
            entity.m_attributes.push_back(description.get());
            if (defaultValue.isValid())
                entity.m_defaultedAttributes.push_back(description.get());
            entity.m_properties.insert(a.name, description.get());
            m_properties.push_back(std::move(description));
        }
        // Inherited attributes count too, as they use bits of the same field.
        if (entity.m_attributes.size() > maximumAttributes)
            modelFault(name, QStringLiteral("\"%1\" has more than %2 attributes").arg(entity.m_name).arg(maximumAttributes));
        for (std::size_t i = inheritedRelationships; i < declaration.relationships().size(); ++i) {
            const RelationshipDeclaration &r = declaration.relationships()[i];
            auto description =
                std::make_unique<RelationshipDescription>(r.name, &entity, r.optional, r.toMany, r.slot);
            // Only a to-many relationship can live in the rare part; the flag has no effect on a
            // to-one. The part holds just a pointer to the set's storage.
            if (r.toMany && r.rarelySet) {
                addRarePartPointer(entity);
                description->m_rarelySet = true;
                description->m_rarePartOffset = entity.m_rarePartBytes;
                entity.m_rarePartBytes += sizeof(ObjectStoreInternal::ObjectSetStorage *);
                entity.m_rareToMany.push_back(description.get());
            } else if (r.toMany) {
                // Ordinary to-many relationships must all precede the rare ones, so that the first
                // m_blockToManyCount of them are the ordinary ones. As the rare list is inherited,
                // an entity below one with a rare to-many can add only rare ones.
                if (!entity.m_rareToMany.empty())
                    modelFault(name, QStringLiteral("%1.%2 follows a rarely set to-many relationship without being one")
                                         .arg(entity.m_name, r.name));
                ++entity.m_blockToManyCount;
            }
            entity.m_relationships.push_back(description.get());
            entity.m_properties.insert(r.name, description.get());
            m_properties.push_back(std::move(description));
        }
        // To-one and to-many slots are numbered separately, by the declaration. The counts must
        // include inherited relationships, and every to-one slot must be filled, because the
        // position pass below dereferences each entry.
        entity.m_toOneBySlot.assign(std::size_t(declaration.toOneCount()), nullptr);
        entity.m_toManyBySlot.assign(std::size_t(declaration.toManyCount()), nullptr);
        for (const RelationshipDescription *relationship : entity.m_relationships)
            (relationship->isToMany() ? entity.m_toManyBySlot : entity.m_toOneBySlot)[std::size_t(
                relationship->slot())] = relationship;
    };
    for (const auto &entity : m_entities)
        build(*entity);

    // Destinations and inverses of the relationships each entity declares itself.
    for (const auto &entity : m_entities) {
        const EntityDeclaration &declaration = *entity->m_declaration;
        for (const RelationshipDeclaration &r : declaration.relationships()) {
            auto *relationship = const_cast<RelationshipDescription *>(entity->relationship(r.name));
            if (&relationship->entity() != entity.get())
                continue; // inherited: resolved with its declaring entity
            const QString qualified = entity->m_name + QLatin1Char('.') + r.name;
            const EntityDescription *destination = m_byName.value(r.destination);
            if (!destination)
                modelFault(name, QStringLiteral("the destination \"%1\" of %2 is not part of the model")
                                     .arg(r.destination, qualified));
            // Finds inherited relationships of the destination as well.
            const RelationshipDescription *inverse = destination->relationship(r.inverse);
            if (!inverse)
                modelFault(name, QStringLiteral("the inverse \"%1\" of %2 does not exist on \"%3\"")
                                     .arg(r.inverse, qualified, destination->m_name));
            // A relationship that were its own inverse would also end with neither side stored, as
            // the name comparison below needs two different names.
            if (inverse == relationship)
                modelFault(name, QStringLiteral("%1 is its own inverse").arg(qualified));
            const RelationshipDeclaration *back = nullptr;
            for (const RelationshipDeclaration &candidate : inverse->entity().m_declaration->relationships())
                if (candidate.name == inverse->name())
                    back = &candidate;
            // The inverse must name exactly this entity, not a parent or child of it. As the
            // inverse gets the same test in its own turn, each side has to name the very entity
            // that declares the other; an inverse the destination merely inherits is refused then.
            if (!back || back->inverse != r.name || m_byName.value(back->destination) != entity.get())
                modelFault(name, QStringLiteral("the inverse %1.%2 of %3 does not name it back")
                                     .arg(inverse->entity().m_name, inverse->name(), qualified));
            relationship->m_destination = destination;
            relationship->m_inverse = inverse;
        }
    }
    // Runs after all inverses are set, since it reads the other side of each relationship.
    for (const auto &property : m_properties) {
        if (property->isAttribute())
            continue;
        auto *relationship = static_cast<RelationshipDescription *>(property.get());
        const RelationshipDescription &inverse = *relationship->m_inverse;
        if (relationship->isToMany() != inverse.isToMany()) {
            // Between a to-one and a to-many, the to-one side is the stored one.
            relationship->m_storedSide = !relationship->isToMany();
        } else {
            const QString mine = relationship->entity().name() + QLatin1Char('.') + relationship->name();
            const QString theirs = inverse.entity().name() + QLatin1Char('.') + inverse.name();
            // When both sides are of the same kind, the smaller qualified name wins: of "A.x" and
            // "B.y" it is "A.x". Each side computes this alone, yet exactly one answers true,
            // whatever the order of the declarations.
            relationship->m_storedSide = mine < theirs;
        }
    }

    // The to-one links that keep a position.
    for (const auto &entity : m_entities) {
        // -1 means no position; only a to-one whose inverse is to-many gets an index. For three
        // slots whose inverses are to-many, to-one and to-many, the table is 0, -1, 1 and the
        // count 2.
        entity->m_toOnePositionIndex.assign(entity->m_toOneBySlot.size(), -1);
        for (std::size_t slot = 0; slot < entity->m_toOneBySlot.size(); ++slot)
            if (entity->m_toOneBySlot[slot]->inverse().isToMany())
                entity->m_toOnePositionIndex[slot] = entity->m_toOnePositionCount++;
    }

    // Kinds.
    for (const auto &entity : m_entities) {
        entity->m_kindOf.assign(m_entities.size(), false);
        // Marks the entity itself and every ancestor, which reduces isKindOf to one table lookup.
        for (const EntityDescription *e = entity.get(); e; e = e->m_superentity)
            entity->m_kindOf[std::size_t(e->m_index)] = true;
    }
    // Needs every kind table complete, hence a separate loop. The list includes the entity itself
    // unless it is abstract, and follows the order of the declarations.
    for (const auto &entity : m_entities)
        for (const auto &candidate : m_entities)
            if (!candidate->isAbstract() && candidate->isKindOf(*entity))
                entity->m_concreteKinds.push_back(candidate.get());
}

ObjectModel::~ObjectModel() = default;

std::shared_ptr<const ObjectModel> ObjectModel::fromRegistry(const QString &name, int version)
{
    // The name is both the key into the registry and the name of the model.
    return std::make_shared<const ObjectModel>(name, version, EntityRegistry::declarations(name));
}

// Three answers: nullopt when the value does not fit the type, an invalid QVariant for nil,
// otherwise the value in the type's own form. Callers must keep the first two apart.
std::optional<QVariant> normalizedAttributeValue(AttributeType type, const QVariant &value)
{
    // Nil passes for every type; whether the attribute is optional is not examined here.
    if (!value.isValid())
        return QVariant();
    const int id = value.metaType().id();
    // Bool is left out on purpose of the check: a bool is refused for the number types, though an
    // integer is accepted for a Boolean.
    const bool integral = id == QMetaType::Int || id == QMetaType::UInt || id == QMetaType::LongLong
        || id == QMetaType::ULongLong || id == QMetaType::Long || id == QMetaType::ULong || id == QMetaType::Short
        || id == QMetaType::UShort || id == QMetaType::Char || id == QMetaType::SChar || id == QMetaType::UChar;
    const bool real = id == QMetaType::Double || id == QMetaType::Float;
    switch (type) {
    case AttributeType::Integer64:
        // Unsigned values are tested before the conversion, which could otherwise turn a large one
        // negative: 9223372036854775807 passes, 9223372036854775808 is refused.
        if (id == QMetaType::ULongLong || id == QMetaType::ULong) {
            const qulonglong v = value.toULongLong();
            if (v > qulonglong(std::numeric_limits<qint64>::max()))
                return std::nullopt;
            return QVariant(qint64(v));
        }
        if (integral)
            return QVariant(qint64(value.toLongLong()));
        return std::nullopt;
    case AttributeType::Double:
        // Integers beyond 2 to the power of 53 may be rounded: 9007199254740993 becomes
        // 9007199254740992.
        if (integral || real)
            return QVariant(value.toDouble());
        return std::nullopt;
    case AttributeType::Float:
        if (integral || real)
            return QVariant(value.toFloat());
        return std::nullopt;
    case AttributeType::Boolean:
        if (id == QMetaType::Bool)
            return value;
        // Zero is false and any other integer true, -1 included; floating-point values are
        // refused.
        if (integral)
            return QVariant(value.toLongLong() != 0);
        return std::nullopt;
    case AttributeType::String:
        if (id != QMetaType::QString)
            return std::nullopt;
        // A null string becomes nil, while an empty one that is not null stays a value. Binary
        // below draws the same line.
        return value.toString().isNull() ? QVariant() : value;
    case AttributeType::Date:
        if (id != QMetaType::QDateTime)
            return std::nullopt;
        // An invalid date is taken as nil, not refused.
        return value.toDateTime().isValid() ? value : QVariant();
    case AttributeType::Binary:
        if (id != QMetaType::QByteArray)
            return std::nullopt;
        return value.toByteArray().isNull() ? QVariant() : value;
    case AttributeType::Transformable:
        // Any type passes; nothing here checks it against the attribute's transformer.
        return value;
    }
    return std::nullopt;
}
