#pragma once

#include <QString>

// Why a store could not be opened, saved or copied. The message says what was wrong in words a user
// can be shown (after "The document could not be opened: ").
struct StoreError
{
    enum class Kind {
        NotAStore,    // not SQLite, empty, or another program's database
        NewerVersion, // written by a newer version of the program; left unchanged
        OtherModel,   // one of our stores, but of another kind of document
        Damaged,      // truncated, failed its integrity check, or holds a value that cannot be right
        FileError,    // the file or its folder could not be read, created or written
        NoStore,      // the context has no store file
    };

    Kind kind = Kind::Damaged;
    QString message;
};
