/*
 * Drives the logger against real files: lines are written, read back from disk and stripped of
 * their time stamp before being compared. The shared logger is tested where it really writes,
 * below the home directory, while the fixture lends the other loggers a temporary folder. Rotation
 * is judged by which numbered files exist and what they hold, number 0 being the one that is
 * written to.
 */
#include "Services/Log.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A file that is missing or can't be opened gives an empty list, so a count taken before the first
// write is 0. Every written line ends in a newline, so "a\nb\n" splits into three parts, and the
// empty last one is dropped.
QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The text of a log line: what follows "[date and time]: ".
QString textOf(const QString &line)
{
    // The stamp may hold anything but a closing bracket, so brackets in the text itself stay in
    // the text. A line of another form comes back marked as malformed and makes the comparison
    // fail visibly.
    static const QRegularExpression form(QStringLiteral("^\\[[^\\]]+\\]: (.*)$"));
    const auto match = form.match(line);
    return match.hasMatch() ? match.captured(1) : QStringLiteral("<malformed: ") + line + u'>';
}

class LogFolder : public testing::Test
{
protected:
    // Follows the logger's default name, so tests can plant files before a rotation and look for
    // them afterwards.
    QString file(int number) const { return m_dir.path() + QStringLiteral("/logfile-%1.log").arg(number); }
    QTemporaryDir m_dir;
};

} // namespace

TEST(Log, SharedLoggerWritesTimestampedLinesIntoTheLogFolder)
{
    Logx &logger = Logx::logger();
    EXPECT_TRUE(logger.currentPath().startsWith(QDir::homePath())) << logger.currentPath().toStdString();
    EXPECT_TRUE(logger.currentPath().endsWith(QStringLiteral("/Logs/logfile-0.log"))) << logger.currentPath().toStdString();
    EXPECT_EQ(logger.maxFileSize(), 0u);
    EXPECT_EQ(logger.maxFileCount(), 4);
    EXPECT_EQ(logger.name(), QStringLiteral("logfile"));

    // The shared file may already hold lines of earlier runs, so only those added after this count
    // are compared.
    const qsizetype before = linesOf(logger.currentPath()).size();
    logw(DebugRealm::coreDataChange, QStringLiteral("a \"quoted\" text"));
    // The realm `never` does not hold a line back, and an absent text is written as "nil".
    logw(DebugRealm::never, std::nullopt);
    logw(QStringLiteral("no realm"));
    logw(std::nullopt);
    debug(QStringLiteral("value"));
    debug(std::nullopt);
    const QStringList lines = linesOf(logger.currentPath()).mid(before);
    QStringList texts;
    for (const QString &line : lines)
        texts.append(textOf(line));
    EXPECT_EQ(texts, QStringList({QStringLiteral("a \"quoted\" text"), QStringLiteral("nil"), QStringLiteral("no realm"),
                                  QStringLiteral("nil"), QStringLiteral("debug: value"), QStringLiteral("debug: nil")}));
    EXPECT_FALSE(QFile::exists(QDir(logger.directory()).filePath(QStringLiteral("logfile-1.log"))));
}

TEST(Log, DirectPrintGoesToStandardOutputOnly)
{
    testing::internal::CaptureStdout();
    directPrint(QStringLiteral("The package manager was not able to close the document"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "The package manager was not able to close the document\n");
}

TEST_F(LogFolder, RotationShiftsTheFilesWhenFileZeroReachesTheLimit)
{
    Logx log(m_dir.path());
    // The limit counts units of 1024 bytes. A line here takes at least 105 bytes with its
    // brackets, colon, blank and newline, so ten writes at most fill file 0; the bound of 20 below
    // only stops an endless loop.
    log.setMaxFileSize(1);
    log.setMaxFileCount(4);
    writeBytes(file(1), "one");
    writeBytes(file(2), "two");
    writeBytes(file(3), "three");
    const QString line(100, u'x');
    int writes = 0;
    // File 0 vanishing is the sign of a rotation: the write that fills it also moves it away, and
    // a new file 0 appears only with the next write. The second condition lets the loop start
    // while there is no file 0 yet.
    while (QFile::exists(file(0)) || writes == 0) {
        ASSERT_FALSE(QFile::exists(file(1)) && contentOf(file(1)) != "one") << "rotated too early";
        log.write(line);
        ASSERT_LT(++writes, 20);
    }
    EXPECT_GE(contentOf(file(1)).size(), 1024) << "the full file 0 moved to 1";
    EXPECT_EQ(contentOf(file(2)), "one");
    EXPECT_EQ(contentOf(file(3)), "two");
    EXPECT_FALSE(QFile::exists(file(4))) << "file 4 (old 3) is deleted";
    EXPECT_FALSE(QFile::exists(file(0)));
    log.write(QStringLiteral("fresh"));
    ASSERT_EQ(linesOf(file(0)).size(), 1);
    EXPECT_EQ(textOf(linesOf(file(0)).first()), QStringLiteral("fresh"));
}

TEST_F(LogFolder, RotationIsOffWithoutBothLimits)
{
    struct Case
    {
        quint64 maxFileSize;
        int maxFileCount;
    };
    // Size 0 switches rotation off, and so does a count of 0 or less. Thirty lines of over 100
    // bytes make more than 3000, well past the 1024 at which a limit of 1 would rotate.
    for (const Case c : {Case{0, 4}, Case{1, 0}, Case{1, -1}}) {
        QTemporaryDir dir;
        Logx log(dir.path());
        log.setMaxFileSize(c.maxFileSize);
        log.setMaxFileCount(c.maxFileCount);
        for (int i = 0; i < 30; ++i)
            log.write(QString(100, u'y'));
        EXPECT_EQ(linesOf(log.currentPath()).size(), 30) << c.maxFileSize << "/" << c.maxFileCount;
        EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/logfile-1.log")));
    }
}

TEST_F(LogFolder, AHugeSizeLimitNeverOverflows)
{
    Logx log(m_dir.path());
    // This many units of 1024 bytes can't be expressed as a byte count in 64 bits. The direct call
    // of cleanup must still leave file 0 in place.
    log.setMaxFileSize(std::numeric_limits<quint64>::max());
    log.write(QStringLiteral("line"));
    log.cleanup();
    EXPECT_TRUE(QFile::exists(file(0)));
    EXPECT_FALSE(QFile::exists(file(1)));
}

TEST_F(LogFolder, RenameMovesTheChainAboveFirst)
{
    Logx log(m_dir.path());
    writeBytes(file(0), "zero");
    writeBytes(file(1), "one");
    writeBytes(file(2), "two");
    writeBytes(file(4), "four");
    // File 2 has to move to 3 before 1 can move to 2 and 0 to 1, otherwise each step would meet a
    // file already there. Number 3 is free, so file 4 is not touched.
    log.rename(0);
    EXPECT_FALSE(QFile::exists(file(0)));
    EXPECT_EQ(contentOf(file(1)), "zero");
    EXPECT_EQ(contentOf(file(2)), "one");
    EXPECT_EQ(contentOf(file(3)), "two");
    EXPECT_EQ(contentOf(file(4)), "four") << "the gap at 3 ends the chain";
}

TEST_F(LogFolder, NameAndFolderMakeThePaths)
{
    Logx log(m_dir.path());
    log.setName(QStringLiteral("trace"));
    EXPECT_EQ(log.currentPath(), m_dir.path() + QStringLiteral("/trace-0.log"));
    // A leading tilde stands for the home directory.
    log.setDirectory(QStringLiteral("~/logs/deeper"));
    EXPECT_EQ(log.directory(), QDir::homePath() + QStringLiteral("/logs/deeper"));
    EXPECT_TRUE(QDir(log.directory()).exists()) << "created with its parents";
}

TEST_F(LogFolder, AFolderThatCannotBeMadeDropsLinesSilently)
{
    // A folder can't be created below a plain file, whatever rights the test runs with.
    writeBytes(m_dir.path() + QStringLiteral("/plain-file"), "not a folder");
    const QString impossible = m_dir.path() + QStringLiteral("/plain-file/logs");
    // The message handler is a plain function pointer, so the lambda can't capture anything and
    // needs a static list. Clearing it keeps a repeated run in the same process from seeing old
    // warnings.
    static QStringList warnings;
    warnings.clear();
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
        warnings.append(message);
    });
    Logx log(impossible);
    log.write(QStringLiteral("lost"));
    qInstallMessageHandler(previous);
    // One warning in all: the write after the failed creation adds none.
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Couldn't create directory at ") + impossible});
    EXPECT_FALSE(QFile::exists(log.currentPath()));
}

TEST_F(LogFolder, AnEmptyFolderWritesNothingAnywhere)
{
    const QString previous = QDir::currentPath();
    // The working directory is where a file would land if an empty folder were taken as a relative
    // path, so it is pointed at the empty temporary folder and restored before the check.
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    Logx log{QString()};
    EXPECT_TRUE(log.currentPath().isEmpty());
    log.write(QStringLiteral("nowhere"));
    QDir::setCurrent(previous);
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(LogFolder, LinesFromSeveralThreadsArriveWhole)
{
    Logx log(m_dir.path());
    constexpr int threadCount = 6;
    constexpr int linesPerThread = 150;
    QList<QThread *> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.append(QThread::create([&log, t] {
            for (int i = 0; i < linesPerThread; ++i)
                log.write(QStringLiteral("thread %1 line %2 ").arg(t).arg(i) + QString(60, QChar(u'a' + t)));
        }));
    for (QThread *thread : threads)
        thread->start();
    // Threads from QThread::create belong to the caller, and they hold `log` by reference, so all
    // must have ended before the file is read and `log` goes away.
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }
    const QStringList lines = linesOf(log.currentPath());
    ASSERT_EQ(lines.size(), threadCount * linesPerThread);
    // One letter followed by 59 of the same makes 60. A line mixed from two threads would break
    // the run or the count. The single digit for the thread allows at most ten threads, the
    // letters a to f only six.
    static const QRegularExpression whole(QStringLiteral("^thread (\\d) line \\d+ ([a-f])\\2{59}$"));
    for (const QString &line : lines) {
        const auto match = whole.match(textOf(line));
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        EXPECT_EQ(match.captured(2).at(0), QChar(u'a' + match.captured(1).toInt()));
    }
}
