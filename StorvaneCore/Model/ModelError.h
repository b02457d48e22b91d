#pragma once

#include "Foundation/Result.h"

// An operation of the model that did not happen, in words the user can be shown. An operation that
// answers an error has changed nothing.
class ModelError : public Failure
{
public:
    using Failure::Failure;
};

template <class T>
using ModelResult = Result<T, ModelError>;
