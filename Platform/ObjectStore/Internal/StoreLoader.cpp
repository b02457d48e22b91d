/*
 * Reads a SQLite store into an object graph, or just works out how the file differs from the
 * current schema. Control runs in a fixed order: identity and version, then the tables, then
 * objects with their to-one links, then the rows of the link tables. The table check fills a
 * MigrationPlan with pointers into the schema, and the later steps use it to skip what the file
 * lacks. Links of both kinds are resolved through m_objects, which maps identities to the objects
 * read so far. The first error ends the run.
 */
#include "ObjectStore/Internal/SqliteStore.h"

#include "ObjectStore/Internal/ObjectAccess.h"
#include "ObjectStore/Internal/ObjectGraph.h"
#include "ObjectStore/ObjectModel.h"
#include "ObjectStore/ValueTransformer.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>

namespace ObjectStoreInternal {

using Access = ManagedObjectAccess;

// Sorts a SQLite failure into a store error. The low byte is the primary result code and the
// higher bits refine it, so masking handles a whole family at once: 778 (a failed write) gives 778
// & 0xff = 10, which is SQLITE_IOERR. Codes not listed below, SQLITE_CORRUPT among them, stay
// Damaged.
StoreError errorFromSqlite(int code, const QString &message, const QString &what, int systemErrno)
{
    StoreError::Kind kind = StoreError::Kind::Damaged;
    int systemError = 0;
    switch (code & 0xff) {
    case SQLITE_FULL:
        systemError = ENOSPC;
        break;
    case SQLITE_READONLY:
        systemError = EROFS;
        break;
    case SQLITE_IOERR:
        // An I/O error can have many causes, so errno is passed on just for a full disk, an
        // exceeded quota or a read-only file system; otherwise systemError stays 0.
        if (systemErrno == ENOSPC || systemErrno == EDQUOT || systemErrno == EROFS)
            systemError = systemErrno;
        break;
    default:
        break;
    }
    switch (code & 0xff) {
    case SQLITE_NOTADB:
        return StoreError(StoreError::Kind::NotAStore, QStringLiteral("The file is not a Storvane document."));
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
        kind = StoreError::Kind::FileError;
        break;
    default:
        break;
    }
    return StoreError(kind, QStringLiteral("%1 (%2).").arg(what, message), systemError);
}

// Reads the error state the connection holds now, so call it right after the failure, before
// another call on the same connection replaces that state.
StoreError errorFromSqlite(const SqliteDatabase &db, const QString &what)
{
    return errorFromSqlite(db.errorCode(), db.errorMessage(), what, db.systemErrorCode());
}

StoreLoader::StoreLoader(SqliteDatabase &db, const ObjectModel &model, const StoreSchema &schema, ObjectGraph &graph)
    : m_db(db)
    , m_model(model)
    , m_schema(schema)
    , m_graph(graph)
{
}

StoreError StoreLoader::damaged(const QString &what) const
{
    return StoreError{StoreError::Kind::Damaged, QStringLiteral("The document is damaged: %1.").arg(what)};
}

namespace {

// The single integer a pragma answers; nothing when it fails.
std::optional<qint64> pragmaValue(SqliteDatabase &db, const QString &pragma)
{
    SqliteStatement statement = db.prepare(QStringLiteral("PRAGMA ") + pragma);
    if (!statement.isValid() || statement.step() != SQLITE_ROW)
        return std::nullopt;
    return statement.columnInt64(0);
}

} // namespace

// Tests the application id, the format version, the whole file if asked, and last the metadata
// rows. m_userVersion is set after all of them pass, so callers may use it just when this returns
// nothing.
std::optional<StoreError> StoreLoader::checkIdentity(bool wholeFile)
{
    const std::optional<qint64> applicationId = pragmaValue(m_db, QStringLiteral("application_id"));
    if (!applicationId)
        return errorFromSqlite(m_db, QStringLiteral("The document could not be read"));
    if (*applicationId != StoreSchema::applicationId) {
        // SQLite opens a zero-byte file as an empty database with application id 0, so the page
        // count tells an empty file from another program's database.
        const std::optional<qint64> pages = pragmaValue(m_db, QStringLiteral("page_count"));
        if (pages && *pages == 0)
            return StoreError{StoreError::Kind::NotAStore, QStringLiteral("The file is empty.")};
        return StoreError{StoreError::Kind::NotAStore,
                          QStringLiteral("The file is a database of another program, not a Storvane document.")};
    }
    const std::optional<qint64> userVersion = pragmaValue(m_db, QStringLiteral("user_version"));
    if (!userVersion)
        return errorFromSqlite(m_db, QStringLiteral("The document could not be read"));
    // An older version passes and is later reported as versionChanges: with a model at version 3,
    // a file at 2 goes on and a file at 4 stops here.
    if (*userVersion > m_model.version())
        return StoreError{StoreError::Kind::NewerVersion,
                          QStringLiteral("The document was written by a newer version of Storvane (format %1; this "
                                         "version reads up to %2).")
                              .arg(*userVersion)
                              .arg(m_model.version())};
    if (*userVersion < 1)
        return damaged(QStringLiteral("it has no format version"));

    if (wholeFile) {
        // quick_check reads through the whole file, so it runs just when load() asks for it. The
        // argument 1 stops it at the first problem, so one row is enough: it holds either "ok" or
        // that problem.
        SqliteStatement check = m_db.prepare(QStringLiteral("PRAGMA quick_check(1)"));
        if (!check.isValid())
            return errorFromSqlite(m_db, QStringLiteral("The document could not be checked"));
        const int checked = check.step();
        if (checked != SQLITE_ROW)
            return errorFromSqlite(m_db, QStringLiteral("The document could not be checked"));
        const QString verdict = check.columnText(0);
        if (verdict != QLatin1String("ok"))
            return damaged(QStringLiteral("its integrity check failed (%1)").arg(verdict));
    }

    SqliteStatement metadata = m_db.prepare(
        QStringLiteral("SELECT \"value\" FROM %1 WHERE \"key\" = ?").arg(quotedName(StoreSchema::metadataTable)));
    if (!metadata.isValid())
        return damaged(QStringLiteral("its description is missing"));
    metadata.bindText(1, QStringLiteral("modelName"));
    // The value column has no declared type, so the storage class is tested as well: text for the
    // name, an integer for the version.
    if (metadata.step() != SQLITE_ROW || metadata.columnType(0) != SQLITE_TEXT)
        return damaged(QStringLiteral("its description is missing"));
    const QString modelName = metadata.columnText(0);
    if (modelName != m_model.name())
        return StoreError{StoreError::Kind::OtherModel,
                          QStringLiteral("The file is a Storvane store of another kind (\"%1\").").arg(modelName)};
    // The statement must be reset before it takes a new parameter; SQLite refuses to bind to one
    // that is still stepping through rows.
    metadata.reset();
    metadata.bindText(1, QStringLiteral("modelVersion"));
    // The version is kept twice, as user_version and in this row, and both must agree: 2 in one
    // and 3 in the other counts as damage.
    if (metadata.step() != SQLITE_ROW || metadata.columnType(0) != SQLITE_INTEGER
        || metadata.columnInt64(0) != *userVersion)
        return damaged(QStringLiteral("its version record does not match its format"));
    m_userVersion = *userVersion;
    return std::nullopt;
}

// Compares the file's tables with the schema without reading objects. What is absent goes into the
// plan and is no error, while a wrong kind or type stops the check. Tables and columns the schema
// does not know are passed over. The plan gets pointers into m_schema, so the schema must outlive
// it.
std::optional<StoreError> StoreLoader::inspectTables(MigrationPlan &plan)
{
    struct StoredObject
    {
        QString type;
        QString sql; // the statement that made it
    };
    QHash<QString, StoredObject> objects; // by name
    SqliteStatement master = m_db.prepare(QStringLiteral("SELECT name, type, sql FROM sqlite_master"));
    if (!master.isValid())
        return errorFromSqlite(m_db, QStringLiteral("The document's tables could not be read"));
    int result = SQLITE_ROW;
    while ((result = master.step()) == SQLITE_ROW)
        objects.insert(master.columnText(0), StoredObject{master.columnText(1), master.columnText(2)});
    if (result != SQLITE_DONE)
        return errorFromSqlite(m_db, QStringLiteral("The document's tables could not be read"));

    SqliteStatement columnsOf = m_db.prepare(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"));
    if (!columnsOf.isValid())
        return errorFromSqlite(m_db, QStringLiteral("The document's tables could not be read"));
    struct Column
    {
        QString type;
        bool primaryKey;
    };
    // Returns nothing when reading fails. Type names are put in upper case because SQLite keeps
    // them as they were written, while the schema's names are in upper case.
    const auto readColumns = [&](const QString &table) -> std::optional<QHash<QString, Column>> {
        QHash<QString, Column> columns;
        columnsOf.reset();
        columnsOf.bindText(1, table);
        int step = SQLITE_ROW;
        while ((step = columnsOf.step()) == SQLITE_ROW)
            columns.insert(columnsOf.columnText(0), Column{columnsOf.columnText(1).toUpper(), columnsOf.columnInt64(2) != 0});
        if (step != SQLITE_DONE)
            return std::nullopt;
        return columns;
    };
    const auto otherModel = [](const QString &what) {
        return StoreError{StoreError::Kind::OtherModel,
                          QStringLiteral("The file is a Storvane store of another kind (%1).").arg(what)};
    };

    for (const TableSchema &table : m_schema.tables()) {
        const auto found = objects.constFind(table.name);
        if (found == objects.constEnd()) {
            plan.missingTables.push_back(&table);
            continue;
        }
        if (found->type != QLatin1String("table"))
            return damaged(QStringLiteral("\"%1\" is not a table").arg(table.name));
        // A table made by the very statement that makes it now has every column, each of its type:
        // SQLite keeps the statement's text and reads the table's columns from it.
        if (found->sql == StoreSchema::createTableSql(table))
            continue;
        // A different text is not yet a mismatch: the columns may stand in another order or some
        // may be absent, so they are compared one by one.
        const auto columns = readColumns(table.name);
        if (!columns)
            return errorFromSqlite(m_db, QStringLiteral("The table \"%1\" could not be read").arg(table.name));
        const Column id = columns->value(StoreSchema::idColumn, Column{QString(), false});
        if (id.type != QLatin1String("INTEGER") || !id.primaryKey)
            return otherModel(QStringLiteral("table \"%1\" has no identity column").arg(table.name));
        for (const ColumnSchema &column : table.columns) {
            // An absent column is left to the plan, but a present one must have the declared type:
            // INTEGER where the schema now says TEXT is refused.
            const auto present = columns->constFind(column.name);
            if (present == columns->constEnd())
                plan.missingColumns.emplace_back(&table, &column);
            else if (present->type != column.type)
                return otherModel(QStringLiteral("column \"%1.%2\" holds %3, not %4")
                                      .arg(table.name, column.name, present->type, column.type));
        }
    }
    for (const JoinTableSchema &join : m_schema.joinTables()) {
        const auto found = objects.constFind(join.name);
        if (found == objects.constEnd()) {
            plan.missingJoinTables.push_back(&join);
            continue;
        }
        if (found->type != QLatin1String("table"))
            return damaged(QStringLiteral("\"%1\" is not a table").arg(join.name));
        if (found->sql == StoreSchema::createJoinTableSql(join))
            continue;
        const auto columns = readColumns(join.name);
        if (!columns)
            return errorFromSqlite(m_db, QStringLiteral("The table \"%1\" could not be read").arg(join.name));
        if (!columns->contains(StoreSchema::ownerColumn) || !columns->contains(StoreSchema::memberColumn))
            return otherModel(QStringLiteral("table \"%1\" is not a link table").arg(join.name));
    }
    return std::nullopt;
}

// Converts one result column to the QVariant its attribute calls for. SQLite ties a type to the
// value, not to the column, so the storage class is tested before reading. NULL gives an invalid
// QVariant, which counts as success, while std::nullopt means that the value does not fit.
// schema.attribute must be set, so link columns cannot be passed.
std::optional<QVariant> readStoredValue(const SqliteStatement &row, int column, const ColumnSchema &schema)
{
    const AttributeDescription &attribute = *schema.attribute;
    const int type = row.columnType(column);
    if (type == SQLITE_NULL)
        return QVariant();
    switch (attribute.type()) {
    case AttributeType::Integer64:
        if (type != SQLITE_INTEGER)
            return std::nullopt;
        return QVariant(row.columnInt64(column));
    case AttributeType::Double:
        if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
            return std::nullopt;
        return QVariant(row.columnDouble(column));
    case AttributeType::Float:
        if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
            return std::nullopt;
        return QVariant(float(row.columnDouble(column)));
    case AttributeType::Boolean: {
        if (type != SQLITE_INTEGER)
            return std::nullopt;
        const qint64 value = row.columnInt64(column);
        if (value != 0 && value != 1)
            return std::nullopt;
        return QVariant(value == 1);
    }
    case AttributeType::String: {
        if (type != SQLITE_TEXT)
            return std::nullopt;
        const QByteArrayView bytes = row.columnUtf8View(column);
        // fromUtf8() would quietly put replacement characters in place of bad bytes, so the bytes
        // are tested first.
        if (!bytes.isValidUtf8())
            return std::nullopt;
        if (bytes.isEmpty())
            return QVariant(QStringLiteral(""));
        return QVariant(QString::fromUtf8(bytes));
    }
    case AttributeType::Date: {
        if (type != SQLITE_INTEGER)
            return std::nullopt;
        // The number is milliseconds since 1970 in UTC: 86400000 is the start of 2 January 1970.
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(row.columnInt64(column), Qt::UTC);
        if (!date.isValid())
            return std::nullopt;
        return QVariant(date);
    }
    case AttributeType::Binary:
        if (type != SQLITE_BLOB)
            return std::nullopt;
        return QVariant(row.columnBlob(column));
    case AttributeType::Transformable: {
        if (type != SQLITE_BLOB)
            return std::nullopt;
        std::optional<QVariant> value = schema.transformer->decode(row.columnBlob(column));
        // A decoded but invalid QVariant is refused too, since that is what NULL reads as.
        if (!value || !value->isValid())
            return std::nullopt;
        return value;
    }
    }
    return std::nullopt;
}

// Works in two passes. The first creates the objects, sets their attributes and puts their to-one
// links aside; the second connects the links, since a target may lie in a table read later. The
// plan must come from inspectTables() on the same schema, as tables and columns are matched by
// address. After an error, objects created so far remain in the graph, as nothing here takes them
// back.
std::optional<StoreError> StoreLoader::loadObjects(const MigrationPlan &plan)
{
    for (const TableSchema &table : m_schema.tables()) {
        if (std::find(plan.missingTables.begin(), plan.missingTables.end(), &table) != plan.missingTables.end())
            continue;
        std::vector<const ColumnSchema *> present;
        std::vector<const ColumnSchema *> missing;
        for (const ColumnSchema &column : table.columns) {
            const bool isMissing = std::find(plan.missingColumns.begin(), plan.missingColumns.end(),
                                             std::make_pair(&table, &column))
                != plan.missingColumns.end();
            (isMissing ? missing : present).push_back(&column);
        }
        QString sql = QStringLiteral("SELECT ") + quotedName(StoreSchema::idColumn);
        for (const ColumnSchema *column : present)
            sql += QStringLiteral(", ") + quotedName(column->name);
        sql += QStringLiteral(" FROM ") + quotedName(table.name);
        SqliteStatement rows = m_db.prepare(sql);
        if (!rows.isValid())
            return errorFromSqlite(m_db, QStringLiteral("The table \"%1\" could not be read").arg(table.name));
        int result = SQLITE_ROW;
        while ((result = rows.step()) == SQLITE_ROW) {
            const qint64 id = rows.columnInt64(0);
            if (rows.columnType(0) != SQLITE_INTEGER || id <= 0)
                return damaged(QStringLiteral("an object of \"%1\" has no valid identity").arg(table.name));
            ManagedObject *object = m_graph.materialize(*table.entity, id);
            // m_objects spans the tables and so catches what the primary key of a single table
            // cannot: an object 7 in two tables stops the load.
            if (!m_objects.emplace(id, object).second)
                return damaged(QStringLiteral("two objects share the identity %1").arg(id));
            for (std::size_t i = 0; i < present.size(); ++i) {
                const ColumnSchema &column = *present[i];
                // Result column 0 is the identity, so present[0] is column 1, present[1] is column
                // 2 and so on.
                const int index = int(i) + 1;
                if (column.attribute) {
                    std::optional<QVariant> value = readStoredValue(rows, index, column);
                    if (!value)
                        return damaged(QStringLiteral("the value of \"%1.%2\" of object %3 is not valid")
                                           .arg(table.name, column.name)
                                           .arg(id));
                    Access::setValue(*object, column.attribute->slot(), std::move(*value));
                    continue;
                }
                const int type = rows.columnType(index);
                if (type == SQLITE_NULL)
                    continue;
                if (type != SQLITE_INTEGER)
                    return damaged(QStringLiteral("the link \"%1.%2\" of object %3 is not valid")
                                       .arg(table.name, column.name)
                                       .arg(id));
                m_links.push_back(PendingLink{object, column.relationship, rows.columnInt64(index)});
            }
            // An attribute whose column is absent from the file gets its default, while a stored
            // NULL above stays an empty value. An absent link column puts no link aside.
            for (const ColumnSchema *column : missing)
                if (column->attribute)
                    Access::setValue(*object, column->attribute->slot(), QVariant(column->attribute->defaultValue()));
        }
        if (result != SQLITE_DONE)
            return errorFromSqlite(m_db, QStringLiteral("The table \"%1\" could not be read").arg(table.name));
    }

    // m_objects is complete now, so an identity not found in it belongs to no object that was
    // read.
    for (const PendingLink &link : m_links) {
        const auto target = m_objects.find(link.target);
        const auto where = [&link] {
            return link.relationship->entity().name() + QLatin1Char('.') + link.relationship->name();
        };
        if (target == m_objects.end())
            return damaged(QStringLiteral("\"%1\" of object %2 names an object that does not exist")
                               .arg(where())
                               .arg(link.object->objectId()));
        if (!target->second->entity().isKindOf(link.relationship->destination()))
            return damaged(QStringLiteral("\"%1\" of object %2 names a %3")
                               .arg(where())
                               .arg(link.object->objectId())
                               .arg(target->second->entityName()));
        if (!m_graph.linkLoaded(*link.object, *link.relationship, *target->second))
            return damaged(QStringLiteral("\"%1\" links two objects to one partner").arg(where()));
    }
    m_links.clear();
    return std::nullopt;
}

// Connects the many-to-many links. loadObjects() must have filled m_objects before, as the rows
// hold nothing but identities. A link table absent from the file is skipped, so its relationship
// gets no links here.
std::optional<StoreError> StoreLoader::loadJoins(const MigrationPlan &plan)
{
    for (const JoinTableSchema &join : m_schema.joinTables()) {
        if (std::find(plan.missingJoinTables.begin(), plan.missingJoinTables.end(), &join) != plan.missingJoinTables.end())
            continue;
        SqliteStatement rows = m_db.prepare(QStringLiteral("SELECT %1, %2 FROM %3")
                                                .arg(quotedName(StoreSchema::ownerColumn),
                                                     quotedName(StoreSchema::memberColumn), quotedName(join.name)));
        if (!rows.isValid())
            return errorFromSqlite(m_db, QStringLiteral("The table \"%1\" could not be read").arg(join.name));
        const RelationshipDescription &relationship = *join.relationship;
        int result = SQLITE_ROW;
        while ((result = rows.step()) == SQLITE_ROW) {
            if (rows.columnType(0) != SQLITE_INTEGER || rows.columnType(1) != SQLITE_INTEGER)
                return damaged(QStringLiteral("a row of \"%1\" is not valid").arg(join.name));
            const auto owner = m_objects.find(rows.columnInt64(0));
            const auto member = m_objects.find(rows.columnInt64(1));
            // The order matters: both lookups are tested before they are dereferenced, and
            // linkLoaded() comes last so that it gets just pairs that exist and have fitting
            // entities.
            if (owner == m_objects.end() || member == m_objects.end()
                || !owner->second->entity().isKindOf(relationship.entity())
                || !member->second->entity().isKindOf(relationship.destination())
                || !m_graph.linkLoaded(*owner->second, relationship, *member->second))
                return damaged(QStringLiteral("a row of \"%1\" names objects that cannot be linked").arg(join.name));
        }
        if (result != SQLITE_DONE)
            return errorFromSqlite(m_db, QStringLiteral("The table \"%1\" could not be read").arg(join.name));
    }
    return std::nullopt;
}

Result<MigrationPlan, StoreError> StoreLoader::inspect()
{
    if (std::optional<StoreError> error = checkIdentity(false))
        return *error;
    MigrationPlan plan;
    if (std::optional<StoreError> error = inspectTables(plan))
        return *error;
    // Files of a newer version were turned away by checkIdentity(), so a difference here means an
    // older file.
    plan.versionChanges = m_userVersion != m_model.version();
    return plan;
}

// Use a loader for one load: m_objects is not emptied here, so a second run would meet the
// identities of the first and report them as duplicates.
Result<MigrationPlan, StoreError> StoreLoader::load()
{
    if (std::optional<StoreError> error = checkIdentity(true))
        return *error;
    MigrationPlan plan;
    if (std::optional<StoreError> error = inspectTables(plan))
        return *error;
    if (std::optional<StoreError> error = loadObjects(plan))
        return *error;
    if (std::optional<StoreError> error = loadJoins(plan))
        return *error;
    plan.versionChanges = m_userVersion != m_model.version();
    return plan;
}

} // namespace ObjectStoreInternal
