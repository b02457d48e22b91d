#include "Package/LockFile.h"

#include "Package/FileOperations.h"
#include "Services/Log.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace {

// A text larger than this is not one of ours.
constexpr qint64 maximumTextBytes = 4096;

QByteArray field(QString text)
{
    return text.replace(u'\n', u' ').toUtf8() + '\n';
}

QByteArray ourText()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n'
        + field(QCoreApplication::applicationName()) + field(QSysInfo::machineHostName());
}

} // namespace

bool LockFile::Holder::isThisProcess() const
{
    return processId == QCoreApplication::applicationPid() && host == QSysInfo::machineHostName();
}

PackageResult<std::unique_ptr<LockFile>> LockFile::take(FileOperations &files, const QString &path)
{
    auto locked = files.lockFile(path);
    if (!locked.ok())
        return locked.error();
    if (!locked.value())
        return std::unique_ptr<LockFile>();
    std::unique_ptr<LockFile> lock(new LockFile(files, std::move(locked.value())));
    if (auto written = files.writeLockedFile(*lock->m_file, ourText()); !written.ok())
        return written.error(); // the lock goes, and its file with it
    return lock;
}

std::optional<LockFile::Holder> LockFile::holderOf(FileOperations &files, const QString &path)
{
    const auto bytes = files.readFile(path, maximumTextBytes);
    if (!bytes.ok())
        return std::nullopt;
    const QList<QByteArray> lines = bytes.value().split('\n');
    // Three fields, each ended by a line feed: a text cut short by a crash has fewer.
    if (lines.size() != 4 || !lines[3].isEmpty())
        return std::nullopt;
    bool isNumber = false;
    Holder holder;
    holder.processId = lines[0].toLongLong(&isNumber);
    holder.program = QString::fromUtf8(lines[1]);
    holder.host = QString::fromUtf8(lines[2]);
    if (!isNumber || holder.processId <= 0 || holder.host.isEmpty())
        return std::nullopt;
    return holder;
}

LockFile::LockFile(FileOperations &files, std::unique_ptr<LockedFile> file)
    : m_files(files)
    , m_file(std::move(file))
{
}

LockFile::~LockFile()
{
    // Only the file we locked: after a move or a removal by hand the path may name another one.
    const auto info = m_files.entryInfo(m_file->path());
    if (info.ok() && m_file->isAt(info.value())) {
        if (auto removed = m_files.removeFile(m_file->path()); !removed.ok())
            logw(DebugRealm::lock, removed.error().message());
    }
}

const QString &LockFile::path() const
{
    return m_file->path();
}
