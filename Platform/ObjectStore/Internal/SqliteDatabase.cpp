/*
 * Wraps a SQLite connection and its prepared statements in owning classes, so that destructors
 * release the handles and text is turned to and from UTF-8 here. open() picks the flags for the
 * mode, then restricts the connection before a caller can use it; if that set-up fails, the
 * connection is closed and just the error code is kept. A statement comes from prepare(), is
 * bound, stepped, read and reset, and belongs to the object that holds it. No locking is added, so
 * one thread at a time may use a connection.
 */
#include "ObjectStore/Internal/SqliteDatabase.h"

#include <sqlite3.h>

#include <utility>

namespace ObjectStoreInternal {

SqliteDatabase::~SqliteDatabase()
{
    close();
}

bool SqliteDatabase::open(const QString &path, Mode mode)
{
    close();
    // NOMUTEX leaves out SQLite's own lock on the connection. EXRESCODE makes even a failure of
    // the open call itself an extended code.
    int flags = SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Mode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::Create:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    const QByteArray encoded = path.toUtf8();
    const int result = sqlite3_open_v2(encoded.constData(), &m_db, flags, nullptr);
    if (result != SQLITE_OK) {
        // SQLite can hand back a handle even when the open fails. The code is read from it before
        // it is closed, because errorCode() answers from m_openError once m_db is null.
        m_openError = m_db ? sqlite3_extended_errcode(m_db) : result;
        if (m_db) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Defences for files from elsewhere: no changes to the schema's internals, no functions or virtual
    // tables run from the schema, triggers and views switched off (our stores have none).
    int ignored = 0;
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, &ignored);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &ignored);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &ignored);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &ignored);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &ignored);
    if (!exec(QStringLiteral("PRAGMA cell_size_check = ON")) || !exec(QStringLiteral("PRAGMA mmap_size = 0"))
        || !exec(QStringLiteral("PRAGMA trusted_schema = OFF"))) {
        m_openError = sqlite3_extended_errcode(m_db);
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    m_openError = 0;
    return true;
}

void SqliteDatabase::close()
{
    if (m_db) {
        // With statements still alive, the v2 call defers the release until the last one is
        // finalized, where sqlite3_close() would refuse with SQLITE_BUSY.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool SqliteDatabase::exec(const QString &sql)
{
    const QByteArray encoded = sql.toUtf8();
    return sqlite3_exec(m_db, encoded.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqliteStatement SqliteDatabase::prepare(const QString &sql)
{
    const QByteArray encoded = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    // PERSISTENT tells SQLite that the statement will be kept and reused. The tail of the text is
    // not asked for, so just the first statement in `sql` is compiled.
    if (sqlite3_prepare_v3(m_db, encoded.constData(), int(encoded.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(statement);
        return SqliteStatement();
    }
    return SqliteStatement(statement);
}

int SqliteDatabase::errorCode() const
{
    // Each later failing call on the connection replaces this code: read it before running
    // anything else, a ROLLBACK included.
    return m_db ? sqlite3_extended_errcode(m_db) : m_openError;
}

int SqliteDatabase::systemErrorCode() const
{
    return m_db ? sqlite3_system_errno(m_db) : 0;
}

QString SqliteDatabase::errorMessage() const
{
    if (m_db)
        return QString::fromUtf8(sqlite3_errmsg(m_db));
    return QString::fromUtf8(sqlite3_errstr(m_openError));
}

SqliteStatement::~SqliteStatement()
{
    // Finalizing null does nothing, so default-made and moved-from statements need no check.
    sqlite3_finalize(m_statement);
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr))
{
}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    // Assigned to itself, the statement would be finalized and its dead pointer kept. Assigning an
    // empty SqliteStatement finalizes the held one at once, which callers use before closing a
    // connection.
    if (this != &other) {
        sqlite3_finalize(m_statement);
        m_statement = std::exchange(other.m_statement, nullptr);
    }
    return *this;
}

bool SqliteStatement::bindNull(int index)
{
    return m_statement && sqlite3_bind_null(m_statement, index) == SQLITE_OK;
}

bool SqliteStatement::bindInt64(int index, qint64 value)
{
    return m_statement && sqlite3_bind_int64(m_statement, index, value) == SQLITE_OK;
}

bool SqliteStatement::bindDouble(int index, double value)
{
    return m_statement && sqlite3_bind_double(m_statement, index, value) == SQLITE_OK;
}

bool SqliteStatement::bindText(int index, const QString &value)
{
    if (!m_statement)
        return false;
    // The bytes live until this function returns, but the statement is stepped later:
    // SQLITE_TRANSIENT makes SQLite take its own copy.
    const QByteArray encoded = value.toUtf8();
    // An empty string is bound as an empty text, not as NULL.
    return sqlite3_bind_text64(m_statement, index, encoded.isEmpty() ? "" : encoded.constData(),
                               sqlite3_uint64(encoded.size()), SQLITE_TRANSIENT, SQLITE_UTF8)
        == SQLITE_OK;
}

bool SqliteStatement::bindBlob(int index, const QByteArray &value)
{
    if (!m_statement)
        return false;
    // A zero-length blob keeps an empty array distinct from NULL in the column.
    if (value.isEmpty())
        return sqlite3_bind_zeroblob(m_statement, index, 0) == SQLITE_OK;
    return sqlite3_bind_blob64(m_statement, index, value.constData(), sqlite3_uint64(value.size()), SQLITE_TRANSIENT)
        == SQLITE_OK;
}

int SqliteStatement::step()
{
    return m_statement ? sqlite3_step(m_statement) : SQLITE_MISUSE;
}

void SqliteStatement::reset()
{
    if (!m_statement)
        return;
    sqlite3_reset(m_statement);
    // Parameters not bound again read as NULL, and SQLite's copies of bound text and blobs are
    // released.
    sqlite3_clear_bindings(m_statement);
}

int SqliteStatement::columnType(int column) const
{
    return sqlite3_column_type(m_statement, column);
}

qint64 SqliteStatement::columnInt64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::columnDouble(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QByteArrayView SqliteStatement::columnUtf8View(int column) const
{
    // The text is asked for before its size: the call may convert the value to UTF-8, which
    // changes the byte count.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    const int bytes = sqlite3_column_bytes(m_statement, column);
    return text ? QByteArrayView(text, bytes) : QByteArrayView();
}

QByteArray SqliteStatement::columnBlob(int column) const
{
    const void *data = sqlite3_column_blob(m_statement, column);
    const int bytes = sqlite3_column_bytes(m_statement, column);
    // SQLite answers a null pointer for an empty blob as well as for NULL. Both become an empty,
    // non-null array here; columnType() tells them apart.
    if (!data || bytes == 0)
        return QByteArray("", 0);
    return QByteArray(static_cast<const char *>(data), bytes);
}

QString SqliteStatement::columnText(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    const int bytes = sqlite3_column_bytes(m_statement, column);
    return text ? QString::fromUtf8(text, bytes) : QString();
}

QString quotedName(const QString &name)
{
    QString quoted = name;
    // Inner quotes are doubled, as SQL wants: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace ObjectStoreInternal
