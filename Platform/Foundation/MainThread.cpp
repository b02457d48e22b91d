/*
 * Compares the calling thread with the one the application object belongs to.
 */
#include "Foundation/MainThread.h"

#include <QCoreApplication>
#include <QThread>

bool isMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}
