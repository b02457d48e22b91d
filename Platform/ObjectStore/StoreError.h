#pragma once

#include <QString>

#include <utility>

// Why a store could not be opened, saved or copied. The message says what was wrong in words a user
// can be shown (after "The document could not be opened: ").
class StoreError
{
public:
    enum class Kind {
        NotAStore,    // not SQLite, empty, or another program's database
        NewerVersion, // written by a newer version of the program; left unchanged
        OtherModel,   // one of our stores, but of another kind of document
        Damaged,      // truncated, failed its integrity check, or holds a value that cannot be right
        FileError,    // the file or its folder could not be read, created or written
        NoStore,      // the context has no store file
    };

    StoreError(Kind kind, QString message, int systemError = 0)
        : m_kind(kind), m_message(std::move(message)), m_systemError(systemError) {}

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    // For a FileError: the errno value that says why the file system refused (ENOSPC, EDQUOT, EROFS, ...),
    // so that the writer can be told what to do; 0 when nothing better is known.
    int systemError() const { return m_systemError; }

private:
    Kind m_kind;
    QString m_message;
    int m_systemError = 0;
};
