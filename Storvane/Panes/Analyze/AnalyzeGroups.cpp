#include "Panes/Analyze/AnalyzeGroups.h"

#include "Panes/Analyze/Characters/AnalyzeCharactersViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeDocumentViewController.h"
#include "Panes/Analyze/CommonClasses/EmptyViewController.h"
#include "Panes/Analyze/Locations/AnalyzeLocationsViewController.h"
#include "Panes/Analyze/Log/AnalyzeDiffViewController.h"
#include "Panes/Analyze/Props/AnalyzePropsViewController.h"

#include <map>
#include <utility>

namespace {

std::map<QString, AnalyzeGroups::Factory> &analyzeGroupFactories()
{
    static std::map<QString, AnalyzeGroups::Factory> factories{
        {QStringLiteral("AnalyzeCast"),
         [](const AnalyzeGroupContext &context) {
             return new AnalyzeDocumentViewController(context, AnalyzeDocumentViewController::cast());
         }},
        {QStringLiteral("AnalyzeDiff"),
         [](const AnalyzeGroupContext &context) { return new AnalyzeDiffViewController(context); }},
        {QStringLiteral("AnalyzeScenes"),
         [](const AnalyzeGroupContext &context) {
             return new AnalyzeDocumentViewController(context, AnalyzeDocumentViewController::scenes());
         }},
        {QStringLiteral("AnalyzeCharacters"),
         [](const AnalyzeGroupContext &context) { return new AnalyzeCharactersViewController(context); }},
        {QStringLiteral("AnalyzeProps"),
         [](const AnalyzeGroupContext &context) { return new AnalyzePropsViewController(context); }},
        {QStringLiteral("AnalyzeLocations"),
         [](const AnalyzeGroupContext &context) { return new AnalyzeLocationsViewController(context); }},
    };
    return factories;
}

} // namespace

namespace AnalyzeGroups {

Factory add(const QString &name, Factory factory)
{
    return std::exchange(analyzeGroupFactories()[name], std::move(factory));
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
