#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// Reads a property list from bytes that came over the network: the XML form and the binary form
// ("bplist00"). Values become QVariantMap, QVariantList, QString, qint64, double, bool, QDateTime and
// QByteArray. Input past maximumBytes, nesting past maximumDepth or more than maximumValues values in
// all (shared references are counted each time they are used) is refused, so a hostile reply can neither
// recurse nor expand without bound. Any thread.
namespace PropertyList {

inline constexpr qsizetype maximumBytes = 1024 * 1024;
inline constexpr int maximumDepth = 32;
inline constexpr qsizetype maximumValues = 100000;

struct Result
{
    std::optional<QVariant> value;
    QString error; // empty when value is set
};

Result parse(const QByteArray &bytes);
Result parseXml(const QByteArray &bytes);
Result parseBinary(const QByteArray &bytes);

} // namespace PropertyList
