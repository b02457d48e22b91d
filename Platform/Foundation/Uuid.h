#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

// A new random UUID in the stored form: upper case, with hyphens, without braces
// ("3F2504E0-4F89-41D3-9A0C-0305E82C3301").
QString newUuidString();

// The 128 bits of a UUID, the first written byte the highest of `high`.
struct UuidBits
{
    quint64 high = 0;
    quint64 low = 0;

    friend bool operator==(const UuidBits &, const UuidBits &) = default;
};

// The bits of a string in exactly the stored form (36 characters, upper-case hex digits, hyphens after
// the 8th, 12th, 16th and 20th digit); nothing for any other string, lower-case digits included, so that
// uuidString() of the answer gives the same string back.
std::optional<UuidBits> parseStoredUuid(QStringView text);
// The stored form of the bits.
QString uuidString(UuidBits bits);
