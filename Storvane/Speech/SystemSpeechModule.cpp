/*
 * Speaks text through Qt TextToSpeech. The module hands out a synthesizer whose constructor
 * settles once whether an engine can be used; startSpeaking and stopSpeaking then only test
 * m_speech, and write to the log when it is null.
 */
#include "Speech/SystemSpeechModule.h"

#include "Services/Log.h"

#include <QTextToSpeech>

namespace {

// Speaks through one Qt TextToSpeech engine, or logs when there is none to speak with.
class SystemSpeechSynthesizer final : public SpeechSynthesizer
{
public:
    explicit SystemSpeechSynthesizer(const QString &engine)
    {
        const QStringList engines = QTextToSpeech::availableEngines();
        // An empty name accepts the default engine, so the list only has to be non-empty; a given
        // name must match one of its entries exactly.
        const bool installed = engine.isEmpty() ? !engines.isEmpty() : engines.contains(engine);
        if (installed) {
            m_speech = engine.isEmpty() ? std::make_unique<QTextToSpeech>() : std::make_unique<QTextToSpeech>(engine);
            if (m_speech->state() == QTextToSpeech::Error) {
                logw(QStringLiteral("speech: the engine \"%1\" did not start (%2)")
                         .arg(m_speech->engine(), m_speech->errorString()));
                // Dropped only after the log line above, which still reads the name and the error
                // from the engine.
                m_speech.reset();
            }
        }
        if (!m_speech)
            logw(engine.isEmpty() ? QStringLiteral("speech: no speech engine is installed")
                                  : QStringLiteral("speech: the engine \"%1\" is not installed").arg(engine));
    }

    void startSpeaking(const QString &text) override
    {
        if (!m_speech) {
            logw(QStringLiteral("speech (no engine): %1").arg(text));
            return;
        }
        // New text replaces what is being spoken, so a call with empty text amounts to a stop.
        m_speech->stop();
        if (!text.isEmpty())
            m_speech->say(text);
    }

    void stopSpeaking() override
    {
        if (m_speech)
            m_speech->stop();
        else
            logw(QStringLiteral("speech (no engine): stopped"));
    }

private:
    std::unique_ptr<QTextToSpeech> m_speech;
};

} // namespace

std::unique_ptr<SpeechSynthesizer> SystemSpeechModule::makeSynthesizer(const QString &engine)
{
    return std::make_unique<SystemSpeechSynthesizer>(engine);
}
