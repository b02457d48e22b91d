#pragma once

#include "Foundation/Result.h"

#include <QString>

// The message of a failed result, or an empty text for a success: a check on it shows the message when
// it fails, and a check on an exact message compares it as one string.
template <class T, class E>
QString failureMessage(const Result<T, E> &result)
{
    return result.ok() ? QString() : QString(result.error().message());
}
