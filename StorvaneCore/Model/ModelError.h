#pragma once

#include <QString>

#include <variant>

// An operation of the model that did not happen, in words the user can be shown. An operation that
// answers an error has changed nothing.
struct ModelError
{
    QString message;
};

template<class T>
using ModelResult = std::variant<T, ModelError>;
