#pragma once

#include <QString>

#include <concepts>

// The ordinary text form of simple values, as lists join them and debugging output shows them.

// The shortest decimal text that reads back as the same double, with ".0" added to whole numbers
// ("1.0", "2.5", "1e+16", "nan").
QString shortestDecimalText(double value);

inline QString textForm(const QString &value)
{
    return value;
}

inline QString textForm(double value)
{
    return shortestDecimalText(value);
}

template <std::integral T>
QString textForm(T value)
{
    return QString::number(value);
}

// Anything with a description() of its own.
template <class T>
    requires requires(const T &value) {
        { value.description() } -> std::convertible_to<QString>;
    }
QString textForm(const T &value)
{
    return value.description();
}
