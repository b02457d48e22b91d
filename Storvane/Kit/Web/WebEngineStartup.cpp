/*
 * Prepares the process for the web engine: shared OpenGL contexts in every case, then, for root
 * alone, a flag in the environment that the engine reads when it starts.
 */
#include "Kit/Web/WebEngineStartup.h"

#include "Services/Log.h"

#include <QCoreApplication>
#include <QString>

#include <unistd.h>

namespace WebEngineStartup {

void prepareBeforeApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() != 0)
        return;
    const QString noSandbox = QStringLiteral("--no-sandbox");
    QString flags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS");
    // Compared as whole words, so repeated calls add the flag once.
    if (!flags.split(u' ', Qt::SkipEmptyParts).contains(noSandbox)) {
        flags = flags.isEmpty() ? noSandbox : flags + u' ' + noSandbox;
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.toLocal8Bit());
    }
    logw(DebugRealm::important, QStringLiteral("Running as root: report pages are rendered without the "
                                               "web engine's sandbox (--no-sandbox)."));
}

} // namespace WebEngineStartup
