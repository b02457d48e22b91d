#include "Services/ProcessMemory.h"
#include "Shell/Document/Application.h"
#include "Shell/Document/Document.h"
#include "Shell/Document/DocumentController.h"
#include "Shell/Document/InstanceHandOver.h"
#include "Shell/Document/Launch.h"
#include "Kit/Web/WebEngineStartup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

// With STORVANE_REPORT_FIRST_FRAME set, writes one line to standard output once the first frame of a
// window has been drawn and handed to the screen: "first frame <class of the window> <ms since main>".
// The launch benchmark waits for it; nothing watches the events otherwise.
class FirstFrameReport final : public QObject
{
public:
    FirstFrameReport() { m_sinceMain.start(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = event->type() == QEvent::Paint ? qobject_cast<QWidget *>(watched) : nullptr;
        if (!widget || !widget->isWindow() || m_reported)
            return false;
        m_reported = true;
        // A window's own paint comes first in its frame: the line is written once the event that drew the
        // whole frame and flushed it has returned.
        const QString name = QString::fromLatin1(widget->metaObject()->className());
        QTimer::singleShot(0, this, [this, name] {
            std::printf("first frame %s %lld\n", qPrintable(name), static_cast<long long>(m_sinceMain.elapsed()));
            std::fflush(stdout);
            qApp->removeEventFilter(this);
        });
        return false;
    }

private:
    QElapsedTimer m_sinceMain;
    bool m_reported = false;
};

} // namespace

int main(int argc, char *argv[])
{
    prepareProcessMemory();
    std::unique_ptr<FirstFrameReport> firstFrame;
    if (qEnvironmentVariableIsSet("STORVANE_REPORT_FIRST_FRAME"))
        firstFrame = std::make_unique<FirstFrameReport>();
    WebEngineStartup::prepareBeforeApplication(); // shared OpenGL contexts; --no-sandbox under root only
    QApplication app(argc, argv);
    if (firstFrame)
        app.installEventFilter(firstFrame.get());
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
