#pragma once

#include "Foundation/Uuid.h"

#include <QString>

#include <utility>

namespace ObjectStoreInternal {

// How an object keeps the value of a string attribute in UUID form: a UUID in the stored form as its
// bits (16 bytes in place, where the string would take a heap block of about a hundred), any other
// string as it is, in a block of its own (such attributes nearly always hold UUIDs). 24 bytes in all,
// where a variant of a string and the bits took 32 in every item. The value is nil or not by the
// object's set bits, as every attribute's is; a value made by default holds the null string.
class UuidFormValue
{
public:
    UuidFormValue() = default;
    explicit UuidFormValue(UuidBits bits)
        : m_bits(bits)
        , m_other(bitsTag)
    {
    }
    explicit UuidFormValue(const QString &text)
        : m_other(text.isNull() ? nullTag : reinterpret_cast<quintptr>(new QString(text)))
    {
    }
    UuidFormValue(UuidFormValue &&other) noexcept
        : m_bits(other.m_bits)
        , m_other(std::exchange(other.m_other, nullTag))
    {
    }
    UuidFormValue &operator=(UuidFormValue &&other) noexcept
    {
        std::swap(m_bits, other.m_bits);
        std::swap(m_other, other.m_other);
        return *this;
    }
    UuidFormValue(const UuidFormValue &) = delete;
    UuidFormValue &operator=(const UuidFormValue &) = delete;
    ~UuidFormValue() { delete otherString(); }

    QString text() const
    {
        if (m_other == bitsTag)
            return uuidString(m_bits);
        const QString *other = otherString();
        return other ? *other : QString();
    }

private:
    // m_other tells the forms apart: the tags, or the address of a string of any other form (a heap
    // address is neither 0 nor 1).
    static constexpr quintptr nullTag = 0;
    static constexpr quintptr bitsTag = 1;
    const QString *otherString() const
    {
        return m_other > bitsTag ? reinterpret_cast<const QString *>(m_other) : nullptr;
    }

    UuidBits m_bits;
    quintptr m_other = nullTag;
};

static_assert(sizeof(UuidFormValue) == 24);

inline UuidFormValue uuidFormValue(const QString &text)
{
    if (const std::optional<UuidBits> bits = parseStoredUuid(text))
        return UuidFormValue(*bits);
    return UuidFormValue(text);
}

inline QString uuidFormText(const UuidFormValue &value)
{
    return value.text();
}

} // namespace ObjectStoreInternal
