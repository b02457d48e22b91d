#pragma once

#include "Foundation/Result.h"

#include <QObject>
#include <QString>
#include <QStringList>

// Modules: libraries that no library of the program links, loaded when a feature is first used, so
// that a launch does not map what they pull in (a web engine, a script engine, speech). Main thread only.
namespace Modules {

// Where a module is looked for, in this order: beside the program (when an application runs), then
// beside the library that holds `anchor`, a function of the caller's own library. The two are the same
// folder once installed; the build's tests run from folders of their own and find the modules where
// the build put them, beside the libraries.
QStringList folders(const void *anchor);

struct Lookup
{
    QObject *root = nullptr; // the module's root object; null when it is missing or could not be loaded
    QString path;            // the file the lookup settled on; empty when no folder holds it
    QString problem;         // why that file could not be loaded, as the loader tells; may be empty
};

// The first folder that holds `fileName` decides: its file is loaded, and a file that cannot be loaded
// is not passed over for one further on. Qt keeps a module's root object once made, so a second lookup
// answers with the same object; a module is never unloaded.
Lookup lookUp(const QStringList &folders, const QString &fileName);

// What the user is told when a module cannot serve: `missing` (%1: the file's name) when no folder holds
// it, `broken` (%1: its path, %2: why) when it cannot be loaded, with `foreign` as the why when it loads
// but does not provide the interface asked for.
struct Messages
{
    QString missing;
    QString broken;
    QString foreign;
};

// The module's interface, looked up as lookUp does.
template<class Interface>
Result<Interface *, Failure> load(const QStringList &folders, const QString &fileName, const Messages &messages)
{
    const Lookup found = lookUp(folders, fileName);
    if (auto *module = qobject_cast<Interface *>(found.root))
        return module;
    if (found.path.isEmpty())
        return Failure(messages.missing.arg(fileName));
    return Failure(messages.broken.arg(found.path, found.problem.isEmpty() ? messages.foreign : found.problem));
}

} // namespace Modules
