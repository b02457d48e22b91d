#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

// Whole-file reads and writes, and folder copies, for tests that prepare or inspect files on disk.

// The content of a file, or nothing when it cannot be read.
inline std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// The content of a file; empty when it cannot be read.
inline QByteArray bytesOf(const QString &path)
{
    return readFile(path).value_or(QByteArray());
}

// The content of a file; "<missing>" when it cannot be read, so that a check tells the two apart.
inline QByteArray contentOf(const QString &path)
{
    return readFile(path).value_or(QByteArrayLiteral("<missing>"));
}

// Replaces the content of a file; fails the test when it cannot be written whole.
inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

// Copies a file with its permissions; false when the target exists or anything could not be copied. Unlike
// QFile::copy, it does not sync the copy to disk: a test's copies need not outlive a crash of the machine,
// and a sync for every file of a package copied before each kill point of a save was much of the time of
// the tests that kill a program.
inline bool copyFileWithoutSync(const QString &from, const QString &to)
{
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError || target.write(bytes) != bytes.size() || !target.flush())
        return false;
    return target.setPermissions(source.permissions());
}

// Copies a folder with everything in it (links to folders as links); false when anything could not be copied.
inline bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator entries(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo entry = entries.fileInfo();
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir() && !entry.isSymLink()) {
            if (!copyFolder(entry.filePath(), target))
                return false;
        } else if (entry.isSymLink() ? !QFile::copy(entry.filePath(), target)
                                     : !copyFileWithoutSync(entry.filePath(), target)) {
            return false;
        }
    }
    return true;
}
