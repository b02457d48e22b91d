#include "Shell/Document/Application.h"
#include "Shell/Document/Document.h"
#include "Shell/Document/DocumentController.h"
#include "Shell/Document/InstanceHandOver.h"
#include "Shell/Document/Launch.h"
#include "Kit/WebView/WebEngineStartup.h"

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

    DocumentController controller;
    InstanceServer server([&controller](const QStringList &handedOver) { controller.openPaths(handedOver); });
    server.listen(instanceName);
    launchApplication(controller, paths);
    const int status = QApplication::exec();
    Document::setEnvironment({});
    return status;
}
