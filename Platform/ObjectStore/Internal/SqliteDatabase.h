#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace ObjectStoreInternal {

class SqliteStatement;

// One connection, set up for files that may come from elsewhere: defensive mode, no trusted schema, no
// triggers or views, cell-size checks and no memory mapping.
class SqliteDatabase
{
public:
    enum class Mode { ReadOnly, ReadWrite, Create };

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    // False on failure; errorCode() and errorMessage() say why.
    bool open(const QString &path, Mode mode);
    void close();
    sqlite3 *handle() const { return m_db; }

    bool exec(const QString &sql);
    // An invalid statement (errorCode() says why) when the text does not prepare.
    SqliteStatement prepare(const QString &sql);

    // The extended result code and message of the last failure on this connection.
    int errorCode() const;
    QString errorMessage() const;
    // The errno value of the system call behind the last I/O failure on the connection; 0 when none.
    int systemErrorCode() const;

private:
    sqlite3 *m_db = nullptr;
    int m_openError = 0;
};

class SqliteStatement
{
public:
    SqliteStatement() = default;
    explicit SqliteStatement(sqlite3_stmt *statement)
        : m_statement(statement)
    {
    }
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Calls on an invalid statement fail (binds answer false, step SQLITE_MISUSE) without touching SQLite.
    bool isValid() const { return m_statement != nullptr; }

    // Parameters count from 1; false when SQLite refuses the value.
    bool bindNull(int index);
    bool bindInt64(int index, qint64 value);
    bool bindDouble(int index, double value);
    bool bindText(int index, const QString &value);
    bool bindBlob(int index, const QByteArray &value);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    void reset();

    // Columns count from 0.
    int columnType(int column) const;
    qint64 columnInt64(int column) const;
    double columnDouble(int column) const;
    // The text as SQLite holds it, valid until the next step or reset.
    QByteArrayView columnUtf8View(int column) const;
    QByteArray columnBlob(int column) const;
    QString columnText(int column) const;

private:
    sqlite3_stmt *m_statement = nullptr;
};

// Double-quoted for use as a table or column name.
QString quotedName(const QString &name);

} // namespace ObjectStoreInternal
