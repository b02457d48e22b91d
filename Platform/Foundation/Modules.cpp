/*
 * Builds an ordered list of folders and loads a plug-in file from the first one that has it,
 * through QPluginLoader.
 */
#include "Foundation/Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#include <dlfcn.h>

namespace Modules {

QStringList folders(const void *anchor)
{
    QStringList found;
    if (QCoreApplication::instance())
        found << QCoreApplication::applicationDirPath();
    Dl_info info{};
    // dladdr finds the loaded library that contains an address; it answers 0 when none does.
    if (dladdr(anchor, &info) != 0 && info.dli_fname) {
        const QString library = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
        if (!library.isEmpty() && !found.contains(library))
            found << library;
    }
    return found;
}

Lookup lookUp(const QStringList &folders, const QString &fileName)
{
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(fileName);
        if (!QFileInfo::exists(path))
            continue;
        // Destroying a QPluginLoader does not unload its library, so the root object outlives this
        // local.
        QPluginLoader loader(path);
        QObject *root = loader.instance();
        return Lookup{root, path, root ? QString() : loader.errorString()};
    }
    return {};
}

} // namespace Modules
