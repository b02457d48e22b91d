#pragma once

#include "Foundation/Result.h"
#include "ObjectStore/Internal/ObjectGraph.h"
#include "ObjectStore/Internal/SqliteDatabase.h"
#include "ObjectStore/Internal/StoreSchema.h"
#include "ObjectStore/StoreError.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

class ManagedObject;
class ObjectModel;
struct StoreOpenOptions;

namespace ObjectStoreInternal {

// What must be added to an intact store of an older model before it can be written.
struct MigrationPlan
{
    std::vector<const TableSchema *> missingTables;
    std::vector<const JoinTableSchema *> missingJoinTables;
    std::vector<std::pair<const TableSchema *, const ColumnSchema *>> missingColumns;
    bool versionChanges = false;

    bool isEmpty() const
    {
        return missingTables.empty() && missingJoinTables.empty() && missingColumns.empty() && !versionChanges;
    }
};

// The store file of a context: opened (checked and loaded without writing), migrated, saved to and
// copied; for a store opened on demand, also the source of its graph's faults.
class SqliteStore : public FaultSource
{
public:
    ~SqliteStore() override;

    static Result<std::unique_ptr<SqliteStore>, StoreError>
    open(const QString &path, const ObjectModel &model, ObjectGraph &graph, const StoreOpenOptions &options);

    QString path() const { return m_path; }
    // The file read until the first save (StoreOpenOptions::readUntilFirstSave); empty once the store
    // reads and writes its own file.
    QString readingFrom() const { return m_original; }
    std::optional<StoreError> save(const std::vector<ManagedObject *> &objects);
    std::optional<StoreError> backupTo(const QString &destination) const;

    // Used by StoreFiles::copy and by open: copies the store at `source` (which is only read) into a new
    // file at `destination` with the backup API. The copy is not synced to disk: a working copy need
    // not outlive a crash, and a package's copy is synced by whoever commits it.
    // `failure` begins the message of a failure.
    static std::optional<StoreError> backup(SqliteDatabase &source, const QString &destination,
                                            const QString &failure = QStringLiteral("The document could not be copied"));

    std::optional<StoreError> readRow(const ManagedObject &object, std::vector<QVariant> &values,
                                      std::vector<qint64> &links) override;
    std::optional<StoreError> linkedTo(const RelationshipDescription &storedToOne, qint64 id,
                                       std::vector<StoredIdentity> &found) override;
    std::optional<StoreError> linkedToAny(const RelationshipDescription &storedToOne, const std::vector<qint64> &ids,
                                          std::vector<LinkedObject> &found) override;
    std::optional<StoreError> partnersOf(const RelationshipDescription &relationship, qint64 id,
                                         std::vector<StoredIdentity> &found) override;
    const EntityDescription *entityOf(const EntityDescription &kind, qint64 id) override;
    std::optional<StoreError> identities(const EntityDescription &entity, const std::vector<StoredTerm> &terms,
                                         std::vector<qint64> &found) override;
    std::optional<StoreError> identitiesWithValues(const EntityDescription &entity, const std::vector<StoredTerm> &terms,
                                                   const AttributeDescription &attribute, std::vector<qint64> &found,
                                                   std::vector<QVariant> &values) override;

private:
    SqliteStore(const QString &path, const ObjectModel &model);
    static Result<std::unique_ptr<SqliteStore>, StoreError>
    openOriginal(const QString &path, const QString &original, const ObjectModel &model, ObjectGraph &graph);
    // Yes: the caller found that the store has every index.
    enum class IndexesChecked { No, Yes };
    std::optional<StoreError> prepareOnDemand(ObjectGraph &graph, IndexesChecked checked = IndexesChecked::No);
    Result<std::vector<IndexSchema>, StoreError> missingIndexes();
    std::optional<StoreError> copyOriginal();
    SqliteStatement *cachedStatement(const QString &sql);
    SqliteStatement *linkStatement(quintptr key, const std::function<QString()> &sql);
    SqliteStatement *tableStatement(std::vector<SqliteStatement> &statements, const TableSchema &table,
                                    const std::function<QString()> &sql);
    std::optional<StoreError> storedRows(const EntityDescription &entity, const std::vector<StoredTerm> &terms,
                                         const AttributeDescription *attribute, std::vector<qint64> &found,
                                         std::vector<QVariant> *values);
    bool beginReading();
    void endReading();
    StoreError readFailure() const;
    std::optional<StoreError> create();
    QString creationKey() const;
    std::optional<StoreError> createFrom(const QByteArray &made);
    std::optional<StoreError> createByStatements();
    std::optional<StoreError> openForWriting(const MigrationPlan &plan);
    std::optional<StoreError> migrate(const MigrationPlan &plan);
    std::optional<StoreError> writeObject(ManagedObject &object);
    std::optional<StoreError> writeJoins(ManagedObject &object);

    struct TableStatements
    {
        SqliteStatement insert;
        SqliteStatement update;
        SqliteStatement remove;
    };
    struct JoinStatements
    {
        SqliteStatement removeOwner;
        SqliteStatement insert;
    };
    TableStatements &statementsFor(const TableSchema &table);
    JoinStatements &statementsFor(const JoinTableSchema &table);

    QString m_path;
    QString m_original; // read, never written, until the first save copies it to m_path
    const ObjectModel &m_model;
    StoreSchema m_schema;
    SqliteDatabase m_db; // declared before the statements, which are finalized before it closes
    std::unordered_map<const TableSchema *, TableStatements> m_tableStatements;
    std::unordered_map<const JoinTableSchema *, JoinStatements> m_joinStatements;
    std::unordered_map<QString, SqliteStatement> m_readStatements; // by their text
    // The statements that follow links, by the column or link-table side they read: into
    // m_readStatements, whose nodes stay put until it is cleared.
    std::unordered_map<quintptr, SqliteStatement *> m_linkStatements;
    std::vector<SqliteStatement> m_rowStatements;   // by table, made on first use
    std::vector<SqliteStatement> m_probeStatements; // by table, made on first use
    bool m_reading = false;        // a read transaction is open
    quint64 m_endReadingTask = 0;
};

// The files of new, empty stores made in this process, by what made them (SqliteStore::create): a new
// store of a model already made is a copy of the first one's file. Shared between threads.
class NewStoreFiles
{
public:
    static NewStoreFiles &shared();

    std::optional<QByteArray> find(const QString &key) const;
    void insert(const QString &key, const QByteArray &file);
    // Forgets every file, so that the next store of each model is made by its statements again.
    void clear();

private:
    mutable std::mutex m_mutex;
    std::unordered_map<QString, QByteArray> m_files;
};

// Reads a store: checks that it is ours, intact and of a model we can read, then loads every object.
// Only reads: the connection may be read-only.
class StoreLoader
{
public:
    StoreLoader(SqliteDatabase &db, const ObjectModel &model, const StoreSchema &schema, ObjectGraph &graph);

    // The migration the store needs, or why it cannot be read.
    Result<MigrationPlan, StoreError> load();
    // The same without loading the objects (nor checking every page of the file): for a store read on
    // demand.
    Result<MigrationPlan, StoreError> inspect();

private:
    std::optional<StoreError> checkIdentity(bool wholeFile);
    std::optional<StoreError> inspectTables(MigrationPlan &plan);
    std::optional<StoreError> loadObjects(const MigrationPlan &plan);
    std::optional<StoreError> loadJoins(const MigrationPlan &plan);
    StoreError damaged(const QString &what) const;

    struct PendingLink
    {
        ManagedObject *object;
        const RelationshipDescription *relationship;
        qint64 target;
    };

    SqliteDatabase &m_db;
    const ObjectModel &m_model;
    const StoreSchema &m_schema;
    ObjectGraph &m_graph;
    qint64 m_userVersion = 0; // the store's format, once its identity is checked
    std::unordered_map<qint64, ManagedObject *> m_objects;
    std::vector<PendingLink> m_links;
};

// The stored value as the attribute's type; nothing when the stored value cannot be one.
std::optional<QVariant> readStoredValue(const SqliteStatement &row, int column, const ColumnSchema &schema);

// A message for a failed SQLite call, and the kind of failure its result code means. A full disk
// (SQLITE_FULL) and a read-only file (SQLITE_READONLY) carry ENOSPC and EROFS as the system error; an I/O
// error carries `systemErrno` (the errno of the failed system call, as sqlite3_system_errno() tells it)
// when that says the disk is full, over quota or read-only, so that the writer learns what to do.
StoreError errorFromSqlite(int code, const QString &message, const QString &what, int systemErrno = 0);
// The same for the last failure on a connection.
StoreError errorFromSqlite(const SqliteDatabase &db, const QString &what);

} // namespace ObjectStoreInternal
