#include "PackageTestSupport.h"

#include "Foundation/KeyedArchive.h"
#include "Package/PackageLocations.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>

namespace PackageTestSupport {

namespace {

// Written by encode() and demanded by both read() and open(), so the three agree on what counts as
// a store.
const QByteArray header = "TEXT-STORE 1\n";

// Logs its own creation and the arrival of the object context, and hands back the undo manager it
// was given without owning it.
class RecordingChunkUndo final : public PackageChunkUndo
{
public:
    RecordingChunkUndo(UndoManager *uma, std::shared_ptr<ServiceLog> log) : m_uma(uma), m_log(std::move(log))
    {
        m_log->calls << QStringLiteral("makeChunkUndoManager");
    }
    void setObjectContext(ObjectContext *) override { m_log->calls << QStringLiteral("chunkUndo.setObjectContext"); }
    UndoManager *internalUndoManager() const override { return m_uma; }

private:
    UndoManager *m_uma;
    std::shared_ptr<ServiceLog> m_log;
};

// Only its creation matters to the tests, so it writes one log entry and keeps nothing.
class RecordingBackgroundTasks final : public PackageBackgroundTasks
{
public:
    explicit RecordingBackgroundTasks(std::shared_ptr<ServiceLog> log) { log->calls << QStringLiteral("makeBackgroundTaskManager"); }
};

} // namespace

// TextStore ---------------------------------------------------------------------------------------------

TextStore::TextStore(const QString &path, FileOperations &files, QStringList objects)
    : m_path(path)
    , m_files(files)
    , m_objects(std::move(objects))
{
}

// The objects A and B give the header, "A", "B" and "END 2", each on its own line; no objects give
// "END 0". An object must not contain a line feed, as it would then take two lines and the count
// would no longer match.
QByteArray TextStore::encode(const QStringList &objects)
{
    QByteArray bytes = header;
    for (const QString &object : objects)
        bytes += object.toUtf8() + '\n';
    bytes += "END " + QByteArray::number(objects.size()) + '\n';
    return bytes;
}

std::optional<QStringList> TextStore::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // A file cut in the middle of a line lacks the final line feed and is refused here.
    if (!bytes.startsWith(header) || !bytes.endsWith('\n'))
        return std::nullopt;
    QList<QByteArray> lines = bytes.mid(header.size()).split('\n');
    lines.removeLast(); // after the final line feed
    // Catches a file cut exactly between two lines: it ends with a line feed but has no end line.
    // A file holding only the header leaves no lines at all.
    if (lines.isEmpty() || !lines.last().startsWith("END "))
        return std::nullopt;
    const QByteArray end = lines.takeLast();
    // Skips the four characters of "END " and compares the count with the object lines left. "A",
    // "B", "END 3" is refused because 3 is not 2.
    if (end.mid(4).toLongLong() != lines.size())
        return std::nullopt;
    QStringList objects;
    for (const QByteArray &line : lines)
        objects << QString::fromUtf8(line);
    return objects;
}

PackageResult<std::unique_ptr<PackageDatabase>> TextStore::open(const QString &path, FileOperations &files)
{
    QStringList objects;
    // A missing file is not an error: the store starts empty, and no file appears until the first
    // save.
    if (QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return PackageError::technical(QStringLiteral("The store cannot be read."), EACCES);
        // read() gives the same empty answer for every problem, so the header is checked here
        // first to tell a foreign file from a damaged store. An empty file counts as foreign.
        if (!file.read(header.size()).startsWith(header))
            return PackageError::technical(QStringLiteral("The file is not a store."), EINVAL,
                                           PackageError::Kind::damaged);
        const auto read = TextStore::read(path);
        if (!read)
            return PackageError::technical(QStringLiteral("The store is damaged."), EINVAL, PackageError::Kind::damaged);
        objects = *read;
    }
    // The constructor is private, which std::make_unique cannot reach.
    return std::unique_ptr<PackageDatabase>(new TextStore(path, files, objects));
}

QSet<QString> TextStore::assetNames() const
{
    QSet<QString> names;
    for (const QString &object : m_objects)
        if (object.startsWith(u"asset:"))
            names << object.mid(6);
    return names;
}

PackageStatus TextStore::save()
{
    if (m_failNextSave) {
        // The refusal holds for one save only. It returns before any file operation, so it adds no
        // step, and the objects stay in memory for the next attempt.
        m_failNextSave = false;
        return PackageError::technical(QStringLiteral("The store refused the save."), EIO);
    }
    // In place, like a store with a rollback journal: the working copy is not the package.
    const QString partial = m_path + QStringLiteral(".partial");
    (void)FileTree::remove(m_files, partial);
    // Returning before the rename leaves the previous store file in place when the write fails.
    if (auto written = m_files.writeFile(partial, encode(m_objects)); !written.ok())
        return written;
    return m_files.rename(partial, m_path);
}

// Copies the file as last saved, so objects appended since then are missing from the copy. Reading
// goes straight to the disk; only the write passes through the file operations and can be made to
// fail.
PackageStatus TextStore::copyTo(const QString &path)
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return PackageError::technical(QStringLiteral("The working store cannot be read."), EIO);
    return m_files.writeFile(path, file.readAll());
}

TextStore &textStore(PackageDatabase *database)
{
    // The database must be a TextStore and not null, because the result of the cast is
    // dereferenced unchecked.
    return *dynamic_cast<TextStore *>(database);
}

// FaultyFileOperations -------------------------------------------------------------------------------------

FaultyFileOperations::FaultyFileOperations() = default;

// Starts counting from zero and drops the planned failures, but keeps the hook, the reported free
// space and the exchange setting, which have to be changed through their own setters.
void FaultyFileOperations::reset()
{
    m_steps = 0;
    m_failAt = 0;
    m_failFrom = 0;
    m_failMatching.clear();
    m_failures = 0;
    m_log.clear();
}

void FaultyFileOperations::failAtStep(int step, int errorNumber)
{
    // Compared with the count since the last reset, so a number that has already passed has no
    // effect.
    m_failAt = step;
    m_failError = errorNumber;
}

void FaultyFileOperations::failFromStep(int step, int errorNumber)
{
    m_failFrom = step;
    m_failFromError = errorNumber;
}

void FaultyFileOperations::failMatching(const QString &text, int errorNumber)
{
    // Descriptions hold the operation and its paths, so the text can pick out either. An empty
    // text turns the rule off.
    m_failMatching = text;
    m_failMatchingError = errorNumber;
}

// Every changing operation asks here before it touches the disk. The step is counted and logged,
// then the hook runs, and only then is it decided whether the step fails; a returned error means
// the caller must not carry out the operation.
std::optional<PackageError> FaultyFileOperations::step(const QString &description)
{
    ++m_steps;
    m_log << QStringLiteral("%1 %2").arg(m_steps).arg(description);
    // Running before the decision lets a hook plan a failure for the very step it is called for.
    if (m_hook)
        m_hook(m_steps, description);
    int error = 0;
    // The single step goes before the range, and the range before the text match. With a failure
    // at step 3 and a range from step 2, step 3 reports its own error while 2, 4 and later ones
    // report that of the range. Steps start at 1, so 0 never matches here, whereas the range needs
    // its own check against 0.
    if (m_steps == m_failAt)
        error = m_failError;
    else if (m_failFrom > 0 && m_steps >= m_failFrom)
        error = m_failFromError;
    else if (!m_failMatching.isEmpty() && description.contains(m_failMatching))
        error = m_failMatchingError;
    if (error == 0)
        return std::nullopt;
    ++m_failures;
    return PackageError::technical(
        QStringLiteral("Injected failure of “%1”: %2").arg(description, systemErrorText(error)), error);
}

// Reading operations go straight to the system without being counted, so a change in how often the
// code looks at files does not move the step numbers.
PackageResult<FileEntryInfo> FaultyFileOperations::entryInfo(const QString &path)
{
    return m_system->entryInfo(path);
}

PackageResult<QStringList> FaultyFileOperations::listDirectory(const QString &path)
{
    return m_system->listDirectory(path);
}

PackageResult<QByteArray> FaultyFileOperations::readFile(const QString &path, qint64 maximumBytes)
{
    return m_system->readFile(path, maximumBytes);
}

PackageResult<qint64> FaultyFileOperations::availableBytes(const QString &path)
{
    // Lets a test pretend that the disk is nearly full without filling it.
    if (m_availableBytes)
        return *m_availableBytes;
    return m_system->availableBytes(path);
}

// Returns from the surrounding method when a failure is injected, so it has to come first, before
// the system is touched. It brings its own semicolon, which is why its uses have none.
#define STEP(description)                                                                                        \
    if (auto injected = step(description))                                                                       \
        return *injected;

PackageStatus FaultyFileOperations::makeDirectory(const QString &path)
{
    STEP(QStringLiteral("mkdir ") + path)
    return m_system->makeDirectory(path);
}

PackageStatus FaultyFileOperations::setPermissions(const QString &path, unsigned permissions)
{
    STEP(QStringLiteral("chmod ") + path)
    return m_system->setPermissions(path, permissions);
}

PackageStatus FaultyFileOperations::writeFile(const QString &path, const QByteArray &bytes)
{
    STEP(QStringLiteral("write ") + path)
    return m_system->writeFile(path, bytes);
}

PackageStatus FaultyFileOperations::copyFile(const QString &from, const QString &to)
{
    // Both paths are in the description, so a text match can aim at the source or the target.
    STEP(QStringLiteral("copy ") + from + QStringLiteral(" → ") + to)
    return m_system->copyFile(from, to);
}

PackageStatus FaultyFileOperations::linkFile(const QString &from, const QString &to)
{
    STEP(QStringLiteral("link ") + from + QStringLiteral(" → ") + to)
    return m_system->linkFile(from, to);
}

PackageStatus FaultyFileOperations::syncFile(const QString &path)
{
    STEP(QStringLiteral("fsync ") + path)
    return m_system->syncFile(path);
}

PackageStatus FaultyFileOperations::syncDirectory(const QString &path)
{
    // The text "fsync" matches files and directories alike, while "fsync " with its space does not
    // match this operation name. The same goes for "rename " and "rename-noreplace ".
    STEP(QStringLiteral("fsync-dir ") + path)
    return m_system->syncDirectory(path);
}

PackageStatus FaultyFileOperations::rename(const QString &from, const QString &to)
{
    STEP(QStringLiteral("rename ") + from + QStringLiteral(" → ") + to)
    return m_system->rename(from, to);
}

PackageStatus FaultyFileOperations::renameNoReplace(const QString &from, const QString &to)
{
    STEP(QStringLiteral("rename-noreplace ") + from + QStringLiteral(" → ") + to)
    return m_system->renameNoReplace(from, to);
}

PackageStatus FaultyFileOperations::exchange(const QString &first, const QString &second)
{
    STEP(QStringLiteral("exchange ") + first + QStringLiteral(" ↔ ") + second)
    if (m_exchangeUnsupported)
        return PackageError::technical(QStringLiteral("Exchanging is not supported here."), EINVAL);
    return m_system->exchange(first, second);
}

PackageStatus FaultyFileOperations::removeFile(const QString &path)
{
    STEP(QStringLiteral("unlink ") + path)
    return m_system->removeFile(path);
}

PackageStatus FaultyFileOperations::removeDirectory(const QString &path)
{
    STEP(QStringLiteral("rmdir ") + path)
    return m_system->removeDirectory(path);
}

PackageResult<std::unique_ptr<LockedFile>> FaultyFileOperations::lockFile(const QString &path)
{
    STEP(QStringLiteral("lock ") + path)
    return m_system->lockFile(path);
}

PackageStatus FaultyFileOperations::writeLockedFile(LockedFile &file, const QByteArray &bytes)
{
    STEP(QStringLiteral("lock-text ") + file.path())
    return m_system->writeLockedFile(file, bytes);
}

#undef STEP

// Editor services ---------------------------------------------------------------------------------------------

void FakeDispatcher::mountCoreDataNotifier(ObjectContext *)
{
    // The flag answers whether the notifier is mounted now; the log keeps the order relative to
    // the other services.
    mounted = true;
    m_log->calls << QStringLiteral("dispatcher.mount");
}

void FakeDispatcher::unmountCoreDataNotifier()
{
    mounted = false;
    m_log->calls << QStringLiteral("dispatcher.unmount");
}

PackageEnvironment testEnvironment(std::shared_ptr<FileOperations> files, std::shared_ptr<ServiceLog> log)
{
    PackageEnvironment environment;
    // Taken before the pointer is moved away in the next line. The opener below holds only this
    // raw pointer and each store keeps a reference, so the file operations must outlive the stores
    // opened with them.
    FileOperations *operations = files.get();
    environment.fileOperations = std::move(files);
    environment.openDatabase = [operations](const QString &path) { return TextStore::open(path, *operations); };
    environment.assetNamesInUse = [](PackageDatabase &database) -> std::optional<QSet<QString>> {
        return textStore(&database).assetNames();
    };
    // The log is captured as a shared pointer, so both factories and what they make write to the
    // same list, which shows the order of calls across services.
    environment.editorServices.makeChunkUndoManager = [log](UndoManager *uma) {
        return std::make_unique<RecordingChunkUndo>(uma, log);
    };
    environment.editorServices.makeBackgroundTaskManager = [log](PackageManager &) {
        return std::make_unique<RecordingBackgroundTasks>(log);
    };
    return environment;
}

// Packages on disk --------------------------------------------------------------------------------------------

void writePackage(const QString &path, const QStringList &objects, const QByteArray &metadata,
                  const QList<std::pair<QString, QByteArray>> &assets)
{
    // Missing parent folders are made too, so this also creates the package folder. Files already
    // there that are not written below stay.
    QDir().mkpath(PackageLocations::packageAssetsUrl(path));
    const auto write = [](const QString &file, const QByteArray &bytes) {
        QFile out(file);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(bytes);
    };
    write(PackageLocations::databaseUrl(path), TextStore::encode(objects));
    // A null array means no metadata file at all, while an empty one that is not null writes an
    // empty file; tests can produce both.
    if (!metadata.isNull())
        write(PackageLocations::metadataUrl(path), metadata);
    for (const auto &[name, bytes] : assets)
        write(PackageLocations::packageAssetsUrl(path) + u'/' + name, bytes);
}

QString describePackage(const QString &path)
{
    return describePackage(path, [](const QString &database) -> std::optional<QString> {
        const auto objects = TextStore::read(database);
        if (!objects)
            return std::nullopt;
        return objects->join(u',');
    });
}

// The first part that cannot be read replaces the whole text, with the store checked before the
// metadata. A whole package gives, for example, "store[A,B] metadata[k=3] assets[a.png=x]".
QString describePackage(const QString &path, const std::function<std::optional<QString>(const QString &database)> &store)
{
    const auto objects = store(PackageLocations::databaseUrl(path));
    if (!objects)
        return QStringLiteral("<unreadable: store>");
    QFile metadataFile(PackageLocations::metadataUrl(path));
    if (!metadataFile.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable: metadata>");
    const auto decoded = KeyedArchive::decode(metadataFile.readAll());
    if (!decoded)
        return QStringLiteral("<unreadable: metadata>");
    QStringList entries;
    const ArchiveMap &map = decoded.value();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        QString value;
        // Integers and texts appear with their value, other kinds only with their type number, so
        // two different byte arrays under the same key look alike here.
        if (const auto integer = it->toInteger())
            value = QString::number(*integer);
        else if (const auto text = it->toString())
            value = *text;
        else
            value = QStringLiteral("<%1>").arg(int(it->type()));
        entries << it.key() + u'=' + value;
    }
    // Passing all three texts in one call replaces the markers in a single pass, so a "%2" inside
    // the content is left as it is.
    return QStringLiteral("store[%1] metadata[%2] assets[%3]")
        .arg(*objects, entries.join(u','), describeAssets(path).join(u','));
}

QStringList describeAssets(const QString &path)
{
    QDir assetsFolder(PackageLocations::packageAssetsUrl(path));
    QStringList assets;
    // Hidden and system entries are listed too, so a leftover temporary file shows up in
    // comparisons. Sorting by name keeps the text stable.
    for (const QString &name : assetsFolder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        QFile asset(assetsFolder.filePath(name));
        asset.open(QIODevice::ReadOnly);
        assets << name + u'=' + QString::fromUtf8(asset.readAll());
    }
    return assets;
}

} // namespace PackageTestSupport
