#pragma once

#include "Foundation/FatalError.h"

#include <QString>

// Lets a test check that our code stops on a broken invariant, without ending the test program.

struct FatalErrorThrown
{
    QString message;
};

// While it lives, a fatal error throws FatalErrorThrown instead of ending the program.
class FatalErrorsThrow
{
public:
    FatalErrorsThrow()
    {
        setFatalErrorHandler([](const QString &message, const QString &) { throw FatalErrorThrown{message}; });
    }
    ~FatalErrorsThrow() { setFatalErrorHandler({}); }
    FatalErrorsThrow(const FatalErrorsThrow &) = delete;
    FatalErrorsThrow &operator=(const FatalErrorsThrow &) = delete;
};
