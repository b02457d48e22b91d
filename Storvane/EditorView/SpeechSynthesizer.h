#pragma once

#include "Foundation/Result.h"

#include <QString>
#include <QStringList>
#include <QtPlugin>

#include <memory>

// What reads text aloud for the editor. The system one speaks through Qt TextToSpeech, from the speech
// module (below); on a machine without a speech engine, or without the module, it writes what it would
// have said to the log instead. Main thread only.
class SpeechSynthesizer
{
public:
    virtual ~SpeechSynthesizer() = default;

    // Reads the text aloud, ending whatever was being read before. An empty text says nothing.
    virtual void startSpeaking(const QString &text) = 0;
    // Ends the reading at once; nothing happens when nothing is being read.
    virtual void stopSpeaking() = 0;

    // Qt TextToSpeech's default engine, or the engine of that name. When the engine is not installed
    // or cannot start, or the speech module cannot be loaded, the synthesizer logs instead of speaking.
    static std::unique_ptr<SpeechSynthesizer> makeSystem(const QString &engine = {});
    // The same, with the speech module looked for in the folders given, in their order.
    static std::unique_ptr<SpeechSynthesizer> makeSystem(const QString &engine, const QStringList &moduleFolders);
};

// Qt TextToSpeech, reached without linking it: it would otherwise be mapped at every launch, while only
// the writer's first request for speech uses it. The Speech library fills this interface and is loaded
// as a module by makeSystem (loadSpeechModule).
class SpeechModule
{
public:
    virtual ~SpeechModule() = default;
    // A synthesizer as makeSystem describes it, owned by the caller.
    virtual std::unique_ptr<SpeechSynthesizer> makeSynthesizer(const QString &engine) = 0;
};

#define StorvaneSpeechModule_iid "com.corlansoftware.storvane.SpeechModule/1"
Q_DECLARE_INTERFACE(SpeechModule, StorvaneSpeechModule_iid)

// The module, loaded on the first call (later calls answer at once; it is never unloaded). It is looked
// for beside the program and beside the editor view's library, which are the same folder once installed
// and differ only for the build's own tests. An error with a message when it is missing or cannot be
// loaded.
Result<SpeechModule *, Failure> loadSpeechModule();
// The same, looking in the folders given, in their order.
Result<SpeechModule *, Failure> loadSpeechModule(const QStringList &folders);
