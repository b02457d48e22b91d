#pragma once

#include "Foundation/Result.h"

#include <QByteArray>
#include <QString>

// Reads the whole of a regular file that outside data may name: opened without following a link in
// its last component and without waiting (a FIFO or a device is refused, never read), and never more
// than a limit, even should the file grow while it is read.
class RegularFileError
{
public:
    enum class Kind {
        missing,        // nothing there (ENOENT, ENOTDIR)
        link,           // a symbolic link
        notRegularFile, // a folder, FIFO, device or socket
        tooLarge,       // past the limit
        system,         // opening, examining or reading failed; errorNumber says why
    };

    RegularFileError(Kind kind, int errorNumber) : m_kind(kind), m_errorNumber(errorNumber) {}

    Kind kind() const { return m_kind; }
    int errorNumber() const { return m_errorNumber; }
    // Why, as the system puts it.
    QString message() const;

private:
    Kind m_kind;
    int m_errorNumber;
};

Result<QByteArray, RegularFileError> readRegularFile(const QString &path, qint64 maximumBytes);
