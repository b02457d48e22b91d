/*
 * Keeps an object graph's data in one SQLite file: it creates, checks and migrates the file, reads
 * rows and links on request, and writes changed objects in one transaction per save. An existing
 * file is examined through a read-only connection before the writing one is opened. Reads on
 * demand share cached statements and a read transaction that a task on the main queue ends; a save
 * ends it first. A store opened on an original reads that file until its first save, which copies
 * it to the store's own path and goes on there.
 */
#include "ObjectStore/Internal/SqliteStore.h"

#include "Foundation/FatalError.h"
#include "Foundation/MainQueue.h"
#include "ObjectStore/Internal/ObjectAccess.h"
#include "ObjectStore/Internal/ObjectGraph.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/ObjectModel.h"
#include "ObjectStore/StoreFiles.h"
#include "ObjectStore/ValueTransformer.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

#include <sqlite3.h>
#include <unistd.h>

namespace ObjectStoreInternal {

using Access = ManagedObjectAccess;

namespace {

// The page cache of a store read on demand: room for the pages of the revision in use and of the
// indexes that lead to it.
constexpr int readCacheKibibytes = 16384;

// A private copy of a store and its rollback journal in which SQLite may roll the interrupted
// transaction back, so that the original pair is not touched before we know the store is sound.
std::optional<StoreError> recoveredCopy(const QString &path, QTemporaryDir &folder, QString *copy)
{
    if (!folder.isValid())
        return StoreError{StoreError::Kind::FileError, QStringLiteral("No temporary folder could be made.")};
    *copy = folder.filePath(QStringLiteral("store"));
    // SQLite finds a rollback journal by name, the database's path followed by "-journal", so the
    // copied journal must stand beside the copy as "store-journal". Without it the copy would be
    // read with the half-done transaction still in it.
    if (!QFile::copy(path, *copy) || !QFile::copy(path + QStringLiteral("-journal"), *copy + QStringLiteral("-journal")))
        return StoreError{StoreError::Kind::FileError,
                          QStringLiteral("The document and its journal could not be read.")};
    return std::nullopt;
}

bool isHotJournal(SqliteDatabase &db)
{
    SqliteStatement probe = db.prepare(QStringLiteral("PRAGMA schema_version"));
    if (probe.isValid() && probe.step() == SQLITE_ROW)
        return false;
    return db.errorCode() == SQLITE_READONLY_ROLLBACK;
}

// The two failures are kept apart because they are reported differently: Refused leaves its reason
// on the connection, while Unencodable never reached SQLite, so the caller has to word that
// message itself.
enum class BindResult { Bound, Refused, Unencodable };

// Binds a (valid) value of a column's attribute as the column stores it. Refused: SQLite did not take
// it; Unencodable: the attribute's transformer could not turn it into bytes, and nothing was bound.
BindResult bindAttributeValue(SqliteStatement &statement, int index, const ColumnSchema &column,
                              const QVariant &value)
{
    bool bound = false;
    switch (column.attribute->type()) {
    case AttributeType::Integer64:
        bound = statement.bindInt64(index, value.toLongLong());
        break;
    case AttributeType::Boolean:
        bound = statement.bindInt64(index, value.toBool() ? 1 : 0);
        break;
    case AttributeType::Double:
    case AttributeType::Float:
        bound = statement.bindDouble(index, value.toDouble());
        break;
    case AttributeType::String:
        bound = statement.bindText(index, value.toString());
        break;
    case AttributeType::Date:
        // Dates are stored as whole milliseconds since the start of 1970 in UTC: one and a half
        // seconds after it is 1500. The value's time zone is not stored.
        bound = statement.bindInt64(index, value.toDateTime().toMSecsSinceEpoch());
        break;
    case AttributeType::Binary:
        bound = statement.bindBlob(index, value.toByteArray());
        break;
    case AttributeType::Transformable: {
        const std::optional<QByteArray> bytes = column.transformer->encode(value);
        if (!bytes)
            return BindResult::Unencodable;
        bound = statement.bindBlob(index, *bytes);
        break;
    }
    }
    return bound ? BindResult::Bound : BindResult::Refused;
}

// Opens the store at `path` without writing to it. A store with a hot journal is read from a recovered
// copy in `recovery` instead, which must outlive the connection.
std::optional<StoreError> openForReading(SqliteDatabase &reader, const QString &path, QTemporaryDir &recovery,
                                         const QString &what)
{
    if (!reader.open(path, SqliteDatabase::Mode::ReadOnly))
        return errorFromSqlite(reader, what);
    if (!isHotJournal(reader))
        return std::nullopt;
    reader.close();
    QString copy;
    if (std::optional<StoreError> error = recoveredCopy(path, recovery, &copy))
        return error;
    // The copy is opened for writing because SQLite rolls the journal back on the first read, and
    // that changes the file.
    if (!reader.open(copy, SqliteDatabase::Mode::ReadWrite))
        return errorFromSqlite(reader, what);
    return std::nullopt;
}

} // namespace

// Opens no file. open(), openOriginal() and create() decide which file m_db is connected to, and
// that may be another one than m_path.
SqliteStore::SqliteStore(const QString &path, const ObjectModel &model)
    : m_path(path)
    , m_model(model)
    , m_schema(model)
{
}

// Takes one of three ways: reading `readUntilFirstSave` in place, creating a store that is
// missing, or checking and then opening one that exists. The answer is a store ready for use or an
// error. With loading on demand the graph is also given the store as its fault source, so the
// store must then stay alive while the graph reads through it.
Result<std::unique_ptr<SqliteStore>, StoreError>
SqliteStore::open(const QString &path, const ObjectModel &model, ObjectGraph &graph, const StoreOpenOptions &options)
{
    // Runs before any file is touched. A transformer that is not registered ends in fatalError
    // here, instead of turning up as a failed value in the middle of a later read or save.
    for (const EntityDescription *entity : model.entities())
        for (const AttributeDescription *attribute : entity->attributes())
            if (attribute->type() == AttributeType::Transformable && !ValueTransformers::find(attribute->transformerName()))
                fatalError(QStringLiteral("No value transformer \"%1\" is registered").arg(attribute->transformerName()));

    const bool onDemand = options.loading == StoreOpenOptions::Loading::OnDemand;
    // exists() follows links and is false for a link whose target is gone, so isSymLink() is asked
    // as well: a place taken by such a link does not count as free.
    if (onDemand && !options.readUntilFirstSave.isEmpty() && !QFileInfo::exists(path)
        && !QFileInfo(path).isSymLink()) {
        auto original = openOriginal(path, options.readUntilFirstSave, model, graph);
        // Three outcomes are told apart: an error and a usable store are both returned as they
        // are, while a successful result that holds a null pointer means that the original can be
        // used through a copy only.
        if (!original || original.value())
            return original;
        // Not readable as it is: the copy is made now, and opened as any store.
        if (const Result<void, StoreError> copied = StoreFiles::copy(options.readUntilFirstSave, path); !copied)
            return copied.error();
    }

    std::unique_ptr<SqliteStore> store(new SqliteStore(path, model));
    const QFileInfo info(path);
    if (!info.exists()) {
        if (options.ifMissing == StoreOpenOptions::IfMissing::Fail)
            return StoreError{StoreError::Kind::FileError, QStringLiteral("The document's store does not exist.")};
        if (std::optional<StoreError> error = store->create())
            return *error;
        // A new store has its indexes from creation and holds no rows, so there is no largest
        // identity to look up as prepareOnDemand() does; the fault source is all that is set.
        if (options.loading == StoreOpenOptions::Loading::OnDemand)
            graph.setFaultSource(store.get());
        return store;
    }
    if (!info.isFile())
        return StoreError{StoreError::Kind::NotAStore, QStringLiteral("The document's store is not a file.")};

    // Everything is checked and loaded through a read-only connection first: a file that is refused is
    // never written to.
    QTemporaryDir recovery;
    // Declared after `recovery`, so it is destroyed first: on each return the connection is closed
    // before the temporary folder that may hold its file is removed.
    SqliteDatabase reader;
    if (std::optional<StoreError> error =
            openForReading(reader, path, recovery, QStringLiteral("The document could not be opened")))
        return *error;
    StoreLoader loader(reader, model, store->m_schema, graph);
    // Both calls check the file and answer with the plan of what it lacks compared with the model.
    // On demand the objects themselves are fetched later, through the fault source.
    const Result<MigrationPlan, StoreError> loaded = onDemand ? loader.inspect() : loader.load();
    // The connection is closed before the writing one is opened, so that a lock it holds cannot
    // stand in the way of a migration.
    reader.close();
    if (!loaded)
        return loaded.error();
    // If the real file has a hot journal, SQLite rolls it back now, when this read-write
    // connection first reads. The check above has already seen the outcome of that rollback in the
    // copy.
    if (std::optional<StoreError> error = store->openForWriting(loaded.value()))
        return *error;
    if (onDemand) {
        if (std::optional<StoreError> error = store->prepareOnDemand(graph))
            return *error;
    }
    return store;
}

SqliteStore::~SqliteStore()
{
    // The task posted by beginReading() captures this store, so it must be cancelled before the
    // store is gone. The read transaction is ended at the same time.
    endReading();
}

// Reads on demand come in bursts of many small statements: one read transaction spans a pass of the
// event loop, so that SQLite takes and checks its file lock once instead of once per statement.
bool SqliteStore::beginReading()
{
    if (m_reading)
        return true;
    // A plain BEGIN takes no lock yet; the first statement that reads does. If it fails, m_reading
    // stays false and the next call tries again.
    if (!m_db.exec(QStringLiteral("BEGIN")))
        return false;
    m_reading = true;
    m_endReadingTask = MainQueue::shared().post([this] {
        // The task forgets its own number first, so that endReading() does not try to cancel the
        // task it is running in.
        m_endReadingTask = 0;
        endReading();
    });
    return true;
}

// Ends the read transaction, whether the posted task, a save or the destructor asks for it.
// Calling it with no transaction open does nothing. Statements and their compiled form are kept
// for the next burst of reads.
void SqliteStore::endReading()
{
    if (m_endReadingTask) {
        MainQueue::shared().cancel(m_endReadingTask);
        m_endReadingTask = 0;
    }
    if (!m_reading)
        return;
    m_reading = false;
    // Each statement is reset before the COMMIT, because one left in the middle of its rows would
    // hold the file's shared lock beyond it. m_linkStatements needs no loop of its own: it points
    // to statements in this map.
    for (auto &[sql, statement] : m_readStatements)
        statement.reset();
    for (std::vector<SqliteStatement> *statements : {&m_rowStatements, &m_probeStatements})
        for (SqliteStatement &statement : *statements)
            statement.reset();
    m_db.exec(QStringLiteral("COMMIT"));
}

// Tries to use `original` in place, without writing to it. The store remembers `path` as its own
// file but reads from the original. A null store means that a copy has to be made first, for one
// of three reasons: an interrupted transaction, a migration that is due, or missing indexes.
Result<std::unique_ptr<SqliteStore>, StoreError>
SqliteStore::openOriginal(const QString &path, const QString &original, const ObjectModel &model, ObjectGraph &graph)
{
    if (!QFileInfo(original).isFile())
        return StoreError{StoreError::Kind::FileError, QStringLiteral("The document's store does not exist.")};
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, model));
    if (!store->m_db.open(original, SqliteDatabase::Mode::ReadOnly))
        return errorFromSqlite(store->m_db, QStringLiteral("The document could not be opened"));
    // An interrupted transaction is rolled back in a copy only; a store of an older model is brought up
    // to date in a copy only.
    if (isHotJournal(store->m_db))
        return std::unique_ptr<SqliteStore>();
    StoreLoader loader(store->m_db, model, store->m_schema, graph);
    const Result<MigrationPlan, StoreError> inspected = loader.inspect();
    if (!inspected)
        return inspected.error();
    if (!inspected.value().isEmpty())
        return std::unique_ptr<SqliteStore>();
    const auto missing = store->missingIndexes();
    if (!missing)
        return missing.error();
    // Creating an index would write to the original, so a file that lacks one is left to the copy.
    if (!missing.value().empty())
        return std::unique_ptr<SqliteStore>();
    // From here a non-empty m_original marks the store as reading a file that is not its own;
    // save() tests it before it writes.
    store->m_original = original;
    // The indexes were just checked. Passing Yes saves the second query and keeps
    // prepareOnDemand() off its writing branch, which this read-only connection could not carry
    // out.
    if (std::optional<StoreError> error = store->prepareOnDemand(graph, IndexesChecked::Yes))
        return *error;
    return store;
}

// Lists the model's indexes that the file does not have. They are matched by name alone, so an
// index whose definition changes needs a new name to be built in files that already exist.
Result<std::vector<IndexSchema>, StoreError> SqliteStore::missingIndexes()
{
    QSet<QString> present;
    SqliteStatement names = m_db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
    if (!names.isValid())
        return readFailure();
    int step = SQLITE_ROW;
    while ((step = names.step()) == SQLITE_ROW)
        present.insert(names.columnText(0));
    // The loop also ends on an error. Just SQLITE_DONE proves the list complete; after a broken
    // read, indexes that exist would be taken for missing.
    if (step != SQLITE_DONE)
        return readFailure();
    std::vector<IndexSchema> missing;
    for (IndexSchema &index : m_schema.indexes())
        if (!present.contains(index.name))
            missing.push_back(std::move(index));
    return missing;
}

// Moves the store from the original to a copy at m_path, where the first save can write. The
// backup is made while the original is still connected, then m_db is closed and opened again on
// the copy. On a later failure the copy is deleted and the original opened once more, so that
// reading can go on and another save can try again.
std::optional<StoreError> SqliteStore::copyOriginal()
{
    const QString what = QStringLiteral("The document could not be saved");
    // Statements of a connection must be gone before it closes.
    m_linkStatements.clear();
    // Emptied after m_linkStatements, whose entries are plain pointers into this map. The
    // statements that write need no clearing: they are made while a save writes its objects, which
    // comes after this step.
    m_readStatements.clear();
    m_rowStatements.clear();
    m_probeStatements.clear();
    // A failure anywhere leaves the store reading the original, and no copy behind.
    if (std::optional<StoreError> error = backup(m_db, m_path, what))
        return error;
    m_db.close();
    // The cache size belongs to a connection, not to the file, so it is set again after each
    // reopening.
    const auto readOriginalAgain = [this] {
        m_db.open(m_original, SqliteDatabase::Mode::ReadOnly);
        m_db.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(readCacheKibibytes));
    };
    if (!m_db.open(m_path, SqliteDatabase::Mode::ReadWrite)) {
        StoreError error = errorFromSqlite(m_db, what);
        QFile::remove(m_path);
        readOriginalAgain();
        return error;
    }
    // The journal mode WAL is recorded in the file itself and would come along with the copy. This
    // brings the copy to a rollback journal, the kind that recoveredCopy() looks for.
    SqliteStatement journal = m_db.prepare(QStringLiteral("PRAGMA journal_mode = DELETE"));
    if (!journal.isValid() || journal.step() != SQLITE_ROW) {
        // The order matters: the error is read while the connection still has it, then the
        // statement is finalized, then the connection is closed and the copy removed.
        StoreError error = errorFromSqlite(m_db, what);
        journal = SqliteStatement();
        m_db.close();
        QFile::remove(m_path);
        readOriginalAgain();
        return error;
    }
    journal = SqliteStatement();
    m_db.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(readCacheKibibytes));
    // With the name cleared, later saves write straight to m_path and no second copy is made.
    m_original.clear();
    return std::nullopt;
}

// Readies an open store for reading on demand: cache size, missing indexes, next free identity
// and, at the end, the link from the graph to the store. A caller that passes IndexesChecked::Yes
// must have found that no index is missing.
std::optional<StoreError> SqliteStore::prepareOnDemand(ObjectGraph &graph, IndexesChecked checked)
{
    // A negative cache_size counts kibibytes instead of pages, so -16384 means 16 MiB whatever the
    // file's page size is.
    m_db.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(readCacheKibibytes));
    // Reading on demand finds objects by their links: a store without the indexes gets them now.
    std::vector<IndexSchema> missing;
    if (checked == IndexesChecked::No) {
        auto found = missingIndexes();
        if (!found)
            return found.error();
        missing = std::move(found).value();
    }
    if (!missing.empty()) {
        // IMMEDIATE takes the write lock at the start, so a file that someone else is writing is
        // refused before any index is built. One transaction around them all means that the file
        // gets all the missing indexes or none.
        if (!m_db.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return errorFromSqlite(m_db, QStringLiteral("The document could not be brought up to date"));
        bool ok = true;
        // Once a statement has failed, the rest are skipped. That also leaves the failed
        // statement's error as the last one on the connection, which errorFromSqlite() reads
        // below.
        for (const IndexSchema &index : missing)
            ok = ok && m_db.exec(index.createSql);
        if (!ok || !m_db.exec(QStringLiteral("COMMIT"))) {
            // Read before the ROLLBACK, which would replace the connection's error with its own
            // outcome.
            StoreError error = errorFromSqlite(m_db, QStringLiteral("The document could not be brought up to date"));
            m_db.exec(QStringLiteral("ROLLBACK"));
            return error;
        }
    }

    // Identities are counted across all tables together, so the next one must lie above the
    // largest in any of them. With maxima of 12 and 40 and a third table empty, whose max() is
    // NULL and reads as 0, the next identity is 41. A store without rows starts at 1.
    qint64 largest = 0;
    for (const TableSchema &table : m_schema.tables()) {
        SqliteStatement maximum = m_db.prepare(
            QStringLiteral("SELECT max(%1) FROM %2").arg(quotedName(StoreSchema::idColumn), quotedName(table.name)));
        if (!maximum.isValid() || maximum.step() != SQLITE_ROW)
            return readFailure();
        largest = std::max(largest, maximum.columnInt64(0));
    }
    graph.setNextId(largest + 1);
    // Set last, so that a failure above does not leave the graph pointing to a store that open()
    // is about to destroy.
    graph.setFaultSource(this);
    return std::nullopt;
}

// Words the connection's most recent error, so it has to be called before another statement runs
// on m_db.
StoreError SqliteStore::readFailure() const
{
    return errorFromSqlite(m_db, QStringLiteral("The document could not be read"));
}

// Answers the statement for `sql`, reset and inside the read transaction, or null when either
// cannot be had. The same text gives the same statement: a caller must be done with its rows
// before anyone asks for that text again. linkStatement() keeps the address, so an entry must stay
// in the map while m_linkStatements refers to it.
SqliteStatement *SqliteStore::cachedStatement(const QString &sql)
{
    if (!beginReading())
        return nullptr;
    auto found = m_readStatements.find(sql);
    // An entry that did not prepare earlier is prepared again, as the cause may have passed.
    if (found == m_readStatements.end() || !found->second.isValid())
        found = m_readStatements.insert_or_assign(sql, m_db.prepare(sql)).first;
    SqliteStatement *statement = &found->second;
    if (!statement->isValid())
        return nullptr;
    statement->reset();
    return statement;
}

// Following links runs a few statements for every object read; their text is made once, not per read.
SqliteStatement *SqliteStore::linkStatement(quintptr key, const std::function<QString()> &sql)
{
    if (const auto found = m_linkStatements.find(key); found != m_linkStatements.end()) {
        // The statement outlives the transaction it was first used in, so each use has to make
        // sure that one is open.
        if (!beginReading())
            return nullptr;
        found->second->reset();
        return found->second;
    }
    SqliteStatement *statement = cachedStatement(sql());
    // Failures are not remembered: a null entry would be dereferenced by the lookup above.
    if (statement)
        m_linkStatements.emplace(key, statement);
    return statement;
}

// Keeps one statement per table, in a vector that runs parallel to the schema's tables. `sql` is
// called just when the statement has to be prepared. The vector gets its full size on first use,
// so the addresses handed out hold until copyOriginal() clears it.
SqliteStatement *SqliteStore::tableStatement(std::vector<SqliteStatement> &statements, const TableSchema &table,
                                            const std::function<QString()> &sql)
{
    if (!beginReading())
        return nullptr;
    if (statements.empty())
        statements.resize(m_schema.tables().size());
    // The position is worked out from the table's address: the third table of the schema gives 2.
    // `table` must therefore be a reference into m_schema.tables(); a copy of one would give a
    // meaningless index.
    SqliteStatement &statement = statements[std::size_t(&table - m_schema.tables().data())];
    if (!statement.isValid())
        statement = m_db.prepare(sql());
    if (!statement.isValid())
        return nullptr;
    statement.reset();
    return &statement;
}

namespace {

// Runs a statement whose first column holds identities; answers the SQLite result of the last step.
template<class Each>
int collectIdentities(SqliteStatement &statement, Each each)
{
    int step = SQLITE_ROW;
    while ((step = statement.step()) == SQLITE_ROW) {
        // A row whose identity is not an integer is passed over. `each` runs while the statement
        // is between rows, so it must not use that same statement.
        if (statement.columnType(0) == SQLITE_INTEGER)
            each(statement.columnInt64(0));
    }
    statement.reset();
    return step;
}

// The column of the table that stores the to-one relationship; null when the table has none.
const ColumnSchema *storingColumn(const TableSchema &table, const RelationshipDescription &storedToOne)
{
    // Columns are matched by slot and not by address. linkedTo() passes one description while it
    // goes through several concrete kinds, and relies on the slot being the same in each of them.
    const auto column = std::find_if(table.columns.begin(), table.columns.end(), [&](const ColumnSchema &c) {
        return c.relationship && c.relationship->slot() == storedToOne.slot();
    });
    return column == table.columns.end() ? nullptr : &*column;
}

} // namespace

// Reads one object's row into `values` and `links`, both indexed by slot; the caller must have
// sized them for the entity. An error does not mean that nothing was read: after a damaged value
// or link, the other columns are filled in and the first problem is returned. Slots of NULL links
// and of damaged columns keep what the caller put there.
std::optional<StoreError> SqliteStore::readRow(const ManagedObject &object, std::vector<QVariant> &values,
                                               std::vector<qint64> &links)
{
    const TableSchema &table = m_schema.tableOf(object.entity());
    SqliteStatement *row = tableStatement(m_rowStatements, table, [&table] {
        QString sql = QStringLiteral("SELECT ") + quotedName(StoreSchema::idColumn);
        for (const ColumnSchema &column : table.columns)
            sql += QStringLiteral(", ") + quotedName(column.name);
        return sql + QStringLiteral(" FROM %1 WHERE %2 = ?").arg(quotedName(table.name), quotedName(StoreSchema::idColumn));
    });
    if (!row || !row->bindInt64(1, object.objectId()))
        return readFailure();
    const int step = row->step();
    // Resets the statement before it answers, so that an early return does not leave it in the
    // middle of a read.
    const auto damaged = [&](const QString &what) {
        row->reset();
        return StoreError{StoreError::Kind::Damaged, QStringLiteral("The document is damaged: %1.").arg(what)};
    };
    // The query is by identity, so ending without a single row means that something refers to an
    // object that its table does not hold.
    if (step == SQLITE_DONE)
        return damaged(QStringLiteral("object %1 of \"%2\" is missing").arg(object.objectId()).arg(table.name));
    if (step != SQLITE_ROW) {
        StoreError error = readFailure();
        row->reset();
        return error;
    }
    // A damaged value or link is left empty; the rest of the row is still read.
    std::optional<StoreError> failure;
    const auto note = [&](const QString &what) {
        // The first problem is the one reported; later ones do not replace it.
        if (!failure)
            failure = StoreError{StoreError::Kind::Damaged, QStringLiteral("The document is damaged: %1.").arg(what)};
    };
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const ColumnSchema &column = table.columns[i];
        // Result column 0 is the identity, so the table's first column is found at 1, its second
        // at 2.
        const int index = int(i) + 1;
        if (column.attribute) {
            std::optional<QVariant> value = readStoredValue(*row, index, column);
            if (!value) {
                note(QStringLiteral("the value of \"%1.%2\" of object %3 is not valid")
                         .arg(table.name, column.name)
                         .arg(object.objectId()));
                continue;
            }
            values[std::size_t(column.attribute->slot())] = std::move(*value);
            continue;
        }
        const int type = row->columnType(index);
        if (type == SQLITE_NULL)
            continue;
        // Identities start at 1, so a link of 0 or less cannot name an object, while NULL simply
        // means no link. The type is checked as well, since columnInt64() would quietly turn the
        // text '7' into 7.
        if (type != SQLITE_INTEGER || row->columnInt64(index) <= 0) {
            note(QStringLiteral("the link \"%1.%2\" of object %3 is not valid").arg(table.name, column.name).arg(object.objectId()));
            continue;
        }
        links[std::size_t(column.relationship->slot())] = row->columnInt64(index);
    }
    row->reset();
    return failure;
}

// Finds the objects whose to-one link names `id`, the other end of a relationship that is stored
// in the linking object's row. Each concrete kind has a table of its own, so each is queried in
// turn, and the table that answers tells the kind of the objects found. After an error `found` may
// already hold some of them.
std::optional<StoreError> SqliteStore::linkedTo(const RelationshipDescription &storedToOne, qint64 id,
                                                std::vector<StoredIdentity> &found)
{
    for (const EntityDescription *kind : storedToOne.entity().concreteKinds()) {
        const TableSchema &table = m_schema.tableOf(*kind);
        const ColumnSchema *column = storingColumn(table, storedToOne);
        if (!column)
            continue;
        // The column's address serves as the key. It differs for each table and column, and
        // building the SQL text just to look it up is avoided.
        SqliteStatement *rows = linkStatement(quintptr(column), [&] {
            return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                .arg(quotedName(StoreSchema::idColumn), quotedName(table.name), quotedName(column->name));
        });
        if (!rows || !rows->bindInt64(1, id))
            return readFailure();
        if (collectIdentities(*rows, [&](qint64 member) { found.push_back(StoredIdentity{kind, member}); }) != SQLITE_DONE)
            return readFailure();
    }
    return std::nullopt;
}

std::optional<StoreError> SqliteStore::linkedToAny(const RelationshipDescription &storedToOne,
                                                   const std::vector<qint64> &ids, std::vector<LinkedObject> &found)
{
    // The identities asked for together are mostly close to each other (objects made together): the
    // column's index is read over a few spans of identities, one statement each, rather than probed once
    // per identity. A span closes where the next identity is further away than this, so that a span
    // never reads much of what nobody asked for.
    constexpr qint64 largestGap = 64;
    if (ids.empty())
        return std::nullopt;
    std::vector<qint64> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<std::pair<qint64, qint64>> spans;
    // With 3, 5, 60 and 200 asked for, the gaps 2 and 55 keep the first three together and the gap
    // 140 is over 64: the spans are 3 to 60 and 200 to 200. Comparing with the end of the last
    // span is enough because the identities are sorted.
    for (const qint64 id : sorted) {
        if (spans.empty() || id - spans.back().second > largestGap)
            spans.emplace_back(id, id);
        else
            spans.back().second = id;
    }
    // A span also covers identities that nobody asked for, such as 4 in a span from 3 to 60; their
    // rows are dropped by this test. The binary search needs `sorted` to stay in order.
    const auto asked = [&sorted](qint64 id) { return std::binary_search(sorted.begin(), sorted.end(), id); };
    for (const EntityDescription *kind : storedToOne.entity().concreteKinds()) {
        const TableSchema &table = m_schema.tableOf(*kind);
        const ColumnSchema *column = storingColumn(table, storedToOne);
        if (!column)
            continue;
        // The order of linkedTo(), which reads the same index: by target, then by identity.
        const QString sql =
            QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 BETWEEN ? AND ? ORDER BY %2, %1")
                .arg(quotedName(StoreSchema::idColumn), quotedName(column->name), quotedName(table.name));
        for (const auto &[first, last] : spans) {
            // Looked up by its text, since the column's address is already linkStatement()'s key
            // for the query of linkedTo(). All spans share this statement, which comes back reset,
            // ready for the next two bounds.
            SqliteStatement *rows = cachedStatement(sql);
            if (!rows || !rows->bindInt64(1, first) || !rows->bindInt64(2, last))
                return readFailure();
            int step = SQLITE_ROW;
            while ((step = rows->step()) == SQLITE_ROW) {
                if (rows->columnType(0) != SQLITE_INTEGER || rows->columnType(1) != SQLITE_INTEGER)
                    continue;
                const qint64 target = rows->columnInt64(1);
                if (asked(target))
                    found.push_back(LinkedObject{target, StoredIdentity{kind, rows->columnInt64(0)}});
            }
            rows->reset();
            if (step != SQLITE_DONE)
                return readFailure();
        }
    }
    return std::nullopt;
}

// Finds the objects linked to `id` through a relationship kept in a table of its own, with an
// owner and a member column. Such a table belongs to the stored side of the relationship. Asked
// from that side, the query selects members by owner; asked from the inverse, it selects owners by
// member. Without such a table nothing is found, and that is no error.
std::optional<StoreError> SqliteStore::partnersOf(const RelationshipDescription &relationship, qint64 id,
                                                  std::vector<StoredIdentity> &found)
{
    const RelationshipDescription &stored = relationship.isStoredSide() ? relationship : relationship.inverse();
    const auto join = std::find_if(m_schema.joinTables().begin(), m_schema.joinTables().end(),
                                   [&](const JoinTableSchema &j) { return j.relationship == &stored; });
    if (join == m_schema.joinTables().end())
        return std::nullopt;
    const bool owner = &stored == &relationship;
    // A link table is read from either side: the schema's address (aligned) plus the side is the key.
    SqliteStatement *rows = linkStatement(quintptr(&*join) + (owner ? 1 : 0), [&] {
        return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
            .arg(quotedName(owner ? StoreSchema::memberColumn : StoreSchema::ownerColumn), quotedName(join->name),
                 quotedName(owner ? StoreSchema::ownerColumn : StoreSchema::memberColumn));
    });
    if (!rows || !rows->bindInt64(1, id))
        return readFailure();
    // The links are read to their end before any is looked at: `found` gets nothing from a listing
    // that broke off, and the probes of entityOf() start once this statement is finished.
    std::vector<qint64> partners;
    if (collectIdentities(*rows, [&](qint64 partner) { partners.push_back(partner); }) != SQLITE_DONE)
        return readFailure();
    std::optional<StoreError> failure;
    // A link row holds bare identities, so the concrete entity of each partner has to be looked
    // up. A partner found in none of the tables is left out and reported as damage, while the
    // remaining ones are still added.
    for (const qint64 partner : partners) {
        if (const EntityDescription *entity = entityOf(relationship.destination(), partner))
            found.push_back(StoredIdentity{entity, partner});
        else if (!failure)
            failure = StoreError{StoreError::Kind::Damaged,
                                 QStringLiteral("The document is damaged: a row of \"%1\" names objects that cannot be linked.")
                                     .arg(join->name)};
    }
    return failure;
}

// Tells which concrete kind an identity belongs to by probing the kinds' tables one after the
// other. The first table that has the row decides, which relies on an identity being used in one
// table only. Null is also the answer when a probe cannot be prepared or bound.
const EntityDescription *SqliteStore::entityOf(const EntityDescription &kind, qint64 id)
{
    for (const EntityDescription *concrete : kind.concreteKinds()) {
        const TableSchema &table = m_schema.tableOf(*concrete);
        SqliteStatement *probe = tableStatement(m_probeStatements, table, [&table] {
            return QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(quotedName(table.name), quotedName(StoreSchema::idColumn));
        });
        if (!probe || !probe->bindInt64(1, id))
            return nullptr;
        const bool found = probe->step() == SQLITE_ROW;
        probe->reset();
        if (found)
            return concrete;
    }
    return nullptr;
}

std::optional<StoreError> SqliteStore::identities(const EntityDescription &entity, const std::vector<StoredTerm> &terms,
                                                  std::vector<qint64> &found)
{
    // Without an attribute and a list for values, storedRows() selects the identity column alone.
    return storedRows(entity, terms, nullptr, found, nullptr);
}

// Each row adds one entry to `found` and one to `values`, so with lists of equal length on entry,
// the same position in both speaks of the same object.
std::optional<StoreError> SqliteStore::identitiesWithValues(const EntityDescription &entity,
                                                            const std::vector<StoredTerm> &terms,
                                                            const AttributeDescription &attribute,
                                                            std::vector<qint64> &found, std::vector<QVariant> &values)
{
    return storedRows(entity, terms, &attribute, found, &values);
}

// Serves both queries above. The values of the terms are bound and not written into the text, so
// queries of the same shape share one cached statement. For example, a term on column a with the
// value 5 and a nil term on b give WHERE "a" = ? AND "b" IS NULL, with 5 as the sole parameter. No
// terms means all rows of the entity's table. Rows come back in whatever order SQLite reads them.
std::optional<StoreError> SqliteStore::storedRows(const EntityDescription &entity, const std::vector<StoredTerm> &terms,
                                                  const AttributeDescription *attribute, std::vector<qint64> &found,
                                                  std::vector<QVariant> *values)
{
    const TableSchema &table = m_schema.tableOf(entity);
    const ColumnSchema *valueColumn = nullptr;
    if (attribute) {
        const auto column = std::find_if(table.columns.begin(), table.columns.end(), [&](const ColumnSchema &c) {
            return c.attribute && c.attribute->slot() == attribute->slot();
        });
        if (column != table.columns.end())
            valueColumn = &*column;
    }
    QString sql = QStringLiteral("SELECT %1").arg(quotedName(StoreSchema::idColumn));
    if (valueColumn)
        sql += QStringLiteral(", ") + quotedName(valueColumn->name);
    sql += QStringLiteral(" FROM %1").arg(quotedName(table.name));
    std::vector<std::pair<const ColumnSchema *, const QVariant *>> bound;
    bool first = true;
    for (const StoredTerm &term : terms) {
        const auto column = std::find_if(table.columns.begin(), table.columns.end(), [&](const ColumnSchema &c) {
            return term.attribute ? c.attribute && c.attribute->slot() == term.attribute->slot()
                                  : c.relationship && c.relationship->slot() == term.relationship->slot();
        });
        if (column == table.columns.end())
            continue;
        sql += first ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        first = false;
        // In SQL a comparison with NULL is not true even for NULL itself, so nil needs IS NULL.
        // Such a term takes no parameter and is not added to `bound`.
        if (!term.value.isValid()) {
            sql += quotedName(column->name) + QStringLiteral(" IS NULL");
            continue;
        }
        sql += quotedName(column->name) + QStringLiteral(" = ?");
        bound.emplace_back(&*column, &term.value);
    }
    SqliteStatement *rows = cachedStatement(sql);
    if (!rows)
        return readFailure();
    // `bound` holds the terms in the order of their question marks; parameters count from 1, hence
    // the offset. A term on a link is bound as the plain identity of its target.
    for (std::size_t i = 0; i < bound.size(); ++i) {
        const auto &[column, value] = bound[i];
        const bool ok = column->relationship ? rows->bindInt64(int(i) + 1, value->toLongLong())
                                             : bindAttributeValue(*rows, int(i) + 1, *column, *value) == BindResult::Bound;
        if (!ok)
            return readFailure();
    }
    if (!values) {
        if (collectIdentities(*rows, [&](qint64 id) { found.push_back(id); }) != SQLITE_DONE)
            return readFailure();
        return std::nullopt;
    }
    // A damaged value is read as nil, as reading the whole row reads it.
    std::optional<StoreError> failure;
    int step = SQLITE_ROW;
    while ((step = rows->step()) == SQLITE_ROW) {
        if (rows->columnType(0) != SQLITE_INTEGER)
            continue;
        const qint64 id = rows->columnInt64(0);
        found.push_back(id);
        std::optional<QVariant> value = valueColumn ? readStoredValue(*rows, 1, *valueColumn) : QVariant();
        // An empty optional can come from readStoredValue() alone, so valueColumn is not null here
        // and its name can be used in the message.
        if (!value && !failure)
            failure = StoreError{StoreError::Kind::Damaged,
                                 QStringLiteral("The document is damaged: the value of \"%1.%2\" of object %3 is not valid.")
                                     .arg(table.name, valueColumn->name)
                                     .arg(id)};
        values->push_back(value ? std::move(*value) : QVariant());
    }
    rows->reset();
    // A read that broke off is reported ahead of a damaged value noted on the way, because the
    // lists are then incomplete.
    if (step != SQLITE_DONE)
        return readFailure();
    return failure;
}

// What makes a new store of a model: the statements, in the order they run, and the model's name and
// version, which the metadata table holds. Two models that agree in all of it make the same file.
QString SqliteStore::creationKey() const
{
    // Must cover whatever shapes the file that createByStatements() makes. A step added there that
    // depends on the model but is missing here would let create() hand one model a file made for
    // another.
    QString key = QStringLiteral("%1\n%2\n%3\n%4\n")
                      .arg(StoreSchema::applicationId)
                      .arg(m_model.version())
                      .arg(m_model.name(), StoreSchema::createMetadataSql());
    for (const TableSchema &table : m_schema.tables())
        key += StoreSchema::createTableSql(table) + QLatin1Char('\n');
    for (const JoinTableSchema &join : m_schema.joinTables())
        key += StoreSchema::createJoinTableSql(join) + QLatin1Char('\n');
    for (const IndexSchema &index : m_schema.indexes())
        key += index.createSql + QLatin1Char('\n');
    return key;
}

NewStoreFiles &NewStoreFiles::shared()
{
    // Made on first use and shared by the whole process. The language makes this initialisation
    // happen once even with several threads; the mutex guards the map after that.
    static NewStoreFiles files;
    return files;
}

std::optional<QByteArray> NewStoreFiles::find(const QString &key) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_files.find(key);
    if (found == m_files.end())
        return std::nullopt;
    // Returned by value, so the caller's bytes stay good even if another thread calls clear()
    // right after the lock is released.
    return found->second;
}

void NewStoreFiles::insert(const QString &key, const QByteArray &file)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // emplace() leaves an existing entry alone: if two threads make the first store of a model at
    // once, the file inserted first stays.
    m_files.emplace(key, file);
}

void NewStoreFiles::clear()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The next store of each model is then made by its statements again.
    m_files.clear();
}

std::optional<StoreError> SqliteStore::create()
{
    // SQLite reads the whole schema again after each table and index it creates: a new store costs
    // far more than writing its few pages. The first store of a model in a process is made by its
    // statements, and its file kept; later ones are that file's copies, byte for byte.
    const QString key = creationKey();
    if (const std::optional<QByteArray> made = NewStoreFiles::shared().find(key))
        return createFrom(*made);
    if (std::optional<StoreError> error = createByStatements())
        return error;
    // The transaction is committed and there is no WAL, so the main file holds the whole store,
    // and m_db holds no lock that closing this second descriptor could drop. If the file cannot be
    // opened here, the store is still good; the next one is just made by statements too.
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly))
        NewStoreFiles::shared().insert(key, file.readAll());
    return std::nullopt;
}

// Writes the kept bytes as a new file and opens it. The file is flushed from QFile's buffer and
// then synced by the system before SQLite sees it. On failure the file is removed again, so that a
// new attempt finds the place free.
std::optional<StoreError> SqliteStore::createFrom(const QByteArray &made)
{
    const QString what = QStringLiteral("The document could not be created");
    QFile file(m_path);
    // NewOnly fails if the path is already taken. The clean-up below therefore removes a file that
    // this call has made, not somebody else's.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return StoreError{StoreError::Kind::FileError, QStringLiteral("%1 (%2).").arg(what, file.errorString())};
    // Synced as SQLite syncs the file it creates when it commits.
    if (file.write(made) != made.size() || !file.flush() || ::fdatasync(file.handle()) != 0) {
        const StoreError error{StoreError::Kind::FileError, QStringLiteral("%1 (%2).").arg(what, file.errorString())};
        file.close();
        file.remove(); // our own new file
        return error;
    }
    // Closed before SQLite opens the file: on POSIX systems, closing any descriptor of a file
    // drops the locks that the process holds on it, SQLite's included.
    file.close();
    if (!m_db.open(m_path, SqliteDatabase::Mode::ReadWrite)
        || !m_db.exec(QStringLiteral("PRAGMA journal_mode = DELETE"))) {
        const StoreError error = errorFromSqlite(m_db, what);
        m_db.close();
        QFile::remove(m_path);
        return error;
    }
    return std::nullopt;
}

// Makes the store with SQL, all in one transaction: header fields, metadata, tables, link tables
// and indexes. Either the whole schema is committed or the new file is deleted. A change to what
// is written here has to be matched in creationKey().
std::optional<StoreError> SqliteStore::createByStatements()
{
    if (!m_db.open(m_path, SqliteDatabase::Mode::Create))
        return errorFromSqlite(m_db, QStringLiteral("The document could not be created"));
    // Takes the error first, since the ROLLBACK and the close would lose it. When the failure came
    // before BEGIN there is nothing to roll back, and that ROLLBACK's own failure does not matter.
    const auto fail = [this]() {
        StoreError error = errorFromSqlite(m_db, QStringLiteral("The document could not be created"));
        m_db.exec(QStringLiteral("ROLLBACK"));
        m_db.close();
        QFile::remove(m_path); // our own new, empty file
        return error;
    };
    // The journal mode is set first because SQLite cannot switch into or out of WAL inside a
    // transaction.
    if (!m_db.exec(QStringLiteral("PRAGMA journal_mode = DELETE")) || !m_db.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return fail();
    // application_id and user_version are fields of the file's header and are written as part of
    // the transaction. The model's version is thus kept twice, here and in the metadata table;
    // migrate() updates both.
    bool ok = m_db.exec(QStringLiteral("PRAGMA application_id = %1").arg(StoreSchema::applicationId))
        && m_db.exec(QStringLiteral("PRAGMA user_version = %1").arg(m_model.version()))
        && m_db.exec(StoreSchema::createMetadataSql());
    // Prepared after the metadata table has been created: SQLite looks the table up when it
    // compiles the statement.
    SqliteStatement metadata = m_db.prepare(QStringLiteral("INSERT INTO %1 (\"key\", \"value\") VALUES (?, ?)")
                                                .arg(quotedName(StoreSchema::metadataTable)));
    ok = ok && metadata.isValid();
    if (ok) {
        metadata.bindText(1, QStringLiteral("modelName"));
        metadata.bindText(2, m_model.name());
        ok = metadata.step() == SQLITE_DONE;
        // Resetting also clears the bindings, so both parameters are bound anew for the second
        // row.
        metadata.reset();
        metadata.bindText(1, QStringLiteral("modelVersion"));
        metadata.bindInt64(2, m_model.version());
        ok = ok && metadata.step() == SQLITE_DONE;
    }
    for (const TableSchema &table : m_schema.tables())
        ok = ok && m_db.exec(StoreSchema::createTableSql(table));
    for (const JoinTableSchema &join : m_schema.joinTables())
        ok = ok && m_db.exec(StoreSchema::createJoinTableSql(join));
    for (const IndexSchema &index : m_schema.indexes())
        ok = ok && m_db.exec(index.createSql);
    // Finalized while the connection is still open, before fail() may close it.
    metadata = SqliteStatement();
    if (!ok || !m_db.exec(QStringLiteral("COMMIT")))
        return fail();
    return std::nullopt;
}

// Connects m_db to the store's own file and applies what the loader found missing. An empty plan
// leaves the tables as they are.
std::optional<StoreError> SqliteStore::openForWriting(const MigrationPlan &plan)
{
    if (!m_db.open(m_path, SqliteDatabase::Mode::ReadWrite))
        return errorFromSqlite(m_db, QStringLiteral("The document could not be opened for writing"));
    SqliteStatement journal = m_db.prepare(QStringLiteral("PRAGMA journal_mode = DELETE"));
    if (!journal.isValid() || journal.step() != SQLITE_ROW
        || journal.columnText(0).compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        return errorFromSqlite(m_db, QStringLiteral("The document could not be opened for writing"));
    journal = SqliteStatement();
    if (plan.isEmpty())
        return std::nullopt;
    return migrate(plan);
}

// Brings an older file up to the model by adding what it lacks: tables, link tables, then columns
// with their defaults, and the new version last. Nothing is dropped or renamed. All of it is one
// transaction, so after a failure the file still has its old shape and its old version, and the
// next opening can plan the same steps again.
std::optional<StoreError> SqliteStore::migrate(const MigrationPlan &plan)
{
    if (!m_db.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return errorFromSqlite(m_db, QStringLiteral("The document could not be brought up to date"));
    bool ok = true;
    for (const TableSchema *table : plan.missingTables)
        ok = ok && m_db.exec(StoreSchema::createTableSql(*table));
    for (const JoinTableSchema *join : plan.missingJoinTables)
        ok = ok && m_db.exec(StoreSchema::createJoinTableSql(*join));
    for (const auto &[table, column] : plan.missingColumns) {
        ok = ok
            && m_db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                             .arg(quotedName(table->name), quotedName(column->name), column->type));
        // ADD COLUMN gives existing rows NULL, so the model's default is written by an UPDATE
        // without a WHERE, to each row of the table. Columns for links and attributes without a
        // default stay NULL.
        if (ok && column->attribute && column->attribute->defaultValue().isValid()) {
            SqliteStatement fill = m_db.prepare(
                QStringLiteral("UPDATE %1 SET %2 = ?").arg(quotedName(table->name), quotedName(column->name)));
            ok = fill.isValid();
            if (ok) {
                // A default that cannot be bound leaves the new column empty.
                bindAttributeValue(fill, 1, *column, column->attribute->defaultValue());
                ok = fill.step() == SQLITE_DONE;
            }
        }
    }
    // OR REPLACE overwrites the row that the key already has and adds it where there is none, so
    // both cases need one statement.
    SqliteStatement version = m_db.prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (\"key\", \"value\") VALUES (?, ?)")
                                               .arg(quotedName(StoreSchema::metadataTable)));
    ok = ok && version.isValid();
    if (ok) {
        version.bindText(1, QStringLiteral("modelVersion"));
        version.bindInt64(2, m_model.version());
        ok = version.step() == SQLITE_DONE;
    }
    // Finalized before the transaction ends, whichever way it ends.
    version = SqliteStatement();
    ok = ok && m_db.exec(QStringLiteral("PRAGMA user_version = %1").arg(m_model.version()));
    if (!ok || !m_db.exec(QStringLiteral("COMMIT"))) {
        StoreError error = errorFromSqlite(m_db, QStringLiteral("The document could not be brought up to date"));
        m_db.exec(QStringLiteral("ROLLBACK"));
        return error;
    }
    return std::nullopt;
}

// Answers the statements that write a table's rows, prepared once and kept under the table's
// address. `update` may be invalid on purpose, as a table without columns has nothing to assign.
// The test for reuse therefore looks at the other two; with `update` included, such a table would
// be prepared anew for each object.
SqliteStore::TableStatements &SqliteStore::statementsFor(const TableSchema &table)
{
    // Statements that failed to prepare are prepared again next time, once the cause may be gone.
    const auto found = m_tableStatements.find(&table);
    if (found != m_tableStatements.end() && found->second.insert.isValid() && found->second.remove.isValid())
        return found->second;
    // The parameters stand in a different order in the two statements. With columns a and b, the
    // INSERT takes the identity, a, b, and the UPDATE takes a, b, the identity. So a is parameter
    // 2 in one and 1 in the other; writeObject() binds by these positions.
    QString columns = quotedName(StoreSchema::idColumn);
    QString placeholders = QStringLiteral("?");
    QString assignments;
    for (const ColumnSchema &column : table.columns) {
        columns += QStringLiteral(", ") + quotedName(column.name);
        placeholders += QStringLiteral(", ?");
        if (!assignments.isEmpty())
            assignments += QStringLiteral(", ");
        assignments += quotedName(column.name) + QStringLiteral(" = ?");
    }
    const QString name = quotedName(table.name);
    const QString id = quotedName(StoreSchema::idColumn);
    TableStatements statements;
    statements.insert = m_db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(name, columns, placeholders));
    if (!assignments.isEmpty())
        statements.update = m_db.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(name, assignments, id));
    statements.remove = m_db.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(name, id));
    return m_tableStatements[&table] = std::move(statements);
}

// There is no statement for changing a link: writeJoins() removes the owner's rows and inserts the
// present ones again.
SqliteStore::JoinStatements &SqliteStore::statementsFor(const JoinTableSchema &table)
{
    const auto found = m_joinStatements.find(&table);
    if (found != m_joinStatements.end() && found->second.removeOwner.isValid() && found->second.insert.isValid())
        return found->second;
    const QString name = quotedName(table.name);
    const QString owner = quotedName(StoreSchema::ownerColumn);
    const QString member = quotedName(StoreSchema::memberColumn);
    JoinStatements statements;
    statements.removeOwner = m_db.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(name, owner));
    statements.insert = m_db.prepare(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(name, owner, member));
    return m_joinStatements[&table] = std::move(statements);
}

namespace {

// Binds a column from the live object: a link as its target's identity, an attribute as its stored
// form, and an empty link or nil as NULL. On false, `problem` is filled in if the value could not
// be encoded; if it is still empty, the reason is the error on the connection.
bool bindColumn(SqliteStatement &statement, int index, const ColumnSchema &column, ManagedObject &object,
                QString *problem)
{
    if (column.relationship) {
        ManagedObject *target = Access::toOneTarget(object, column.relationship->slot());
        return target ? statement.bindInt64(index, target->objectId()) : statement.bindNull(index);
    }
    const AttributeDescription &attribute = *column.attribute;
    const QVariant value = Access::value(object, attribute.slot());
    if (!value.isValid())
        return statement.bindNull(index);
    switch (bindAttributeValue(statement, index, column, value)) {
    case BindResult::Bound:
        return true;
    case BindResult::Refused:
        return false;
    case BindResult::Unencodable:
        *problem = QStringLiteral("the value of %1.%2 could not be stored").arg(object.entityName(), attribute.name());
        return false;
    }
    return false;
}

} // namespace

// Turns an object's state into one statement: DELETE if it was deleted, INSERT if the file does
// not have it yet, UPDATE otherwise. It must run inside save()'s transaction, which undoes the
// rows already written when a later object fails. The object's state flags are read here but not
// changed.
std::optional<StoreError> SqliteStore::writeObject(ManagedObject &object)
{
    const quint16 state = Access::state(object);
    const bool deleted = state & Deleted;
    const bool persisted = state & Persisted;
    // Created and deleted again before it was ever saved: the file has no row to remove.
    if (deleted && !persisted)
        return std::nullopt;
    const TableSchema &table = m_schema.tableOf(object.entity());
    TableStatements &statements = statementsFor(table);
    const QString what = QStringLiteral("The document could not be saved");
    QString problem;
    SqliteStatement *statement = nullptr;
    if (deleted) {
        statement = &statements.remove;
        if (!statement->isValid() || !statement->bindInt64(1, object.objectId()))
            return errorFromSqlite(m_db, what);
    } else if (!persisted || !statements.update.isValid()) {
        if (persisted)
            return std::nullopt; // a table without columns: nothing to update
        statement = &statements.insert;
        bool ok = statement->isValid() && statement->bindInt64(1, object.objectId());
        // Parameter 1 is the identity, so the first column is bound at 2. The loop stops at the
        // first failure.
        for (std::size_t i = 0; ok && i < table.columns.size(); ++i)
            ok = bindColumn(*statement, int(i) + 2, table.columns[i], object, &problem);
        if (!ok) {
            // The statement is shared by all objects of the table: without the reset, the values
            // bound so far would stay in it.
            statement->reset();
            return problem.isEmpty() ? errorFromSqlite(m_db, what) : StoreError{StoreError::Kind::FileError, what + QStringLiteral(": ") + problem + QLatin1Char('.')};
        }
    } else {
        statement = &statements.update;
        bool ok = true;
        for (std::size_t i = 0; ok && i < table.columns.size(); ++i)
            ok = bindColumn(*statement, int(i) + 1, table.columns[i], object, &problem);
        // The identity stands in the WHERE clause, after the assignments: with three columns it is
        // parameter 4.
        ok = ok && statement->bindInt64(int(table.columns.size()) + 1, object.objectId());
        if (!ok) {
            statement->reset();
            return problem.isEmpty() ? errorFromSqlite(m_db, what) : StoreError{StoreError::Kind::FileError, what + QStringLiteral(": ") + problem + QLatin1Char('.')};
        }
    }
    const int result = statement->step();
    // Reset before the result is judged, so that the statement is ready for the next object and
    // not left in mid-step when save() rolls back.
    statement->reset();
    if (result != SQLITE_DONE)
        return errorFromSqlite(m_db, what);
    return std::nullopt;
}

// Rewrites the link rows that this object owns, without working out what changed. If its members
// went from 4 and 7 to 7 and 9, both old rows are deleted and rows for 7 and 9 inserted. A deleted
// object gets the first half only. Links stored on the other side are written when their owner is.
std::optional<StoreError> SqliteStore::writeJoins(ManagedObject &object)
{
    const bool deleted = Access::state(object) & Deleted;
    const QString what = QStringLiteral("The document could not be saved");
    for (const JoinTableSchema *join : m_schema.joinTablesOwnedBy(object.entity())) {
        JoinStatements &statements = statementsFor(*join);
        if (!statements.removeOwner.isValid() || !statements.insert.isValid())
            return errorFromSqlite(m_db, what);
        statements.removeOwner.bindInt64(1, object.objectId());
        const int removed = statements.removeOwner.step();
        statements.removeOwner.reset();
        if (removed != SQLITE_DONE)
            return errorFromSqlite(m_db, what);
        if (deleted)
            continue;
        const ObjectSetStorage *members = Access::toMany(object, join->relationship->slot());
        // No set means no members, and the rows have already been removed above.
        if (!members)
            continue;
        for (const auto &bucket : members->buckets()) {
            for (ManagedObject *member : bucket.members) {
                // The reset after each step clears both parameters, so the owner is bound again
                // for every member.
                statements.insert.bindInt64(1, object.objectId());
                statements.insert.bindInt64(2, member->objectId());
                const int inserted = statements.insert.step();
                statements.insert.reset();
                if (inserted != SQLITE_DONE)
                    return errorFromSqlite(m_db, what);
            }
        }
    }
    return std::nullopt;
}

// Writes the given objects, deleted ones included, in one transaction: all reach the file or none
// does. The caller chooses which objects to pass and in which order, and has to update their state
// afterwards, as this function does not.
std::optional<StoreError> SqliteStore::save(const std::vector<ManagedObject *> &objects)
{
    // With nothing to write, a store that still reads an original stays on it and no copy is made.
    if (objects.empty())
        return std::nullopt;
    // A read transaction may be open on this same connection, and SQLite does not nest them: BEGIN
    // would fail. copyOriginal() also needs it ended before it closes the connection.
    endReading();
    if (!m_original.isEmpty()) {
        if (std::optional<StoreError> error = copyOriginal())
            return error;
    }
    // Takes the write lock now, so that another writer is noticed before the first object is
    // written and not halfway through.
    if (!m_db.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return errorFromSqlite(m_db, QStringLiteral("The document could not be saved"));
    for (ManagedObject *object : objects) {
        std::optional<StoreError> error = writeObject(*object);
        // Link tables are rewritten just for objects whose links changed, and after the object's
        // own row was written without error.
        if (!error && (Access::state(*object) & JoinsChanged))
            error = writeJoins(*object);
        if (error) {
            // `error` was worded before this, so the ROLLBACK cannot change what the caller is
            // told.
            m_db.exec(QStringLiteral("ROLLBACK"));
            return error;
        }
    }
    if (!m_db.exec(QStringLiteral("COMMIT"))) {
        StoreError error = errorFromSqlite(m_db, QStringLiteral("The document could not be saved"));
        // A COMMIT that fails, for instance because another connection is reading, can leave the
        // transaction open. Without this the next BEGIN on the connection would fail.
        m_db.exec(QStringLiteral("ROLLBACK"));
        return error;
    }
    return std::nullopt;
}

// Copies what is in the file that m_db is connected to, which is the original if nothing has been
// saved yet. Changes in the graph that were not saved are not part of it.
std::optional<StoreError> SqliteStore::backupTo(const QString &destination) const
{
    return backup(const_cast<SqliteDatabase &>(m_db), destination);
}

// Copies a whole database through SQLite's backup interface, page by page, into a new file at
// `destination`. The source needs just an open connection, read-only will do. The destination must
// not exist; a copy that fails is removed.
std::optional<StoreError> SqliteStore::backup(SqliteDatabase &source, const QString &destination, const QString &failure)
{
    const QString &what = failure;
    // The second test catches a link whose target is gone: exists() is false for it, yet the place
    // is taken.
    if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink())
        return StoreError{StoreError::Kind::FileError, what + QStringLiteral(": the copy's place is taken.")};
    SqliteDatabase target;
    if (!target.open(destination, SqliteDatabase::Mode::Create))
        return errorFromSqlite(target, what);
    // SQLite does not wait for the disk while it writes the copy. Success here means that the
    // pages were handed to the system.
    target.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    sqlite3_backup *backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    // Starts as an error, so that a backup that could not even be set up takes the failure path
    // below. SQLite leaves the reason for that on the target connection.
    int result = SQLITE_ERROR;
    if (backup) {
        // -1 copies all pages in a single step, so the source cannot change between two parts of
        // the copy. SQLITE_DONE is the one result that means complete.
        result = sqlite3_backup_step(backup, -1);
        // Releases the backup before the target is closed. The outcome of the step is kept in
        // `result`, so this call does not overwrite it.
        sqlite3_backup_finish(backup);
    }
    if (result != SQLITE_DONE) {
        // The copy's writes go through the target connection: its system error says why they failed.
        const StoreError error = backup ? errorFromSqlite(result, QString::fromUtf8(sqlite3_errstr(result)), what,
                                                          target.systemErrorCode())
                                        : errorFromSqlite(target, what);
        target.close();
        QFile::remove(destination); // our own unfinished copy
        return error;
    }
    target.close();
    return std::nullopt;
}

} // namespace ObjectStoreInternal

namespace StoreFiles {

// Copies a store that no SqliteStore needs to have open. Going through openForReading() means that
// a source with a hot journal is copied as it was before the interrupted transaction, and that the
// source pair itself is not written to. No model is needed and the contents are not checked
// against one.
Result<void, StoreError> copy(const QString &source, const QString &destination)
{
    using namespace ObjectStoreInternal;
    const QString what = QStringLiteral("The document could not be copied");
    if (!QFileInfo(source).isFile())
        return StoreError{StoreError::Kind::FileError, what + QStringLiteral(": it does not exist.")};
    // Declared before the connection, so that the folder outlives it.
    QTemporaryDir recovery;
    SqliteDatabase reader;
    if (std::optional<StoreError> error = openForReading(reader, source, recovery, what))
        return std::move(*error);
    if (std::optional<StoreError> error = SqliteStore::backup(reader, destination))
        return std::move(*error);
    return {};
}

} // namespace StoreFiles
