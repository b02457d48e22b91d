#include "PackageFixture.h"
#include "PackageTestEntities.h"
#include "StorvaneTestPaths.h"

#include "Package/PackageLock.h"
#include "Package/PackageSaver.h"
#include "Package/WorkingCopy.h"

#include "ObjectStore/ObjectContext.h"
#include "support/Files.h"
#include "support/LoopCount.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSysInfo>

#include <csignal>
#include <iterator>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;
using PackageTestModel::describeStorePackage;

// Tests with a second process, the package driver: another program holding a package, a program that
// dies holding it, a program killed at every step of a save, and a save onto a full file system.
namespace {

const QString absentPackage = u"<absent>"_s;

class PackageProcessTest : public PackageFixture
{
protected:
    void SetUp() override
    {
        PackageFixture::SetUp();
        PackageEnvironment::setCurrent(
            PackageTestModel::storeEnvironment(files, serviceLog, PackageTestModel::Templates::oneSmallScreenplay));
    }

    struct Run
    {
        QProcess::ExitStatus exitStatus = QProcess::NormalExit;
        int exitCode = 0;
        QString output;

        QString line(const QString &prefix) const
        {
            for (const QString &line : output.split(u'\n'))
                if (line.startsWith(prefix))
                    return line.mid(prefix.size());
            return {};
        }
    };

    // `dataFolder`: where the driver keeps its working copies, when not in the shared test home.
    static Run runDriver(const QStringList &arguments, const QString &dataFolder = QString())
    {
        QProcess driver;
        driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (!dataFolder.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(u"XDG_DATA_HOME"_s, dataFolder);
            driver.setProcessEnvironment(environment);
        }
        driver.start(STORVANE_PACKAGE_DRIVER, arguments);
        Run run;
        if (!driver.waitForFinished(60000)) {
            driver.kill();
            driver.waitForFinished();
            run.output = u"<timed out>"_s;
            run.exitCode = -1;
            return run;
        }
        run.exitStatus = driver.exitStatus();
        run.exitCode = driver.exitCode();
        run.output = QString::fromUtf8(driver.readAllStandardOutput());
        return run;
    }

    // The content of a package as a fresh program opening it sees it; opening also finishes or cleans
    // what an interrupted save left.
    QString contentAfterReopening(const QString &package)
    {
        if (!QFileInfo::exists(package) && !QFileInfo::exists(PackageSaver::oldStateUrl(package)))
            return absentPackage;
        auto reopened = PackageManager::instanceFor(package, &undoManager, dispatcher);
        const auto opened = reopened->open(u"Screenplay"_s);
        QString content = opened.ok() ? describeStorePackage(package) : u"<fails to open: %1>"_s.arg(opened.error().message());
        if (opened.ok() && !content.startsWith(u"store[%1]"_s.arg(PackageTestModel::describe(*reopened->objectContext()))))
            content += u" <the opened store differs>"_s;
        EXPECT_TRUE(reopened->close().ok());
        return content;
    }
};

TEST_F(PackageProcessTest, APackageOpenInAnotherProgramIsRefusedNamingTheHolder)
{
    const QString package = path(u"Held.storvane"_s);
    PackageTestModel::writeStorePackage(package, {u"A"_s}, 1);
    QProcess holder;
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(STORVANE_PACKAGE_DRIVER, {u"hold"_s, package});
    ASSERT_TRUE(holder.waitForReadyRead(30000));
    ASSERT_EQ(holder.readLine().trimmed(), "HOLDING");

    auto refused = PackageManager::instanceFor(package, &undoManager, dispatcher);
    const auto opened = refused->open(u"Screenplay"_s);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().domain(), PackageError::Domain::packageLocked);
    EXPECT_TRUE(opened.error().message().contains(QString::number(holder.processId()))) << opened.error();
    EXPECT_TRUE(opened.error().message().contains(u"PackageDriver"_s)) << opened.error();
    EXPECT_EQ(refused->database(), nullptr);
    ASSERT_TRUE(refused->close().ok());
    EXPECT_TRUE(QFileInfo::exists(PackageLock::lockUrl(package))) << "the holder's lock stays";

    // The holder keeps the package whatever its lock file says; only the message has less to tell.
    ASSERT_TRUE(QFile::resize(PackageLock::lockUrl(package), 0));
    auto refusedAgain = PackageManager::instanceFor(package, &undoManager, dispatcher);
    const auto openedAgain = refusedAgain->open(u"Screenplay"_s);
    ASSERT_FALSE(openedAgain.ok());
    EXPECT_EQ(openedAgain.error().domain(), PackageError::Domain::packageLocked);
    EXPECT_EQ(openedAgain.error().message(), u"The document “Held.storvane” is in use by another program."_s);
    ASSERT_TRUE(refusedAgain->close().ok());

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(30000));
    EXPECT_EQ(holder.exitCode(), 0);
    auto reopened = openPackage(package);
    EXPECT_NE(reopened->database(), nullptr);
}

TEST_F(PackageProcessTest, TheLockOfAProgramThatDiedIsTakenOver)
{
    const QString package = path(u"Orphaned.storvane"_s);
    PackageTestModel::writeStorePackage(package, {u"A"_s}, 1);
    const Run died = runDriver({u"lock-and-die"_s, package});
    ASSERT_EQ(died.exitStatus, QProcess::CrashExit) << died.output.toStdString();
    ASSERT_TRUE(QFileInfo::exists(PackageLock::lockUrl(package)));
    auto manager = openPackage(package);
    EXPECT_NE(manager->database(), nullptr);
}

// Lock files as a program that died leaves them, killed while it wrote one or long after: none of
// them keeps the document locked.
TEST_F(PackageProcessTest, ALockFileWhoseHolderIsDeadNeverRefusesAnOpen)
{
    const QByteArray thisProcess = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
        + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
    const struct
    {
        const char *name;
        QByteArray text;
    } cases[] = {
        {"empty", QByteArray()},
        {"cut short", QByteArray("4711\nStorv")},
        {"another host", QByteArray("4711\nStorvane\nfar-away.example\n")},
        {"this very process, which does not hold it", thisProcess},
        {"not text", QByteArray("\x00\xff\x7f\n\n\n", 6)},
    };
    for (const auto &[name, text] : cases) {
        SCOPED_TRACE(name);
        const QString package = path(QString::fromLatin1(name).replace(u' ', u'_') + u".storvane"_s);
        PackageTestModel::writeStorePackage(package, {u"A"_s}, 1);
        writeBytes(PackageLock::lockUrl(package), text);

        auto manager = PackageManager::instanceFor(package, &undoManager, dispatcher);
        const auto opened = manager->open(u"Screenplay"_s);
        ASSERT_TRUE(opened.ok()) << opened.error();
        EXPECT_NE(manager->objectContext(), nullptr);
        ASSERT_TRUE(manager->close().ok());
        EXPECT_FALSE(QFileInfo::exists(PackageLock::lockUrl(package)));
    }
}

// A program that keeps a working copy open keeps it through the clean-up of another, however old its
// entries are; once it ends, the next clean-up removes everything of it.
TEST_F(PackageProcessTest, TheCleanUpKeepsAWorkingCopyThatALivingProgramHolds)
{
    const QString package = path(u"Held.storvane"_s);
    PackageTestModel::writeStorePackage(package, {u"A"_s}, 1);
    const QString dataFolder = path(u"data"_s);
    const QString workingCopies = dataFolder + u"/Storvane/WorkingCopies"_s;
    QProcess holder;
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, dataFolder);
    holder.setProcessEnvironment(environment);
    holder.start(STORVANE_PACKAGE_DRIVER, {u"hold"_s, package});
    ASSERT_TRUE(holder.waitForReadyRead(30000));
    ASSERT_EQ(holder.readLine().trimmed(), "HOLDING");
    const QStringList held = entriesOf(workingCopies);
    ASSERT_FALSE(held.isEmpty());

    const QDateTime threeDaysLater = QDateTime::currentDateTimeUtc().addDays(3);
    WorkingCopyCleaner::removeStaleEntries(workingCopies, *FileOperations::system(), threeDaysLater);
    EXPECT_EQ(entriesOf(workingCopies), held);

    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(30000));
    WorkingCopyCleaner::removeStaleEntries(workingCopies, *FileOperations::system(), threeDaysLater);
    EXPECT_EQ(entriesOf(workingCopies), QStringList());
    auto reopened = openPackage(package);
    EXPECT_NE(reopened->objectContext(), nullptr) << "the package lock of the killed holder is no obstacle";
}

TEST_F(PackageProcessTest, ASaveOntoAFullFileSystemFailsAndKeepsTheOldPackage)
{
    QDir().mkpath(path(u"small"_s));
    const Run run = runDriver({u"disk-full"_s, path(u"small"_s)});
    if (run.exitCode != 77) {
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_FALSE(run.line(u"DISK-FULL-OK "_s).isEmpty()) << run.output.toStdString();
        EXPECT_TRUE(run.line(u"FULL-OPEN "_s).contains(u"could not be opened because the disk is full"_s))
            << run.output.toStdString();
        return;
    }
    // No file system can be mounted here: the file system's answer is injected instead.
    const QString package = path(u"Full.storvane"_s);
    PackageTestModel::writeStorePackage(package, {u"A"_s}, 1, {{u"a.png"_s, "a"}});
    const QString before = describeStorePackage(package);
    auto manager = openPackage(package);
    manager->objectContext()->insert<TestScene>()->setHeading(u"B"_s);
    files->failMatching(u"/assets/"_s, ENOSPC);
    const auto saved = manager->save();
    files->failMatching(QString(), 0);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().kind(), PackageError::Kind::diskFull) << saved.error();
    EXPECT_TRUE(saved.error().message().contains(u"the disk is full"_s)) << saved.error();
    EXPECT_TRUE(saved.error().cause().contains(systemErrorText(ENOSPC))) << saved.error();
    EXPECT_EQ(describeStorePackage(package), before);
    EXPECT_FALSE(QFileInfo::exists(PackageSaver::stagingUrl(package)));
}

// The driver, serving one save after another, each in a process of its own that is killed before the
// chosen file step.
class DriverServer
{
public:
    DriverServer()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Symbols bound once in the server, not again in every child.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"LD_BIND_NOW"_s, u"1"_s);
        m_process.setProcessEnvironment(environment);
        m_process.start(STORVANE_PACKAGE_DRIVER, {u"serve"_s});
        const auto [output, ready] = readUntil(u"READY"_s);
        m_ready = ready == u"READY"_s;
        if (!m_ready)
            m_output = output;
    }
    ~DriverServer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000))
            m_process.kill();
    }

    bool isReady() const { return m_ready; }
    const QString &startOutput() const { return m_output; }

    // The run's output and its "END" value (an exit code, or minus the signal that ended it).
    std::pair<QString, QString> run(const QStringList &fields)
    {
        m_process.write((fields.join(u'\t') + u'\n').toUtf8());
        const auto [output, end] = readUntil(u"END "_s);
        return {output, end.mid(4)};
    }

private:
    // The lines before the first that starts with the prefix, and that line.
    std::pair<QString, QString> readUntil(const QString &prefix)
    {
        QString output;
        while (true) {
            while (!m_process.canReadLine())
                if (!m_process.waitForReadyRead(60000))
                    return {output, u"<no answer>"_s};
            const QString line = QString::fromUtf8(m_process.readLine()).chopped(1);
            if (line.startsWith(prefix))
                return {output, line};
            output += line + u'\n';
        }
    }

    QProcess m_process;
    bool m_ready = false;
    QString m_output;
};

// The save cases of the kill test: how the driver saves, and where to.
struct SaveKillCase
{
    const char *name;
    bool newDocument;
    bool toDestination;
    bool destinationExists;
};

const SaveKillCase saveKillCases[] = {
    {"save", false, false, false},
    {"saveWithoutExchange", false, false, false},
    {"saveExistingDocToExistingPath", false, true, true},
    {"saveExampleDocToNewPath", false, true, false},
    {"saveNewDocToNewPath", true, true, true},
};

// The package sizes of the kill test, in assets: every asset is a file step of its own, so the larger
// packages have more kill points between the same kinds of step. The short pass runs the first size
// only, which reaches every kind of step of every save case.
const int saveKillPackageSizes[] = {1, 2, 5, 12};

struct SaveKillRow
{
    SaveKillCase saveCase;
    int assets;
    int sizeIndex;
};

std::vector<SaveKillRow> saveKillRows()
{
    std::vector<SaveKillRow> rows;
    for (const SaveKillCase &saveCase : saveKillCases)
        for (int index = 0; index < int(std::size(saveKillPackageSizes)); ++index)
            rows.push_back({saveCase, saveKillPackageSizes[index], index});
    return rows;
}

void PrintTo(const SaveKillRow &row, std::ostream *stream)
{
    *stream << row.saveCase.name << " with " << row.assets << " assets";
}

class PackageKilledWhileSaving : public PackageProcessTest, public testing::WithParamInterface<SaveKillRow>
{
};

// The driver is killed before each file step of a save in turn, for one save case and package size.
// Every run leaves a package that opens with its old or its new content and nothing else; a package
// saved under another name keeps its own content.
TEST_P(PackageKilledWhileSaving, AtAnyStepLeavesTheOldOrTheNewPackage)
{
    const SaveKillCase &saveCase = GetParam().saveCase;
    const int assets = GetParam().assets;
    if (GetParam().sizeIndex >= loopCount(int(std::size(saveKillPackageSizes)), 1))
        GTEST_SKIP() << "the short pass runs the smallest package only";
    DriverServer driver;
    ASSERT_TRUE(driver.isReady()) << driver.startOutput().toStdString();
    const QString destinationPattern = path(u"patterns/Other.storvane"_s);
    PackageTestModel::writeStorePackage(destinationPattern, {u"Z"_s}, 9);
    QList<std::pair<QString, QByteArray>> assetFiles;
    for (int i = 0; i < assets; ++i)
        assetFiles.append({u"a%1.png"_s.arg(i), QByteArray::number(i)});
    const QString pattern = path(u"patterns/Doc%1.storvane"_s.arg(assets));
    PackageTestModel::writeStorePackage(pattern, {u"A"_s}, 1, assetFiles);
    const QString original = describeStorePackage(pattern);
    const QString name = QString::fromLatin1(saveCase.name);

    int steps = -1;
    int killed = 0;
    for (int kill = 0; steps < 0 || kill <= steps; ++kill) {
        const QString folder = path(u"%1-%2-%3"_s.arg(name).arg(assets).arg(kill));
        const QString package = folder + u"/Doc.storvane"_s;
        copyFolder(pattern, package);
        const QString destination = folder + u"/Other.storvane"_s;
        if (saveCase.destinationExists)
            copyFolder(destinationPattern, destination);
        const QString checked = saveCase.toDestination ? destination : package;
        const QString oldContent = saveCase.toDestination
                                       ? (saveCase.destinationExists ? describeStorePackage(destinationPattern) : absentPackage)
                                       : original;

        const QString dataFolder = folder + u"/data"_s;
        const auto [output, end] = driver.run({dataFolder, package, name, QString::number(kill), destination});
        Run run;
        run.output = output;
        const QString newContent = run.line(u"NEW "_s);
        SCOPED_TRACE(u"%1, %2 assets, killed at step %3: %4 END %5"_s.arg(name).arg(assets).arg(kill)
                         .arg(output, end).toStdString());
        ASSERT_FALSE(newContent.isEmpty());
        if (kill == 0) {
            ASSERT_EQ(end, u"0"_s);
            steps = run.line(u"SAVED "_s).toInt();
            ASSERT_GT(steps, 5);
        } else {
            ASSERT_EQ(end, u"-%1"_s.arg(SIGKILL)) << "killed before step " << kill;
            ++killed;
        }
        // What the next start of the program does with the working copies of the killed one.
        WorkingCopyCleaner::removeStaleEntries(dataFolder + u"/Storvane/WorkingCopies"_s,
                                               *FileOperations::system(), QDateTime::currentDateTimeUtc());
        const QString content = contentAfterReopening(checked);
        EXPECT_TRUE(content == oldContent || content == newContent) << content.toStdString();
        if (kill == 0) {
            EXPECT_EQ(content, newContent);
        }
        if (saveCase.toDestination && !saveCase.newDocument) {
            EXPECT_EQ(describeStorePackage(package), original) << "the package saved from keeps its content";
        }
        EXPECT_FALSE(QFileInfo::exists(PackageSaver::stagingUrl(checked)));
        EXPECT_FALSE(QFileInfo::exists(PackageSaver::oldStateUrl(checked)));
        if (HasFailure())
            return;
    }
    EXPECT_EQ(killed, steps) << "the driver was killed before every step of the save";
}

INSTANTIATE_TEST_SUITE_P(PackageProcessTest, PackageKilledWhileSaving, testing::ValuesIn(saveKillRows()));

// The driver is killed before each file step of opening a package and closing it again: while it takes
// the working copy's lock and the package's lock, writes their texts, and lets them go. Every run leaves
// a package that opens here with its content, and working copies that the next clean-up removes whole.
TEST_F(PackageProcessTest, AProgramKilledAtAnyStepOfOpeningLocksNothingOut)
{
    DriverServer driver;
    ASSERT_TRUE(driver.isReady()) << driver.startOutput().toStdString();
    const QString pattern = path(u"patterns/Doc.storvane"_s);
    PackageTestModel::writeStorePackage(pattern, {u"A"_s}, 1, {{u"a.png"_s, "a"}});
    const QString original = describeStorePackage(pattern);
    int steps = -1;
    for (int kill = 0; steps < 0 || kill <= steps; ++kill) {
        const QString folder = path(u"open-%1"_s.arg(kill));
        const QString package = folder + u"/Doc.storvane"_s;
        copyFolder(pattern, package);
        const QString dataFolder = folder + u"/data"_s;
        const auto [output, end] = driver.run({dataFolder, package, u"open"_s, QString::number(kill), QString()});
        SCOPED_TRACE(u"killed at step %1: %2 END %3"_s.arg(kill).arg(output, end).toStdString());
        if (kill == 0) {
            ASSERT_EQ(end, u"0"_s);
            Run run;
            run.output = output;
            steps = run.line(u"OPENED "_s).toInt();
            // The working copy's lock and its text, its assets, the package's lock and its text; on
            // closing, their removal.
            ASSERT_GE(steps, 8);
        } else {
            ASSERT_EQ(end, u"-%1"_s.arg(SIGKILL)) << "killed before step " << kill;
        }

        EXPECT_EQ(contentAfterReopening(package), original);
        EXPECT_FALSE(QFileInfo::exists(PackageLock::lockUrl(package)));
        const QString workingCopies = dataFolder + u"/Storvane/WorkingCopies"_s;
        WorkingCopyCleaner::removeStaleEntries(workingCopies, *FileOperations::system(),
                                               QDateTime::currentDateTimeUtc().addDays(3));
        EXPECT_EQ(entriesOf(workingCopies), QStringList()) << "the clean-up took the dead program's lock";
        if (HasFailure())
            return;
    }
}

} // namespace
