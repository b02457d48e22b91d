/*
 * Turns log calls into timestamped lines in numbered files. The free log functions all end in
 * write on the shared logger, which formats the line first, then appends it and checks for
 * rotation under one lock. The public members lock the mutex and work on Private, whose own
 * functions expect it to be held already. As std::mutex is not recursive, code that holds the lock
 * must call the functions of Private, not the public ones of the same name.
 */
#include "Services/Log.h"

#include "Foundation/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <cstdio>
#include <limits>
#include <mutex>

namespace {

// The application's log folder; when that cannot be made, a folder in the user's private runtime
// location. Never a folder outside the user's own: with neither, logging stays silent.
QString defaultDirectory()
{
    const QString logs = Paths::path(Paths::Location::Logs);
    if (!logs.isEmpty())
        return logs;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    const QString fallback = runtime + QStringLiteral("/Storvane/Logs");
    return QDir().mkpath(fallback) ? fallback : QString();
}

// Only "~" alone and a leading "~/" are expanded: mid(1) keeps the slash, so "~/Logs" becomes the
// home path + "/Logs". A form such as "~other/Logs" stays as written.
QString expandTilde(const QString &path)
{
    if (path == u'~')
        return QDir::homePath();
    if (path.startsWith(QStringLiteral("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

// The locale's long time format without its time zone: hours, minutes and seconds as the user writes them.
QString timeFormatWithoutZone(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    // Apostrophes enclose literal text in a format, so a "t" between them is kept and only zone
    // letters go: "HH:mm:ss tttt" becomes "HH:mm:ss ", and simplified() takes the blank left at
    // the end.
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        result.append(c);
    }
    return result.simplified();
}

QString timestamp()
{
    const QLocale locale;
    // Date and time come from one reading of the clock, so a line written at midnight cannot pair
    // the old date with the new time.
    const QDateTime now = QDateTime::currentDateTime();
    return locale.toString(now.date(), QLocale::ShortFormat) + u' '
           + locale.toString(now.time(), timeFormatWithoutZone(locale));
}

} // namespace

class Logx::Private
{
public:
    mutable std::mutex mutex;
    quint64 maxFileSize = 0;
    int maxFileCount = 4;
    QString directory;
    QString name = QStringLiteral("logfile");

    // The rest runs with the mutex held.
    QString filePath(int number) const
    {
        if (directory.isEmpty())
            return {};
        return directory + u'/' + name + u'-' + QString::number(number) + QStringLiteral(".log");
    }

    // Shifts first and deletes afterwards: with maxFileCount 4 and files 0 to 3, the shift gives 1
    // to 4, then 4 goes.
    void cleanup()
    {
        const qint64 size = QFileInfo(filePath(0)).size(); // 0 when the file cannot be read
        constexpr quint64 largest = std::numeric_limits<quint64>::max();
        // Saturates instead of wrapping: a limit of 64 is 65536 bytes, one too large to multiply
        // becomes the largest value.
        const quint64 limit = maxFileSize > largest / 1024 ? largest : maxFileSize * 1024;
        if (size <= 0 || quint64(size) < limit || limit == 0 || maxFileCount <= 0)
            return;
        rename(0);
        QFile::remove(filePath(maxFileCount));
    }

    void rename(int n)
    {
        if (directory.isEmpty() || n < 0)
            return;
        // The chain of files n + 1, n + 2, ... moves up first, the highest first.
        int top = n;
        // The chain ends at the first gap: with files 0, 1 and 3, rename(0) moves only 0 and 1,
        // and 3 stays.
        while (top < std::numeric_limits<int>::max() - 1 && QFile::exists(filePath(top + 1)))
            ++top;
        // QFile::rename does not overwrite, so each target must have been vacated by the step
        // before.
        for (int k = top; k >= n; --k)
            QFile::rename(filePath(k), filePath(k + 1));
    }
};

Logx &Logx::logger()
{
    static Logx shared;
    return shared;
}

Logx::Logx() : d(std::make_unique<Private>())
{
    d->directory = defaultDirectory();
}

Logx::Logx(const QString &directory) : d(std::make_unique<Private>())
{
    setDirectory(directory);
}

Logx::~Logx() = default;

quint64 Logx::maxFileSize() const
{
    std::lock_guard lock(d->mutex);
    return d->maxFileSize;
}

void Logx::setMaxFileSize(quint64 kibibytes)
{
    std::lock_guard lock(d->mutex);
    d->maxFileSize = kibibytes;
}

int Logx::maxFileCount() const
{
    std::lock_guard lock(d->mutex);
    return d->maxFileCount;
}

void Logx::setMaxFileCount(int count)
{
    std::lock_guard lock(d->mutex);
    d->maxFileCount = count;
}

QString Logx::directory() const
{
    std::lock_guard lock(d->mutex);
    return d->directory;
}

void Logx::setDirectory(const QString &path)
{
    const QString expanded = expandTilde(path);
    if (!expanded.isEmpty() && !QFileInfo(expanded).isDir() && !QDir().mkpath(expanded))
        qWarning("%s", qPrintable(QStringLiteral("Couldn't create directory at ") + expanded));
    // The folder is stored even when it could not be created; file system work stays outside the
    // lock.
    std::lock_guard lock(d->mutex);
    d->directory = expanded;
}

QString Logx::name() const
{
    std::lock_guard lock(d->mutex);
    return d->name;
}

void Logx::setName(const QString &name)
{
    std::lock_guard lock(d->mutex);
    d->name = name;
}

QString Logx::currentPath() const
{
    std::lock_guard lock(d->mutex);
    return d->filePath(0);
}

void Logx::write(const QString &text)
{
    const QByteArray line = (u'[' + timestamp() + QStringLiteral("]: ") + text + u'\n').toUtf8();
    std::lock_guard lock(d->mutex);
    const QString path = d->filePath(0);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line);
    // Closing flushes the line, so that cleanup measures the file with it and renames a file that
    // is no longer open.
    file.close();
    d->cleanup();
}

void Logx::cleanup()
{
    std::lock_guard lock(d->mutex);
    d->cleanup();
}

void Logx::rename(int n)
{
    std::lock_guard lock(d->mutex);
    d->rename(n);
}

void logw(DebugRealm, const std::optional<QString> &value)
{
    Logx::logger().write(value.value_or(QStringLiteral("nil")));
}

void logw(const std::optional<QString> &value)
{
    Logx::logger().write(value.value_or(QStringLiteral("nil")));
}

void debug(const std::optional<QString> &value)
{
    Logx::logger().write(QStringLiteral("debug: ") + value.value_or(QStringLiteral("nil")));
}

void directPrint(const QString &value)
{
    const QByteArray text = (value + u'\n').toUtf8();
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
    std::fflush(stdout);
}
