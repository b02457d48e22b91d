/*
 * Installs the package and document environments before the controller's first launch step, so
 * that documents opened from the given paths, between the two steps, already find them in place.
 */
#include "Shell/Document/Launch.h"

#include "Shell/Document/DocumentController.h"

void launchApplication(DocumentController &controller, const QStringList &paths, Document::Environment environment,
                       PackageEnvironment packages)
{
    PackageEnvironment::setCurrent(std::move(packages));
    environment.showStartWindow = [&controller] { controller.showChooser(true); };
    environment.helpSections = &controller.helpSections();
    Document::setEnvironment(std::move(environment));

    controller.applicationWillFinishLaunching();
    if (!paths.isEmpty())
        controller.openPaths(paths);
    controller.applicationDidFinishLaunching();
}
