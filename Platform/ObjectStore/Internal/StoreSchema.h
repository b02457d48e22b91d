#pragma once

#include <QString>

#include <vector>

class AttributeDescription;
class EntityDescription;
class ObjectModel;
class RelationshipDescription;
struct ValueTransformer;

namespace ObjectStoreInternal {

// How a model lies in a SQLite file: one table per entity that has objects of its own, named like the
// entity, with the integer primary key "_id" (the objects' identity, unique across all tables), one
// column per attribute (inherited ones included) and one per stored to-one link, holding the target's
// identity; one table per stored many-to-many relationship with (owner, member) rows; and the table
// "_metadata" with the model's name and version.
//
// Columns of dates hold milliseconds since 1970 (UTC); Booleans 0 or 1; floats and doubles REAL;
// binary and transformable values BLOB.
struct ColumnSchema
{
    QString name;
    QString type; // declared SQL type
    const AttributeDescription *attribute = nullptr;
    const RelationshipDescription *relationship = nullptr; // a stored to-one link
    // The registered transformer of a transformable attribute. The store checks that every one is
    // registered before it builds its schema; registered transformers stay in place.
    const ValueTransformer *transformer = nullptr;
};

struct TableSchema
{
    const EntityDescription *entity = nullptr;
    QString name;
    std::vector<ColumnSchema> columns; // without "_id"
};

struct JoinTableSchema
{
    const RelationshipDescription *relationship = nullptr; // the stored side
    QString name;
};

struct IndexSchema
{
    QString name;
    QString createSql; // creates it when missing
};

class StoreSchema
{
public:
    static constexpr int applicationId = 0x53745676; // "StVv": a Storvane store
    static const QString metadataTable;
    static const QString idColumn;
    static const QString ownerColumn;
    static const QString memberColumn;

    explicit StoreSchema(const ObjectModel &model);

    const std::vector<TableSchema> &tables() const { return m_tables; }
    const std::vector<JoinTableSchema> &joinTables() const { return m_joinTables; }
    // The table of a concrete entity, by the entity's model index.
    const TableSchema &tableOf(const EntityDescription &entity) const;
    // The stored many-to-many relationships whose owner side the entity's objects are.
    std::vector<const JoinTableSchema *> joinTablesOwnedBy(const EntityDescription &entity) const;

    // The indexes by which a store read on demand finds objects through their links: one per stored
    // link column and one per member column of a link table.
    std::vector<IndexSchema> indexes() const;

    static QString createTableSql(const TableSchema &table);
    static QString createJoinTableSql(const JoinTableSchema &table);
    static QString createMetadataSql();

private:
    std::vector<TableSchema> m_tables;
    std::vector<int> m_tableByEntity;
    std::vector<JoinTableSchema> m_joinTables;
};

} // namespace ObjectStoreInternal
