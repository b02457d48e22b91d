#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

// Whole-file reads and writes for tests that prepare or inspect files on disk.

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
