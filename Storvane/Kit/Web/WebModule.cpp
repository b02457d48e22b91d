#include "Kit/Web/WebModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#include <dlfcn.h>

namespace {

const QString moduleFileName = QStringLiteral("libStorvaneWebView.so");

// The folder of the library that holds this code: the build's tests run from folders of their own, and
// find the module where the build put it, beside this library.
QString kitFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&kitFolder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
}

} // namespace

bool CampaignWebPage::allows(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

Result<WebModule *, Failure> loadWebModule()
{
    QStringList folders{QCoreApplication::applicationDirPath()};
    if (const QString kit = kitFolder(); !kit.isEmpty() && !folders.contains(kit))
        folders << kit;
    return loadWebModule(folders);
}

Result<WebModule *, Failure> loadWebModule(const QStringList &folders)
{
    // Loaded into an application that did not share its OpenGL contexts from its start, the engine ends
    // the process with its first page.
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
        return Failure(QCoreApplication::translate("WebModule", "Web pages cannot be shown: the program did not "
                                                                "prepare the web engine when it started."));
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(moduleFileName);
        if (!QFileInfo::exists(path))
            continue;
        // Qt keeps a module's root object once made: a second loader of the same file answers with it.
        QPluginLoader loader(path);
        if (auto *module = qobject_cast<WebModule *>(loader.instance()))
            return module;
        QString problem = loader.errorString();
        if (problem.isEmpty())
            problem = QCoreApplication::translate("WebModule", "it does not provide the report pages");
        return Failure(QCoreApplication::translate("WebModule", "The web page module %1 could not be loaded: %2")
                           .arg(path, problem));
    }
    return Failure(QCoreApplication::translate("WebModule",
                                               "The web page module (%1) is not installed beside the program.")
                       .arg(moduleFileName));
}
