#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <ostream>

// GoogleTest printers for Qt value types, so that a failing check shows the values instead of raw bytes.
// They live in the global namespace, where argument-dependent lookup finds them for Qt's types.

inline void PrintTo(const QString &value, std::ostream *out)
{
    *out << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

inline void PrintTo(const QByteArray &value, std::ostream *out)
{
    *out << "0x" << value.toHex().toStdString();
}

inline void PrintTo(const QDateTime &value, std::ostream *out)
{
    *out << (value.isValid() ? value.toString(Qt::ISODateWithMs).toStdString() : std::string("invalid date"));
}
