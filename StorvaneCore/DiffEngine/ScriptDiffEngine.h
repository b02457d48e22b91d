#pragma once

#include "Reports/HtmlDiffEngine.h"

#include <QObject>

// The HTML differ's engine as a module, Qt's JavaScript engine behind it, that the revision-difference
// report loads when it first marks changed words (loadHtmlDiffEngineModule). No library links it.
class ScriptDiffEngineModule final : public QObject, public HtmlDiffEngineModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID StorvaneHtmlDiffEngineModule_iid)
    Q_INTERFACES(HtmlDiffEngineModule)

public:
    std::unique_ptr<HtmlDiffEngine> makeEngine(const QString &script) override;
};
