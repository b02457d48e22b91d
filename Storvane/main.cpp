#include "Document/Application.h"
#include "Document/MainWindow.h"
#include "ViewControllers/SharedClasses/WebView/WebEngineStartup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    WebEngineStartup::prepareBeforeApplication(); // shared OpenGL contexts; --no-sandbox under root only
    QApplication app(argc, argv);
    prepareApplication(app);
    MainWindow window;
    window.show();
    return app.exec();
}
