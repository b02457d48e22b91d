/*
 * Defines three kinds of pane description, which differ in their title, their class name and the
 * rules they hand to cloneAs(). The base class does the rest of a clone, so what a new window
 * takes over from a pane is decided by the two flags in its clone().
 */
#include "PaneDescriptions.h"

#include "Services/Localization.h"

// The title is looked up once, here, and stays the same for the life of the description.
OrganizerDescription::OrganizerDescription(PackageManager &packageManager, EditorController &editorController,
                                           ObjectContext *context, QWidget *window, QObject *document, bool main)
    : PaneDescription(loc(LocalizedString::ORGANIZER), packageManager, editorController, context, window, document,
                      main)
{
}

QString OrganizerDescription::paneClassName() const
{
    // PaneContainer looks for this name in its pool and in PaneRegistry; with neither a pooled
    // pane nor a factory under it, show() answers false.
    return QStringLiteral("Storvane.OrganizerPane");
}

std::unique_ptr<PaneDescription> OrganizerDescription::clone(QWidget &window, EditorController &controller)
{
    return cloneAs<OrganizerDescription>(window, controller, {.runsSources = true, .copiesValues = true});
}

AnalyzeDescription::AnalyzeDescription(PackageManager &packageManager, EditorController &editorController,
                                       ObjectContext *context, QWidget *window, QObject *document, bool main)
    : PaneDescription(loc(LocalizedString::MAINDOC_HEADERS_ANALYZE), packageManager, editorController, context,
                      window, document, main)
{
}

QString AnalyzeDescription::paneClassName() const
{
    return QStringLiteral("Storvane.AnalyzePane");
}

std::unique_ptr<PaneDescription> AnalyzeDescription::clone(QWidget &window, EditorController &controller)
{
    // No writer runs here, so the clone gets the values as they were last stored.
    return cloneAs<AnalyzeDescription>(window, controller, {.runsSources = false, .copiesValues = true});
}

CreativeCornerDescription::CreativeCornerDescription(PackageManager &packageManager,
                                                     EditorController &editorController, ObjectContext *context,
                                                     QWidget *window, QObject *document, bool main)
    : PaneDescription(loc(LocalizedString::MAINDOC_HEADERS_CREATIVE_CORNER), packageManager, editorController,
                      context, window, document, main)
{
}

QString CreativeCornerDescription::paneClassName() const
{
    return QStringLiteral("Storvane.CreativeCornerPane");
}

std::unique_ptr<PaneDescription> CreativeCornerDescription::clone(QWidget &window, EditorController &controller)
{
    // The clone's dynamicValues stay empty, but it still gets the selection copy, the help
    // sections and the services.
    return cloneAs<CreativeCornerDescription>(window, controller, {.runsSources = false, .copiesValues = false});
}
