#pragma once

#include "Foundation/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

// Typed values for keyed archives: metadata, clipboard contents, print settings, template items.
// An archive is written as CBOR; reading is strict: every value's type is checked, sizes and nesting
// depth are limited, and damaged or unknown input answers an error, never a crash.
class ArchiveValue;
using ArchiveList = QList<ArchiveValue>;
using ArchiveMap = QMap<QString, ArchiveValue>;

class ArchiveValue
{
public:
    enum class Type { Null, Integer, Double, Boolean, String, Date, Data, List, Map };

    ArchiveValue(); // null
    ArchiveValue(qint64 value);
    ArchiveValue(int value);
    ArchiveValue(double value);
    ArchiveValue(bool value);
    ArchiveValue(const QString &value);
    ArchiveValue(const char *) = delete; // say QStringLiteral, so that no text is read as a Boolean
    ArchiveValue(const QDateTime &value); // an invalid date makes a null value: it has no instant to keep
    ArchiveValue(const QByteArray &value);
    ArchiveValue(const ArchiveList &value);
    ArchiveValue(const ArchiveMap &value);

    Type type() const;
    bool isNull() const { return type() == Type::Null; }

    // Each answers nothing when the value is of another type (an integer is no double, and no Boolean).
    std::optional<qint64> toInteger() const;
    std::optional<double> toDouble() const;
    std::optional<bool> toBoolean() const;
    std::optional<QString> toString() const;
    std::optional<QDateTime> toDate() const;
    std::optional<QByteArray> toData() const;
    const ArchiveList *toList() const;
    const ArchiveMap *toMap() const;

    bool operator==(const ArchiveValue &other) const;
    bool operator!=(const ArchiveValue &other) const { return !(*this == other); }

private:
    // Two dates are equal when they name the same instant with the same offset from UTC: the offset is
    // part of what an archive keeps.
    struct Date
    {
        QDateTime value;
        bool operator==(const Date &other) const
        {
            return value == other.value && value.offsetFromUtc() == other.value.offsetFromUtc();
        }
    };
    std::variant<std::monostate, qint64, double, bool, QString, Date, QByteArray,
                 std::shared_ptr<const ArchiveList>, std::shared_ptr<const ArchiveMap>>
        m_value;
};

struct KeyedArchiveLimits
{
    qsizetype maximumBytes = 64 * 1024 * 1024; // the whole archive
    int maximumDepth = 64;                     // nesting of lists and maps
    qsizetype maximumElements = 1'000'000;     // values in all lists and maps together
};

namespace KeyedArchive {

QByteArray encode(const ArchiveMap &root);

// The archive's root map, or a failure saying what is wrong with the bytes.
Result<ArchiveMap, Failure> decode(const QByteArray &bytes, const KeyedArchiveLimits &limits = {});

} // namespace KeyedArchive
