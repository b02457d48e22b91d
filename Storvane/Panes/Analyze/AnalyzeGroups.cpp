#include "Panes/Analyze/AnalyzeGroups.h"

#include "Panes/Analyze/Cast/AnalyzeCastViewController.h"
#include "Panes/Analyze/CommonClasses/EmptyViewController.h"
#include "Panes/Analyze/Scenes/AnalyzeScenesViewController.h"

#include <map>

namespace {

std::map<QString, AnalyzeGroups::Factory> &analyzeGroupFactories()
{
    static std::map<QString, AnalyzeGroups::Factory> factories{
        {QStringLiteral("AnalyzeCast"),
         [](const AnalyzeGroupContext &context) { return new AnalyzeCastViewController(context); }},
        {QStringLiteral("AnalyzeScenes"),
         [](const AnalyzeGroupContext &context) { return new AnalyzeScenesViewController(context); }},
    };
    return factories;
}

} // namespace

namespace AnalyzeGroups {

void add(const QString &name, Factory factory)
{
    analyzeGroupFactories()[name] = std::move(factory);
}

void remove(const QString &name)
{
    analyzeGroupFactories().erase(name);
}

bool contains(const QString &name)
{
    return analyzeGroupFactories().contains(name);
}

QWidget *make(const QString &name, const AnalyzeGroupContext &context)
{
    const auto found = analyzeGroupFactories().find(name);
    if (found == analyzeGroupFactories().end() || !found->second)
        return new EmptyViewController;
    return found->second(context);
}

} // namespace AnalyzeGroups
