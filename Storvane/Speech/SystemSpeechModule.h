#pragma once

#include "EditorView/SpeechSynthesizer.h"

#include <QObject>

// Qt TextToSpeech as a module that the editor loads when the writer first asks for speech
// (SpeechSynthesizer::makeSystem). No library links it.
class SystemSpeechModule final : public QObject, public SpeechModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID StorvaneSpeechModule_iid)
    Q_INTERFACES(SpeechModule)

public:
    std::unique_ptr<SpeechSynthesizer> makeSynthesizer(const QString &engine) override;
};
