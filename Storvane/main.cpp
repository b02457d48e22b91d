#include "Document/Application.h"
#include "Document/Document.h"
#include "Document/DocumentController.h"
#include "ViewControllers/SharedClasses/WebView/WebEngineStartup.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    WebEngineStartup::prepareBeforeApplication(); // shared OpenGL contexts; --no-sandbox under root only
    QApplication app(argc, argv);
    prepareApplication(app);
    // The application ends through Quit, or when the start window closes with no document open; a
    // document window closing brings the start window back instead.
    QApplication::setQuitOnLastWindowClosed(false);

    DocumentController controller;
    Document::Environment environment;
    environment.showStartWindow = [&controller] { controller.showChooser(true); };
    Document::setEnvironment(std::move(environment));

    controller.applicationWillFinishLaunching();
    controller.openPaths(QCoreApplication::arguments().mid(1));
    controller.applicationDidFinishLaunching();
    const int status = QApplication::exec();
    Document::setEnvironment({});
    return status;
}
