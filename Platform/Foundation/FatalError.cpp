/*
 * Ends the program on a broken invariant, after offering the message to a replaceable handler that
 * a mutex guards.
 */
#include "Foundation/FatalError.h"

#include <QFileInfo>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex handlerMutex;
FatalErrorHandler &handlerSlot()
{
    static FatalErrorHandler handler;
    return handler;
}

} // namespace

void setFatalErrorHandler(FatalErrorHandler handler)
{
    std::lock_guard lock(handlerMutex);
    handlerSlot() = std::move(handler);
}

QString fatalErrorText(const QString &message, const QString &file)
{
    // Both values go in at once, so a "%2" within the file name is not replaced.
    return QStringLiteral("Fatal error: %1: %2").arg(file, message);
}

void fatalError(const QString &message, const char *sourceFile)
{
    const QString file = QFileInfo(QString::fromUtf8(sourceFile)).fileName();
    FatalErrorHandler handler;
    {
        std::lock_guard lock(handlerMutex);
        // Copied so that the handler runs unlocked: it may throw or set another handler without
        // deadlock.
        handler = handlerSlot();
    }
    if (handler)
        handler(message, file);
    const QByteArray text = fatalErrorText(message, file).toLocal8Bit();
    qCritical("%s", text.constData());
    std::fflush(stderr);
    std::abort();
}
