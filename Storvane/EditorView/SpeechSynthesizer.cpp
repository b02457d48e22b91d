#include "SpeechSynthesizer.h"

#include "Services/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#include <dlfcn.h>

namespace {

const QString speechModuleFileName = QStringLiteral("libStorvaneSpeech.so");

// The folder of the library that holds this code: the build's tests run from folders of their own, and
// find the module where the build put it, beside this library.
QString editorViewFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&editorViewFolder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
}

// Stands in for the system synthesizer when its module cannot be loaded: it logs what it would say.
class UnloadedSpeechSynthesizer final : public SpeechSynthesizer
{
public:
    explicit UnloadedSpeechSynthesizer(const Failure &failure)
    {
        logw(QStringLiteral("speech: %1").arg(failure.message()));
    }

    void startSpeaking(const QString &text) override { logw(QStringLiteral("speech (no engine): %1").arg(text)); }
    void stopSpeaking() override { logw(QStringLiteral("speech (no engine): stopped")); }
};

} // namespace

std::unique_ptr<SpeechSynthesizer> SpeechSynthesizer::makeSystem(const QString &engine)
{
    Result<SpeechModule *, Failure> module = loadSpeechModule();
    if (!module)
        return std::make_unique<UnloadedSpeechSynthesizer>(module.error());
    return module.value()->makeSynthesizer(engine);
}

std::unique_ptr<SpeechSynthesizer> SpeechSynthesizer::makeSystem(const QString &engine,
                                                                 const QStringList &moduleFolders)
{
    Result<SpeechModule *, Failure> module = loadSpeechModule(moduleFolders);
    if (!module)
        return std::make_unique<UnloadedSpeechSynthesizer>(module.error());
    return module.value()->makeSynthesizer(engine);
}

Result<SpeechModule *, Failure> loadSpeechModule()
{
    QStringList folders{QCoreApplication::applicationDirPath()};
    if (const QString own = editorViewFolder(); !own.isEmpty() && !folders.contains(own))
        folders << own;
    return loadSpeechModule(folders);
}

Result<SpeechModule *, Failure> loadSpeechModule(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(speechModuleFileName);
        if (!QFileInfo::exists(path))
            continue;
        // Qt keeps a module's root object once made: a second loader of the same file answers with it.
        QPluginLoader loader(path);
        if (auto *module = qobject_cast<SpeechModule *>(loader.instance()))
            return module;
        QString problem = loader.errorString();
        if (problem.isEmpty())
            problem = QCoreApplication::translate("SpeechModule", "it does not provide speech");
        return Failure(QCoreApplication::translate("SpeechModule", "The speech module %1 could not be loaded: %2")
                           .arg(path, problem));
    }
    return Failure(QCoreApplication::translate("SpeechModule",
                                               "The speech module (%1) is not installed beside the program.")
                       .arg(speechModuleFileName));
}
