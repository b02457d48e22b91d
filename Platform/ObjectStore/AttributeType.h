#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <type_traits>

// The stored types of attributes. A transformable attribute holds any value that its named transformer
// turns into bytes and back (see ValueTransformer.h).
enum class AttributeType { Integer64, Double, Float, Boolean, String, Date, Binary, Transformable };

QString attributeTypeName(AttributeType type);

// The C++ type that a typed accessor uses for each stored type; every other C++ type is transformable.
template<class T>
constexpr AttributeType attributeTypeOf()
{
    if constexpr (std::is_same_v<T, qint64>)
        return AttributeType::Integer64;
    else if constexpr (std::is_same_v<T, double>)
        return AttributeType::Double;
    else if constexpr (std::is_same_v<T, float>)
        return AttributeType::Float;
    else if constexpr (std::is_same_v<T, bool>)
        return AttributeType::Boolean;
    else if constexpr (std::is_same_v<T, QString>)
        return AttributeType::String;
    else if constexpr (std::is_same_v<T, QDateTime>)
        return AttributeType::Date;
    else if constexpr (std::is_same_v<T, QByteArray>)
        return AttributeType::Binary;
    else
        return AttributeType::Transformable;
}
