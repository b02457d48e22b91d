#pragma once

#include "Foundation/Uuid.h"

#include <QString>

#include <utility>

namespace ObjectStoreInternal {

// How an object keeps the value of a string attribute in UUID form: a UUID in the stored form as its
// bits (16 bytes in place, where the string would take a heap block of about a hundred), any other
// string as it is, in a block of its own (such attributes nearly always hold UUIDs). 16 bytes in all:
// the bits form holds only UUIDs of the standard variant (the top bits of the 17th hex digit are 10, as
// in every identifier newUuidString() makes), which frees the other patterns of those two bits to tell
// the forms apart; a UUID of another variant is kept as any other string. Every item holds two such
// values and its text a third. The value is nil or not by the object's set bits, as every attribute's
// is; a value made by default holds the null string.
class UuidFormValue
{
public:
    UuidFormValue() = default;
    explicit UuidFormValue(UuidBits bits)
    {
        if (Form(bits.low >> 62) == Form::Bits) {
            m_high = bits.high;
            m_low = bits.low;
        } else {
            m_high = reinterpret_cast<quintptr>(new QString(uuidString(bits)));
            m_low = otherTag;
        }
    }
    explicit UuidFormValue(const QString &text)
        : m_high(text.isNull() ? 0 : reinterpret_cast<quintptr>(new QString(text)))
        , m_low(text.isNull() ? 0 : otherTag)
    {
    }
    UuidFormValue(UuidFormValue &&other) noexcept
        : m_high(std::exchange(other.m_high, 0))
        , m_low(std::exchange(other.m_low, 0))
    {
    }
    UuidFormValue &operator=(UuidFormValue &&other) noexcept
    {
        std::swap(m_high, other.m_high);
        std::swap(m_low, other.m_low);
        return *this;
    }
    UuidFormValue(const UuidFormValue &) = delete;
    UuidFormValue &operator=(const UuidFormValue &) = delete;
    ~UuidFormValue() { delete otherString(); }

    QString text() const
    {
        if (form() == Form::Bits)
            return uuidString(UuidBits{m_high, m_low});
        const QString *other = otherString();
        return other ? *other : QString();
    }

private:
    // The top two bits of m_low: 10 for the bits of a UUID of the standard variant (which puts them
    // there), 11 for another string, whose address m_high then holds, and 00 (all zero) for null.
    enum class Form : quint64 { Null = 0, Bits = 2, Other = 3 };
    static constexpr quint64 otherTag = quint64(Form::Other) << 62;
    Form form() const { return Form(m_low >> 62); }
    const QString *otherString() const
    {
        return form() == Form::Other ? reinterpret_cast<const QString *>(quintptr(m_high)) : nullptr;
    }

    quint64 m_high = 0;
    quint64 m_low = 0;
};

static_assert(sizeof(UuidFormValue) == 16);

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
