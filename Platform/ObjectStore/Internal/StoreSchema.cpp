/*
 * Derives the SQLite layout of a model and writes the SQL that creates it. The constructor builds
 * the tables and link tables in one walk over the entities, and the other methods just read them.
 * The loader also compares the table texts with those SQLite keeps, and skips its column check
 * when they are equal.
 */
#include "ObjectStore/Internal/StoreSchema.h"

#include "ObjectStore/Internal/SqliteDatabase.h"
#include "ObjectStore/ObjectModel.h"
#include "ObjectStore/ValueTransformer.h"

namespace ObjectStoreInternal {

const QString StoreSchema::metadataTable = QStringLiteral("_metadata");
const QString StoreSchema::idColumn = QStringLiteral("_id");
const QString StoreSchema::ownerColumn = QStringLiteral("owner");
const QString StoreSchema::memberColumn = QStringLiteral("member");

namespace {

// The loader compares these names with the file's own, put in upper case, so they must stay upper
// case.
QString sqlType(AttributeType type)
{
    switch (type) {
    case AttributeType::Integer64:
    case AttributeType::Boolean:
    case AttributeType::Date:
        return QStringLiteral("INTEGER");
    case AttributeType::Double:
    case AttributeType::Float:
        return QStringLiteral("REAL");
    case AttributeType::String:
        return QStringLiteral("TEXT");
    case AttributeType::Binary:
    case AttributeType::Transformable:
        return QStringLiteral("BLOB");
    }
    return QString();
}

} // namespace

StoreSchema::StoreSchema(const ObjectModel &model)
    : m_tableByEntity(model.entities().size(), -1)
{
    for (const EntityDescription *entity : model.entities()) {
        // The entity that declares the relationship gets the link table, so inherited
        // relationships are skipped here. This comes before the test for abstract entities, since
        // one of them can declare such a relationship without having a table itself.
        for (const RelationshipDescription *relationship : entity->relationships())
            if (&relationship->entity() == entity && relationship->isToMany() && relationship->inverse().isToMany()
                && relationship->isStoredSide())
                m_joinTables.push_back(JoinTableSchema{
                    relationship, QStringLiteral("_join_%1_%2").arg(entity->name(), relationship->name())});
        if (entity->isAbstract())
            continue;
        TableSchema table;
        table.entity = entity;
        table.name = entity->name();
        for (const AttributeDescription *attribute : entity->attributes()) {
            const ValueTransformer *transformer = attribute->type() == AttributeType::Transformable
                ? ValueTransformers::find(attribute->transformerName())
                : nullptr;
            table.columns.push_back(
                ColumnSchema{attribute->name(), sqlType(attribute->type()), attribute, nullptr, transformer});
        }
        for (const RelationshipDescription *relationship : entity->relationships())
            if (!relationship->isToMany() && relationship->isStoredSide())
                table.columns.push_back(
                    ColumnSchema{relationship->name(), QStringLiteral("INTEGER"), nullptr, relationship, nullptr});
        // Taken before push_back(), the size is the new table's position: the third table gets 2.
        m_tableByEntity[std::size_t(entity->index())] = int(m_tables.size());
        m_tables.push_back(std::move(table));
    }
}

// The entity must be concrete: an abstract one keeps -1, which is no position in m_tables.
const TableSchema &StoreSchema::tableOf(const EntityDescription &entity) const
{
    return m_tables[std::size_t(m_tableByEntity[std::size_t(entity.index())])];
}

std::vector<const JoinTableSchema *> StoreSchema::joinTablesOwnedBy(const EntityDescription &entity) const
{
    std::vector<const JoinTableSchema *> result;
    for (const JoinTableSchema &join : m_joinTables)
        if (entity.isKindOf(join.relationship->entity()))
            result.push_back(&join);
    return result;
}

std::vector<IndexSchema> StoreSchema::indexes() const
{
    std::vector<IndexSchema> indexes;
    const auto add = [&indexes](const QString &table, const QString &column) {
        const QString name = QStringLiteral("_index_%1_%2").arg(table, column);
        indexes.push_back(IndexSchema{name, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                                .arg(quotedName(name), quotedName(table), quotedName(column))});
    };
    for (const TableSchema &table : m_tables)
        for (const ColumnSchema &column : table.columns)
            if (column.relationship)
                add(table.name, column.name);
    // The primary key (owner, member) already serves searches by owner, so just the member column
    // needs an index, such as "_index__join_Note_tags_member".
    for (const JoinTableSchema &join : m_joinTables)
        add(join.name, memberColumn);
    return indexes;
}

// The key makes an identity unique within its table; the loader tests uniqueness across tables.
QString StoreSchema::createTableSql(const TableSchema &table)
{
    QString sql = QStringLiteral("CREATE TABLE %1 (%2 INTEGER PRIMARY KEY").arg(quotedName(table.name), quotedName(idColumn));
    for (const ColumnSchema &column : table.columns)
        sql += QStringLiteral(", %1 %2").arg(quotedName(column.name), column.type);
    return sql + QLatin1Char(')');
}

// The key over both columns keeps a pair from being stored twice. WITHOUT ROWID stores the rows in
// the order of that key, so the members of one owner lie together.
QString StoreSchema::createJoinTableSql(const JoinTableSchema &table)
{
    return QStringLiteral("CREATE TABLE %1 (%2 INTEGER NOT NULL, %3 INTEGER NOT NULL, PRIMARY KEY (%2, %3)) WITHOUT ROWID")
        .arg(quotedName(table.name), quotedName(ownerColumn), quotedName(memberColumn));
}

// "value" has no declared type, so SQLite keeps text as text and integers as integers, which the
// loader's type tests rely on.
QString StoreSchema::createMetadataSql()
{
    return QStringLiteral("CREATE TABLE %1 (\"key\" TEXT PRIMARY KEY, \"value\")").arg(quotedName(metadataTable));
}

} // namespace ObjectStoreInternal
