#include "support/TestEnvironment.h"

#include "Gui/FontSubstitution.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace TestEnvironment {
namespace {

std::unique_ptr<QTemporaryDir> &temporaryHome()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

void setVariable(const char *name, const QString &value)
{
    qputenv(name, value.toLocal8Bit());
}

// Where the temporary home of a test is made: the file system in memory that Linux mounts for every
// program, where it is a folder we may write in with room to spare, else the usual temporary folder. The
// tests' files are made, synced, renamed and removed by the thousand; on a disk each sync waits for the
// device and each removal is passed on to it, which held the tests that kill a program at every step of a
// save on one core for three to five times their processor time. No test needs its files to outlive a crash
// of the machine: those that kill a program see what the next program sees, the same in memory as on a
// disk, and the faults of a disk are injected (PackageTestSupport.h).
QString temporaryHomeParent()
{
    const QString memory = QStringLiteral("/dev/shm");
    const QFileInfo folder(memory);
    constexpr qint64 room = qint64(2) << 30;
    if (folder.isDir() && folder.isWritable() && QStorageInfo(memory).bytesAvailable() >= room)
        return memory;
    return QDir::tempPath();
}

} // namespace

void prepareBeforeApplication(Home home)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    // Qt WebEngine comes with the first report a test shows (the application's web module, loaded then)
    // and needs OpenGL contexts shared from the application's start, as the program's main sets them.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    auto &dir = temporaryHome();
    const QString parent = home == Home::inMemory ? temporaryHomeParent() : QDir::tempPath();
    dir = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/storvane-test-XXXXXX"));
    if (!dir->isValid()) {
        std::fprintf(stderr, "Cannot create a temporary home for the tests\n");
        std::exit(2);
    }
    const QString root = dir->path();
    for (const char *sub : {"config", "data", "cache", "runtime", "Documents"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setVariable("HOME", root);
    setVariable("XDG_CONFIG_HOME", root + QStringLiteral("/config"));
    setVariable("XDG_DATA_HOME", root + QStringLiteral("/data"));
    setVariable("XDG_CACHE_HOME", root + QStringLiteral("/cache"));
    setVariable("XDG_RUNTIME_DIR", root + QStringLiteral("/runtime"));
    setVariable("XDG_DOCUMENTS_DIR", root + QStringLiteral("/Documents"));
    if (home == Home::inMemory) {
        // The test's own temporary folders and files, and those of the programs it starts, in memory too.
        QDir(root).mkpath(QStringLiteral("tmp"));
        setVariable("TMPDIR", root + QStringLiteral("/tmp"));
    }
}

void prepareAfterApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Storvane"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("corlan.com"));
    FontSubstitution::install();
}

QString home()
{
    const auto &dir = temporaryHome();
    return dir ? dir->path() : QString();
}

} // namespace TestEnvironment
