#pragma once

#include "support/Files.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <functional>

// The packages the application's test worlds made so far in this process, by a key naming everything they
// were made from. The editor tests' own store leaves out packages with an edit step or metadata, which
// many worlds here use (a margin pass, an outline, the options of a sheet): making one (a context, the
// script, the step, a save) is a large part of such a test's time, and the same description always makes
// the same package but for the identities of its items. A world that opens two packages of one
// description makes the second afresh.
namespace MadePackages {

struct Store
{
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/storvane-app-packages-XXXXXX")};
    QHash<QByteArray, QString> byKey;
};

inline Store &store()
{
    static Store made;
    return made;
}

// The package at `target`: a copy of the one made before under `key`, or the one `make` makes there now
// (answering its path, empty when it failed), which is kept for the next world asking for the key.
inline QString madeOnce(const QByteArray &key, const QString &target, const std::function<QString()> &make)
{
    Store &made = store();
    if (const auto found = made.byKey.constFind(key); found != made.byKey.cend()) {
        if (!copyFolder(found.value(), target))
            qFatal("The package made before was not copied to %s", qPrintable(target));
        return target;
    }
    const QString fresh = make();
    if (!fresh.isEmpty() && made.folder.isValid()) {
        const QString kept = made.folder.filePath(QString::number(made.byKey.size()));
        if (copyFolder(fresh, kept))
            made.byKey.insert(key, kept);
    }
    return fresh;
}

} // namespace MadePackages
