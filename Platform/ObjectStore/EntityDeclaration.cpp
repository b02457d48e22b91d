/*
 * Builds the run-time description of entities and turns property names into the slot numbers that
 * accessors use. Constructing a declaration copies the parent's properties, then runs the describe
 * function with a builder, which appends to the declaration and returns option objects that adjust
 * the entry just added. A mistake in a declaration, or an accessor that does not fit it, ends in
 * fatalError instead of an error result. Declaration functions are collected per model name and
 * run when the declarations of that model are asked for.
 */
#include "ObjectStore/EntityDeclaration.h"

#include "Foundation/FatalError.h"

#include <QMap>
#include <QRegularExpression>

QString attributeTypeName(AttributeType type)
{
    switch (type) {
    case AttributeType::Integer64:
        return QStringLiteral("64-bit integer");
    case AttributeType::Double:
        return QStringLiteral("double");
    case AttributeType::Float:
        return QStringLiteral("float");
    case AttributeType::Boolean:
        return QStringLiteral("Boolean");
    case AttributeType::String:
        return QStringLiteral("string");
    case AttributeType::Date:
        return QStringLiteral("date");
    case AttributeType::Binary:
        return QStringLiteral("binary data");
    case AttributeType::Transformable:
        return QStringLiteral("transformable");
    }
    // Reached only by a value outside the enumeration. The switch has no default label, so a
    // compiler can warn when a new type is left out.
    return QString();
}

namespace {

// Names become table and column names of the store, quoted; they must be plain identifiers, and names
// that begin with an underscore or "sqlite" are kept for the store's own tables and columns.
bool isValidName(const QString &name)
{
    // For example "Item_2" passes, "_id" fails at its first character, and "SQLiteLog" matches the
    // pattern but fails the prefix test, which ignores case.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    return pattern.match(name).hasMatch() && !name.startsWith(QLatin1String("sqlite"), Qt::CaseInsensitive);
}

} // namespace

EntityDeclaration::EntityDeclaration(const QString &name, const EntityDeclaration *parent, Factory factory,
                                     std::size_t objectSize, Describe describe)
    : m_name(name)
    , m_parent(parent)
    , m_factory(factory)
    , m_objectSize(objectSize)
{
    if (!isValidName(name))
        fatalError(QStringLiteral("Entity name \"%1\" is not a plain identifier").arg(name));
    // The parent's properties come first, so an inherited property has the same slot in parent and
    // child. With three inherited attributes in slots 0 to 2, the first one declared here gets
    // slot 3. This is a copy: the parent must be complete by now, as later additions to it would
    // not arrive here.
    if (parent) {
        m_attributes = parent->m_attributes;
        m_relationships = parent->m_relationships;
        m_toOneCount = parent->m_toOneCount;
        m_toManyCount = parent->m_toManyCount;
    }
    EntityBuilder builder(*this);
    if (describe)
        describe(builder);
    // Checked only after the describe function has run, because that is where setAbstract() may be
    // called.
    if (!m_abstract && !m_factory)
        fatalError(QStringLiteral("Entity \"%1\" has a class that cannot be instantiated; declare it abstract")
                       .arg(name));
}

// The caller supplies the memory, which goes to the factory as it is. The abstract flag is tested
// as well as the factory, since an entity may be declared abstract although its class can be
// instantiated.
ManagedObject *EntityDeclaration::create(void *memory) const
{
    if (m_abstract || !m_factory)
        fatalError(QStringLiteral("Entity \"%1\" is abstract").arg(m_name));
    return m_factory(memory);
}

int EntityDeclaration::attributeSlot(const QString &name, AttributeType accessorType) const
{
    // The slot is the position in the attribute list, inherited attributes included.
    for (std::size_t slot = 0; slot < m_attributes.size(); ++slot) {
        const AttributeDeclaration &attribute = m_attributes[slot];
        if (attribute.name != name)
            continue;
        // A transformable attribute holds a value of any type the accessor names.
        if (attribute.type != accessorType && attribute.type != AttributeType::Transformable)
            fatalError(QStringLiteral("Accessor of %1.%2 uses a %3 for a %4 attribute")
                           .arg(m_name, name, attributeTypeName(accessorType), attributeTypeName(attribute.type)));
        return int(slot);
    }
    // There is no slot to return here, so the function relies on fatalError not coming back.
    fatalError(QStringLiteral("Entity \"%1\" declares no attribute \"%2\"").arg(m_name, name));
}

// The pointer leads into the relationship list, so it must not be kept while further relationships
// are being appended.
const RelationshipDeclaration *EntityDeclaration::findRelationship(const QString &name) const
{
    for (const RelationshipDeclaration &relationship : m_relationships)
        if (relationship.name == name)
            return &relationship;
    return nullptr;
}

int EntityDeclaration::toOneSlot(const char *name) const
{
    const RelationshipDeclaration *relationship = findRelationship(QString::fromLatin1(name));
    // A to-many relationship of this name is refused too: the two kinds number their slots
    // separately, so its number would mean an unrelated to-one slot.
    if (!relationship || relationship->toMany)
        fatalError(QStringLiteral("Entity \"%1\" declares no to-one relationship \"%2\"").arg(m_name, name));
    return relationship->slot;
}

int EntityDeclaration::toManySlot(const char *name) const
{
    const RelationshipDeclaration *relationship = findRelationship(QString::fromLatin1(name));
    if (!relationship || !relationship->toMany)
        fatalError(QStringLiteral("Entity \"%1\" declares no to-many relationship \"%2\"").arg(m_name, name));
    return relationship->slot;
}

// Climbs from this entity to its root ancestor, so an entity is a kind of itself and a parent is
// not a kind of its child. Declarations are compared by address, which requires a single
// declaration object for each entity.
bool EntityDeclaration::isKindOf(const EntityDeclaration &other) const
{
    for (const EntityDeclaration *entity = this; entity; entity = entity->m_parent)
        if (entity == &other)
            return true;
    return false;
}

EntityBuilder::EntityBuilder(EntityDeclaration &entity)
    : m_entity(entity)
{
}

void EntityBuilder::setAbstract()
{
    m_entity.m_abstract = true;
}

void EntityBuilder::checkNewName(const QString &name) const
{
    if (!isValidName(name))
        fatalError(QStringLiteral("Property name \"%1\" of entity \"%2\" is not a plain identifier")
                       .arg(name, m_entity.m_name));
    // Attributes and relationships share one set of names. The lists already hold the inherited
    // properties, so a child cannot declare a parent's name again either.
    const bool taken = std::any_of(m_entity.m_attributes.begin(), m_entity.m_attributes.end(),
                                   [&](const AttributeDeclaration &a) { return a.name == name; })
        || m_entity.findRelationship(name);
    if (taken)
        fatalError(QStringLiteral("Entity \"%1\" declares \"%2\" twice").arg(m_entity.m_name, name));
}

EntityBuilder::AttributeOptions EntityBuilder::attribute(const QString &name, AttributeType type)
{
    checkNewName(name);
    m_entity.m_attributes.push_back(AttributeDeclaration{name, type, true, QVariant(), QString()});
    return AttributeOptions(m_entity, m_entity.m_attributes.size() - 1);
}

EntityBuilder::RelationshipOptions EntityBuilder::toOne(const QString &name, const QString &destination,
                                                        const QString &inverse)
{
    checkNewName(name);
    // The count before the increment becomes the slot. Declaring a to-one, a to-many and another
    // to-one in an entity without a parent gives the slots 0, 0 and 1.
    m_entity.m_relationships.push_back(
        RelationshipDeclaration{name, destination, inverse, false, true, m_entity.m_toOneCount++, false});
    return RelationshipOptions(m_entity, m_entity.m_relationships.size() - 1);
}

EntityBuilder::RelationshipOptions EntityBuilder::toMany(const QString &name, const QString &destination,
                                                         const QString &inverse)
{
    checkNewName(name);
    m_entity.m_relationships.push_back(
        RelationshipDeclaration{name, destination, inverse, true, true, m_entity.m_toManyCount++, false});
    return RelationshipOptions(m_entity, m_entity.m_relationships.size() - 1);
}

// Keeps the index of the entry and not a reference to it, because appending another attribute may
// move the entries in memory.
EntityBuilder::AttributeOptions::AttributeOptions(EntityDeclaration &entity, std::size_t index)
    : m_entity(entity)
    , m_index(index)
{
}

EntityBuilder::AttributeOptions &EntityBuilder::AttributeOptions::required()
{
    m_entity.m_attributes[m_index].optional = false;
    return *this;
}

EntityBuilder::AttributeOptions &EntityBuilder::AttributeOptions::defaultValue(const QVariant &value)
{
    m_entity.m_attributes[m_index].defaultValue = value;
    return *this;
}

EntityBuilder::AttributeOptions &EntityBuilder::AttributeOptions::uuidForm()
{
    AttributeDeclaration &attribute = m_entity.m_attributes[m_index];
    if (attribute.type != AttributeType::String)
        fatalError(QStringLiteral("%1.%2 is not a string attribute").arg(m_entity.name(), attribute.name));
    attribute.uuidForm = true;
    return *this;
}

EntityBuilder::AttributeOptions &EntityBuilder::AttributeOptions::fewValues()
{
    AttributeDeclaration &attribute = m_entity.m_attributes[m_index];
    if (attribute.type != AttributeType::String)
        fatalError(QStringLiteral("%1.%2 is not a string attribute").arg(m_entity.name(), attribute.name));
    attribute.fewValues = true;
    return *this;
}

EntityBuilder::AttributeOptions &EntityBuilder::AttributeOptions::rarelySet()
{
    m_entity.m_attributes[m_index].rarelySet = true;
    return *this;
}

EntityBuilder::AttributeOptions &EntityBuilder::AttributeOptions::transformer(const QString &name)
{
    AttributeDeclaration &attribute = m_entity.m_attributes[m_index];
    if (attribute.type != AttributeType::Transformable)
        fatalError(QStringLiteral("%1.%2 is not transformable").arg(m_entity.name(), attribute.name));
    // Only the name is recorded; the transformer is not looked up at this point.
    attribute.transformer = name;
    return *this;
}

EntityBuilder::RelationshipOptions::RelationshipOptions(EntityDeclaration &entity, std::size_t index)
    : m_entity(entity)
    , m_index(index)
{
}

EntityBuilder::RelationshipOptions &EntityBuilder::RelationshipOptions::required()
{
    m_entity.m_relationships[m_index].optional = false;
    return *this;
}

EntityBuilder::RelationshipOptions &EntityBuilder::RelationshipOptions::rarelySet()
{
    RelationshipDeclaration &relationship = m_entity.m_relationships[m_index];
    // Unlike the option of the same name for attributes, this one is accepted for one kind only
    // and refuses a to-one relationship.
    if (!relationship.toMany)
        fatalError(QStringLiteral("%1.%2 is not a to-many relationship").arg(m_entity.name(), relationship.name));
    relationship.rarelySet = true;
    return *this;
}

namespace EntityRegistry {

namespace {
// The map is created on first use, so add() also works while static variables of other source
// files are being initialised, in whatever order that happens.
QMap<QString, std::vector<DeclarationFunction>> &registered()
{
    static QMap<QString, std::vector<DeclarationFunction>> map;
    return map;
}
} // namespace

bool add(const char *modelName, DeclarationFunction declaration)
{
    registered()[QString::fromLatin1(modelName)].push_back(declaration);
    // The constant result lets a call serve as the initialiser of a static variable.
    return true;
}

std::vector<const EntityDeclaration *> declarations(const QString &modelName)
{
    std::vector<const EntityDeclaration *> result;
    // An unknown model name gives an empty list. The loop runs over a copy of the registered
    // functions, so one that registers more does not disturb it. The addresses of the returned
    // references are kept, so each declaration must outlive the list.
    for (DeclarationFunction function : registered().value(modelName))
        result.push_back(&function());
    return result;
}

} // namespace EntityRegistry
