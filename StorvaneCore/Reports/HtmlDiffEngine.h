#pragma once

#include "Foundation/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtPlugin>

#include <memory>
#include <optional>
#include <utility>

// The JavaScript engine that runs the HTML differ's script, reached without linking it: Qt Qml would
// otherwise be mapped at every launch, while only a revision-difference report uses it. The DiffEngine
// library fills these interfaces and is loaded as a module the first time a differ is made
// (loadHtmlDiffEngineModule). Main thread only.

// One engine with the script evaluated in it; see HtmlDiffer for what each call answers.
class HtmlDiffEngine
{
public:
    virtual ~HtmlDiffEngine() = default;

    // Whether the script evaluated and defines a callable htmldiff.
    virtual bool isReady() const = 0;
    virtual std::optional<QString> diff(const QString &before, const QString &after) = 0;
    virtual QList<std::optional<QString>> diffAll(const QList<std::pair<QString, QString>> &pairs) = 0;
};

// What the module gives: a new engine for a script, owned by the caller.
class HtmlDiffEngineModule
{
public:
    virtual ~HtmlDiffEngineModule() = default;
    virtual std::unique_ptr<HtmlDiffEngine> makeEngine(const QString &script) = 0;
};

#define StorvaneHtmlDiffEngineModule_iid "com.corlansoftware.storvane.HtmlDiffEngineModule/1"
Q_DECLARE_INTERFACE(HtmlDiffEngineModule, StorvaneHtmlDiffEngineModule_iid)

// The module, loaded on the first call (later calls answer at once; it is never unloaded). It is looked
// for beside the program and beside this library, which are the same folder once installed and differ
// for the build's own program and tests. An error with a message for the user when it is missing or
// cannot be loaded.
Result<HtmlDiffEngineModule *, Failure> loadHtmlDiffEngineModule();
// The same, looking in the folders given, in their order.
Result<HtmlDiffEngineModule *, Failure> loadHtmlDiffEngineModule(const QStringList &folders);
