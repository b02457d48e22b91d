// A small program that the package tests run as a second process:
//   save <package> <case> <kill-step> <destination>
//       opens the package, edits it, prints "NEW <content>" and saves it with the save case; with a kill
//       step k > 0 the process kills itself (SIGKILL) just before the k-th file step of the save.
//       Prints "SAVED <steps>" when the save ends.
//       The case "open" opens the package and closes it again, killed before the k-th file step of the
//       two (taking and letting go of the locks among them); it prints "OPENED <steps>" when it ends.
//   serve              reads lines "<data folder> TAB <package> TAB <case> TAB <kill-step> TAB <destination>"
//       and runs each as "save" in a forked child whose working copies lie in the data folder, printing
//       "END <exit code>" or "END -<signal>" after each: many runs without the cost of starting a program.
//       Prints "READY" when it is ready for the first line.
//   hold <package>     opens the package, prints "HOLDING" and keeps it open until standard input ends.
//   lock-and-die <package>   takes the package lock and kills itself.
//   disk-full <folder> in a private mount namespace, saves a package onto a small file system at <folder>
//       that has too little room, checks that the save fails and the package keeps its old content, then
//       frees room and checks that the save succeeds; last, with no room left at all, checks that opening
//       the package fails saying so. Exit 77 when no file system can be mounted here.
// Cases: save, saveWithoutExchange, saveExistingDocToExistingPath, saveExampleDocToNewPath,
// saveNewDocToNewPath, open.

#include "PackageTestEntities.h"
#include "PackageTestSupport.h"

#include "Foundation/Paths.h"
#include "Foundation/UndoManager.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageAssets.h"
#include "Package/PackageLock.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Package/PackageRegistry.h"
#include "Package/PackageSaver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace PackageTestSupport;
using namespace Qt::StringLiterals;

namespace {

int fail(const QString &message)
{
    std::fprintf(stdout, "FAILED %s\n", qPrintable(message));
    std::fflush(stdout);
    return 1;
}

void say(const QString &line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

std::shared_ptr<FaultyFileOperations> installEnvironment()
{
    auto files = std::make_shared<FaultyFileOperations>();
    PackageEnvironment::setCurrent(PackageTestModel::storeEnvironment(files, std::make_shared<ServiceLog>(),
                                                                      PackageTestModel::Templates::oneSmallScreenplay));
    return files;
}

// The edit every save applies: one more scene with a picture naming a new asset, and the metadata entry
// k = 2. Answers the package's content as a save should leave it.
QString edit(PackageManager &manager, const QString &assetSource, const QByteArray &assetContent,
             const QStringList &keptAssets)
{
    QFile source(assetSource);
    if (!source.open(QIODevice::WriteOnly) || source.write(assetContent) != assetContent.size())
        return {};
    source.close();
    const auto added = manager.assets().addFile(assetSource);
    if (!added.ok())
        return {};
    ObjectContext &context = *manager.objectContext();
    auto *scene = context.insert<TestScene>();
    scene->setHeading(u"B"_s);
    scene->setOrder(100);
    auto *picture = context.insert<TestPicture>();
    picture->setPath(added.value());
    picture->setScene(scene);
    manager.metadata()->set(qint64(2), u"k"_s);
    QStringList assets = keptAssets;
    assets << added.value() + u'=' + QString::fromUtf8(assetContent);
    assets.sort();
    return u"store[%1] metadata[k=2] assets[%2]"_s.arg(PackageTestModel::describe(context), assets.join(u','));
}

void killAtStep(FaultyFileOperations &files, int killStep)
{
    files.reset();
    files.setStepHook([killStep](int step, const QString &) {
        if (step == killStep)
            ::kill(::getpid(), SIGKILL);
    });
}

int openAndClose(const QString &package, int killStep)
{
    auto files = installEnvironment();
    UndoManager undoManager;
    killAtStep(*files, killStep);
    auto manager = PackageManager::instanceFor(package, &undoManager, nullptr);
    const auto opened = manager->open(u"Screenplay"_s);
    const auto closed = manager->close();
    files->setStepHook(nullptr);
    if (!opened.ok())
        return fail(opened.error().message());
    if (!closed.ok())
        return fail(closed.error().message());
    say(u"OPENED %1"_s.arg(files->steps()));
    return 0;
}

int save(const QStringList &arguments)
{
    if (arguments.size() != 4)
        return fail(u"save needs: package case kill-step destination"_s);
    const QString package = arguments[0];
    const QString saveCase = arguments[1];
    const int killStep = arguments[2].toInt();
    const QString destination = arguments[3];
    if (saveCase == u"open")
        return openAndClose(package, killStep);

    auto files = installEnvironment();
    UndoManager undoManager;
    const bool newDocument = saveCase == u"saveNewDocToNewPath";
    auto manager = newDocument ? PackageManager::instanceForNewPackage(&undoManager, nullptr)
                               : PackageManager::instanceFor(package, &undoManager, nullptr);
    if (const auto opened = manager->open(u"Screenplay"_s); !opened.ok())
        return fail(opened.error().message());
    const QString content = edit(*manager, destination + u".source"_s, "new asset",
                                 newDocument ? QStringList() : describeAssets(package));
    if (content.isEmpty())
        return fail(u"the edit failed"_s);
    say(u"NEW "_s + content);

    files->setExchangeUnsupported(saveCase == u"saveWithoutExchange");
    killAtStep(*files, killStep);
    PackageStatus saved;
    if (saveCase == u"save" || saveCase == u"saveWithoutExchange")
        saved = manager->save();
    else if (saveCase == u"saveExistingDocToExistingPath")
        saved = manager->saveExistingDocToExistingPath(package, destination);
    else if (saveCase == u"saveExampleDocToNewPath")
        saved = manager->saveExampleDocToNewPath(destination);
    else if (newDocument)
        saved = manager->saveNewDocToNewPath(destination);
    else
        return fail(u"unknown case "_s + saveCase);
    files->setStepHook(nullptr);
    if (!saved.ok())
        return fail(saved.error().message());
    say(u"SAVED %1"_s.arg(files->steps()));
    return manager->close().ok() ? 0 : 1;
}

int serve()
{
    // One save here first, so that what every save initialises once (libraries, plugins, caches) is
    // inherited by the children instead of being done again in each.
    {
        QTemporaryDir scratch;
        const QString package = scratch.filePath(u"Warm.storvane"_s);
        PackageTestModel::writeStorePackage(package, {u"A"_s}, 1);
        qputenv("XDG_DATA_HOME", scratch.filePath(u"data"_s).toLocal8Bit());
        if (save({package, u"save"_s, u"0"_s, scratch.filePath(u"Other.storvane"_s)}) != 0)
            return fail(u"the warm-up save failed"_s);
    }
    say(u"READY"_s);
    QTextStream input(stdin);
    while (!input.atEnd()) {
        const QStringList fields = input.readLine().split(u'\t');
        if (fields.size() != 5) {
            say(u"END bad request"_s);
            continue;
        }
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child < 0)
            return fail(u"cannot fork"_s);
        if (child == 0) {
            qputenv("XDG_DATA_HOME", fields[0].toLocal8Bit());
            const int code = save(fields.mid(1));
            std::fflush(stdout);
            ::_exit(code);
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        say(WIFSIGNALED(status) ? u"END -%1"_s.arg(WTERMSIG(status)) : u"END %1"_s.arg(WEXITSTATUS(status)));
    }
    return 0;
}

int hold(const QStringList &arguments)
{
    if (arguments.size() != 1)
        return fail(u"hold needs: package"_s);
    installEnvironment();
    UndoManager undoManager;
    auto manager = PackageManager::instanceFor(arguments[0], &undoManager, nullptr);
    if (const auto opened = manager->open(u"Screenplay"_s); !opened.ok())
        return fail(opened.error().message());
    say(u"HOLDING"_s);
    QTextStream input(stdin);
    while (!input.atEnd())
        input.readLine();
    return manager->close().ok() ? 0 : 1;
}

int lockAndDie(const QStringList &arguments)
{
    if (arguments.size() != 1)
        return fail(u"lock-and-die needs: package"_s);
    auto lock = PackageLock::acquire(*FileOperations::system(), arguments[0]);
    if (!lock.ok())
        return fail(lock.error().message());
    ::kill(::getpid(), SIGKILL);
    return 1;
}

// Before any thread starts: a mount namespace of our own (through a user namespace where we are not
// root), with a small tmpfs at the folder. False when this system does not allow it.
bool mountSmallFileSystem(const char *folder)
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    if (uid != 0) {
        const auto writeFile = [](const char *path, const QByteArray &text) {
            const int fd = ::open(path, O_WRONLY);
            if (fd < 0)
                return false;
            const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
            ::close(fd);
            return written;
        };
        writeFile("/proc/self/setgroups", "deny");
        if (!writeFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
            || !writeFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            return false;
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    return ::mount("storvane-test", folder, "tmpfs", 0, "size=1m") == 0;
}

int diskFullChecks(const QString &folder, UndoManager &undoManager);

int diskFull(const QString &folder)
{
    UndoManager undoManager;
    const int result = diskFullChecks(folder, undoManager);
    // The package must not outlive the undo manager it records into.
    for (const auto &manager : std::vector(PackageRegistry::shared().instances()))
        while (manager->count() > 0)
            (void)manager->close();
    return result;
}

int diskFullChecks(const QString &folder, UndoManager &undoManager)
{
    installEnvironment();
    const QString package = folder + u"/Doc.storvane"_s;
    PackageTestModel::writeStorePackage(package, {u"A"_s}, 1, {{u"a.png"_s, "a"}});
    const QString oldContent = PackageTestModel::describeStorePackage(package);

    auto manager = PackageManager::instanceFor(package, &undoManager, nullptr);
    if (const auto opened = manager->open(u"Screenplay"_s); !opened.ok())
        return fail(opened.error().message());
    // The working copies lie on the ordinary disk; the new asset is larger than the room left.
    const QByteArray big(600 * 1024, 'x');
    const QString newContent = edit(*manager, QFileInfo(folder).path() + u"/big.source"_s, big, describeAssets(package));
    QFile filler(folder + u"/filler"_s);
    if (!filler.open(QIODevice::WriteOnly) || filler.write(QByteArray(700 * 1024, 'f')) != 700 * 1024)
        return fail(u"cannot fill the small file system"_s);
    filler.close();

    const auto full = manager->save();
    if (full.ok())
        return fail(u"the save onto a full file system reported success"_s);
    if (full.error().kind() != PackageError::Kind::diskFull || !full.error().cause().contains(systemErrorText(ENOSPC)))
        return fail(u"the failure does not say why: "_s + full.error().description());
    if (PackageTestModel::describeStorePackage(package) != oldContent)
        return fail(u"the package changed: "_s + PackageTestModel::describeStorePackage(package));
    if (QFileInfo::exists(PackageSaver::stagingUrl(package)))
        return fail(u"the failed save left its staging folder"_s);

    QFile::remove(filler.fileName());
    if (const auto saved = manager->save(); !saved.ok())
        return fail(u"the save with room failed: "_s + saved.error().message());
    if (PackageTestModel::describeStorePackage(package) != newContent)
        return fail(u"the saved package lacks the edits"_s);

    if (const auto closed = manager->close(); !closed.ok())
        return fail(closed.error().message());
    QFile everything(folder + u"/filler"_s);
    if (!everything.open(QIODevice::WriteOnly))
        return fail(u"cannot fill the small file system"_s);
    const QByteArray chunk(64 * 1024, 'f');
    while (everything.write(chunk) == chunk.size() && everything.flush()) {
    }
    everything.close();
    auto reopened = PackageManager::instanceFor(package, &undoManager, nullptr);
    const auto opened = reopened->open(u"Screenplay"_s);
    if (opened.ok())
        return fail(u"the open on a full file system could lock the package"_s);
    if (opened.error().kind() != PackageError::Kind::diskFull || !opened.error().cause().contains(systemErrorText(ENOSPC)))
        return fail(u"the failed open does not say why: "_s + opened.error().description());
    say(u"DISK-FULL-OK "_s + full.error().message());
    say(u"FULL-OPEN "_s + opened.error().message());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const bool diskFullMode = argc == 3 && QByteArray(argv[1]) == "disk-full";
    if (diskFullMode && !mountSmallFileSystem(argv[2])) {
        std::fprintf(stdout, "UNSUPPORTED\n");
        return 77;
    }
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    if (arguments.isEmpty())
        return fail(u"no mode"_s);
    const QString mode = arguments.takeFirst();
    if (mode == u"save")
        return save(arguments);
    if (mode == u"serve")
        return serve();
    if (mode == u"hold")
        return hold(arguments);
    if (mode == u"lock-and-die")
        return lockAndDie(arguments);
    if (diskFullMode)
        return diskFull(arguments.value(0));
    return fail(u"unknown mode "_s + mode);
}
