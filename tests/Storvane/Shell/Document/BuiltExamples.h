#pragma once

#include "StorvaneTestPaths.h"

#include <QString>

// The example documents as the build makes them (tools/ExampleGenerator). Only the tests that the
// build gives the examples' folder include this.

// An example's package, by its name.
inline QString builtExamplePackage(const QString &name)
{
    return STORVANE_EXAMPLES_DIR + u'/' + name + QStringLiteral(".storvane");
}

// The package an example opens over: a translated one (its name ends in FR or DE) over its original.
inline QString builtExampleBase(const QString &name)
{
    const bool translated = name.endsWith(QStringLiteral("FR")) || name.endsWith(QStringLiteral("DE"));
    return builtExamplePackage(translated ? name.chopped(2) : name);
}
