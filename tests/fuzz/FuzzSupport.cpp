/*
 * Sets up the Qt process once, before the first input, and gives the targets a folder to write in
 * and a way to fail. The environment is prepared in two steps, one on each side of creating the
 * application object, and the message handler is installed after both.
 */
#include "FuzzSupport.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace {

void dropMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
    if (qEnvironmentVariableIsSet("STORVANE_FUZZ_LOG"))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    TestEnvironment::prepareBeforeApplication(TestEnvironment::Home::inMemory);
    // Static because QGuiApplication keeps references to the argument count and array, which must
    // live as long as it does.
    static int applicationArgc = 1;
    static char *applicationArgv[] = {(*argc > 0 ? (*argv)[0] : const_cast<char *>("fuzz")), nullptr};
    static QGuiApplication application(applicationArgc, applicationArgv);
    TestEnvironment::prepareAfterApplication();
    qInstallMessageHandler(dropMessages);
    return 0;
}

namespace Fuzz {

QString scratchFolder()
{
    // Made on the first call and kept, so LLVMFuzzerInitialize must have prepared the home by
    // then.
    static const QString folder = [] {
        const QString path = TestEnvironment::home() + QStringLiteral("/fuzz-scratch");
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

void invariantBroken(const char *condition, const QString &what, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n  %s\n", file, line, condition, qPrintable(what));
    std::fflush(stderr);
    std::abort();
}

} // namespace Fuzz
