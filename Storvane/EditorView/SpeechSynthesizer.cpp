#include "SpeechSynthesizer.h"

#include "Services/Log.h"

#include "Foundation/Modules.h"

#include <QCoreApplication>

namespace {

const QString speechModuleFileName = QStringLiteral("libStorvaneSpeech.so");

// Stands in for the system synthesizer when its module cannot be loaded: it logs what it would say.
class UnloadedSpeechSynthesizer final : public SpeechSynthesizer
{
public:
    explicit UnloadedSpeechSynthesizer(const Failure &failure)
    {
        // Logged at construction, so the reason stands in the log before the texts that were not
        // spoken.
        logw(QStringLiteral("speech: %1").arg(failure.message()));
    }

    void startSpeaking(const QString &text) override { logw(QStringLiteral("speech (no engine): %1").arg(text)); }
    void stopSpeaking() override { logw(QStringLiteral("speech (no engine): stopped")); }
};

// The module's synthesizer for the engine, or the stand-in that logs why there is none.
std::unique_ptr<SpeechSynthesizer> synthesizerFrom(const Result<SpeechModule *, Failure> &module,
                                                   const QString &engine)
{
    if (!module)
        return std::make_unique<UnloadedSpeechSynthesizer>(module.error());
    return module.value()->makeSynthesizer(engine);
}

} // namespace

std::unique_ptr<SpeechSynthesizer> SpeechSynthesizer::makeSystem(const QString &engine)
{
    return synthesizerFrom(loadSpeechModule(), engine);
}

std::unique_ptr<SpeechSynthesizer> SpeechSynthesizer::makeSystem(const QString &engine,
                                                                 const QStringList &moduleFolders)
{
    return synthesizerFrom(loadSpeechModule(moduleFolders), engine);
}

Result<SpeechModule *, Failure> loadSpeechModule()
{
    // The address of a namespace-scope constant lies inside the library this code is linked into,
    // which lets that library's folder be found; a local variable's address would point at the
    // stack instead.
    return loadSpeechModule(Modules::folders(reinterpret_cast<const void *>(&speechModuleFileName)));
}

Result<SpeechModule *, Failure> loadSpeechModule(const QStringList &folders)
{
    // The texts are handed on with %1 and %2 unfilled, so a translation has to keep them.
    return Modules::load<SpeechModule>(
        folders, speechModuleFileName,
        {QCoreApplication::translate("SpeechModule", "The speech module (%1) is not installed beside the program."),
         QCoreApplication::translate("SpeechModule", "The speech module %1 could not be loaded: %2"),
         QCoreApplication::translate("SpeechModule", "it does not provide speech")});
}
