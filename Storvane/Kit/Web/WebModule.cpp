/*
 * Decides which addresses count as web pages and loads the web page module at run time. The
 * overload without arguments works out the folders and hands them to the other, which checks the
 * OpenGL setting before anything is loaded and reports a failure as a result.
 */
#include "Kit/Web/WebModule.h"

#include "Foundation/Modules.h"

#include <QCoreApplication>

namespace {

const QString moduleFileName = QStringLiteral("libStorvaneWebView.so");

} // namespace

bool CampaignWebPage::allows(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

Result<WebModule *, Failure> loadWebModule()
{
    // The address of an object in this binary serves as the starting point for the folders.
    return loadWebModule(Modules::folders(reinterpret_cast<const void *>(&moduleFileName)));
}

Result<WebModule *, Failure> loadWebModule(const QStringList &folders)
{
    // Loaded into an application that did not share its OpenGL contexts from its start, the engine ends
    // the process with its first page.
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
        return Failure(QCoreApplication::translate("WebModule", "Web pages cannot be shown: the program did not "
                                                                "prepare the web engine when it started."));
    return Modules::load<WebModule>(
        folders, moduleFileName,
        {QCoreApplication::translate("WebModule", "The web page module (%1) is not installed beside the program."),
         QCoreApplication::translate("WebModule", "The web page module %1 could not be loaded: %2"),
         QCoreApplication::translate("WebModule", "it does not provide the report pages")});
}
