#include "Document/Application.h"
#include "Document/Document.h"
#include "Document/DocumentController.h"
#include "Document/InstanceHandOver.h"
#include "ViewControllers/SharedClasses/WebView/WebEngineStartup.h"

#include "Editor/EditingEnvironment.h"
#include "Package/PackageEnvironment.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    WebEngineStartup::prepareBeforeApplication(); // shared OpenGL contexts; --no-sandbox under root only
    QApplication app(argc, argv);
    prepareApplication(app);
    // Wayland matches windows to the installed desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.corlansoftware.storvane"));
    // The application ends through Quit, or when the start window closes with no document open; a
    // document window closing brings the start window back instead.
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList paths = QCoreApplication::arguments().mid(1);
    const QString instanceName = InstanceHandOver::serverName();
    if (InstanceHandOver::handOver(instanceName, paths))
        return 0;

    // Documents are opened with the editor's services: chunked undo, background spelling and layout.
    PackageEnvironment::setCurrent(editingEnvironment());
    DocumentController controller;
    InstanceServer server([&controller](const QStringList &handedOver) { controller.openPaths(handedOver); });
    server.listen(instanceName);
    Document::Environment environment;
    environment.showStartWindow = [&controller] { controller.showChooser(true); };
    Document::setEnvironment(std::move(environment));

    controller.applicationWillFinishLaunching();
    if (!paths.isEmpty())
        controller.openPaths(paths);
    controller.applicationDidFinishLaunching();
    const int status = QApplication::exec();
    Document::setEnvironment({});
    return status;
}
