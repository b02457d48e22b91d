#include "PaneDescriptions.h"

#include "Services/Localization.h"

// Each clone: this description's context (which must exist), a new description of the same class for
// the window and controller with `main` false, then the shared steps with the class's rules.

OrganizerDescription::OrganizerDescription(PackageManager &packageManager, EditorController &editorController,
                                           ObjectContext *context, QWidget *window, QObject *document, bool main)
    : PaneDescription(loc(LocalizedString::ORGANIZER), packageManager, editorController, context, window, document,
                      main)
{
}

QString OrganizerDescription::paneClassName() const
{
    return QStringLiteral("Storvane.OrganizerPane");
}

std::unique_ptr<PaneDescription> OrganizerDescription::clone(QWidget &window, EditorController &controller)
{
    auto copy = std::make_unique<OrganizerDescription>(packageManager(), controller, requireContext(), &window,
                                                       document(), false);
    completeClone(*copy, {.runsSources = true, .copiesValues = true});
    return copy;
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
    auto copy = std::make_unique<AnalyzeDescription>(packageManager(), controller, requireContext(), &window,
                                                     document(), false);
    completeClone(*copy, {.runsSources = false, .copiesValues = true});
    return copy;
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
    auto copy = std::make_unique<CreativeCornerDescription>(packageManager(), controller, requireContext(), &window,
                                                            document(), false);
    completeClone(*copy, {.runsSources = false, .copiesValues = false});
    return copy;
}
