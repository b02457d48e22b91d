/*
 * Builds the table that turns a group's name into a new widget for the Analyze screen. standard()
 * fills the table with the pane's own groups, set() can replace or add entries, and make() looks a
 * name up and runs its factory with the caller's context. An unknown name still yields a widget,
 * so a caller can put the result in its layout without testing for null.
 */
#include "Panes/Analyze/AnalyzeGroups.h"

#include "Panes/Analyze/Characters/AnalyzeCharactersViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeDocumentViewController.h"
#include "Panes/Analyze/CommonClasses/EmptyViewController.h"
#include "Panes/Analyze/Locations/AnalyzeLocationsViewController.h"
#include "Panes/Analyze/Log/AnalyzeDiffViewController.h"
#include "Panes/Analyze/Props/AnalyzePropsViewController.h"

#include <utility>

AnalyzeGroups AnalyzeGroups::standard()
{
    AnalyzeGroups groups;
    // The keys must match the group names in AnalyzeViewController::tabs(); a name that differs
    // there opens an empty panel instead of reporting an error.
    groups.m_factories = {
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
    return groups;
}

void AnalyzeGroups::set(const QString &name, Factory factory)
{
    // Indexing adds the name when it is new and otherwise overwrites the factory it had.
    m_factories[name] = std::move(factory);
}

bool AnalyzeGroups::contains(const QString &name) const
{
    // Looks at the key alone, so a name set to an empty factory still counts as contained although
    // make() gives an empty panel for it.
    return m_factories.contains(name);
}

QWidget *AnalyzeGroups::make(const QString &name, const AnalyzeGroupContext &context) const
{
    const auto found = m_factories.find(name);
    // The second test matters because calling an empty std::function throws
    // std::bad_function_call.
    if (found == m_factories.end() || !found->second)
        return new EmptyViewController;
    return found->second(context);
}
