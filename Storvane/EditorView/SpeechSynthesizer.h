#pragma once

#include <QString>

#include <memory>

// What reads text aloud for the editor. The system one speaks through Qt TextToSpeech; on a machine
// without a speech engine it writes what it would have said to the log instead. Main thread only.
class SpeechSynthesizer
{
public:
    virtual ~SpeechSynthesizer() = default;

    // Reads the text aloud, ending whatever was being read before. An empty text says nothing.
    virtual void startSpeaking(const QString &text) = 0;
    // Ends the reading at once; nothing happens when nothing is being read.
    virtual void stopSpeaking() = 0;

    // Qt TextToSpeech's default engine, or the engine of that name. When the engine is not installed
    // or cannot start, the synthesizer logs instead of speaking.
    static std::unique_ptr<SpeechSynthesizer> makeSystem(const QString &engine = {});
};
