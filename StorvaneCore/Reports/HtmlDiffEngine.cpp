#include "Reports/HtmlDiffEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#include <dlfcn.h>

namespace {

const QString diffEngineFileName = QStringLiteral("libStorvaneCoreDiffEngine.so");

// The folder of the library that holds this code: the build puts the module beside it, while the
// program and the tests run from folders of their own.
QString reportsFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&reportsFolder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
}

} // namespace

Result<HtmlDiffEngineModule *, Failure> loadHtmlDiffEngineModule()
{
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    if (const QString reports = reportsFolder(); !reports.isEmpty() && !folders.contains(reports))
        folders << reports;
    return loadHtmlDiffEngineModule(folders);
}

Result<HtmlDiffEngineModule *, Failure> loadHtmlDiffEngineModule(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(diffEngineFileName);
        if (!QFileInfo::exists(path))
            continue;
        // Qt keeps a module's root object once made: a second loader of the same file answers with it.
        QPluginLoader loader(path);
        if (auto *module = qobject_cast<HtmlDiffEngineModule *>(loader.instance()))
            return module;
        QString problem = loader.errorString();
        if (problem.isEmpty())
            problem = QCoreApplication::translate("HtmlDiffEngine", "it does not provide the differ");
        return Failure(
            QCoreApplication::translate("HtmlDiffEngine", "The module that marks changed words, %1, could not be "
                                                          "loaded: %2")
                .arg(path, problem));
    }
    return Failure(QCoreApplication::translate("HtmlDiffEngine", "Changed words cannot be marked: the module that "
                                                                 "marks them (%1) is not installed beside the "
                                                                 "program.")
                       .arg(diffEngineFileName));
}
