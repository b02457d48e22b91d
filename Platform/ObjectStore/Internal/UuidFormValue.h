#pragma once

#include "Foundation/Uuid.h"

#include <QString>

#include <variant>

namespace ObjectStoreInternal {

// How an object keeps the value of a string attribute in UUID form: a UUID in the stored form as its
// bits (16 bytes in place, where the string would take a heap block of about a hundred), any other
// string as it is. The value is nil or not by the object's set bits, as every attribute's is.
using UuidFormValue = std::variant<QString, UuidBits>;

inline UuidFormValue uuidFormValue(const QString &text)
{
    if (const std::optional<UuidBits> bits = parseStoredUuid(text))
        return *bits;
    return text;
}

inline QString uuidFormText(const UuidFormValue &value)
{
    if (const UuidBits *bits = std::get_if<UuidBits>(&value))
        return uuidString(*bits);
    return std::get<QString>(value);
}

} // namespace ObjectStoreInternal
