// A save whose store writes fail inside SQLite tells the writer why when the disk is full, over quota or
// read-only: SQLite's own result (SQLITE_FULL, SQLITE_READONLY) or the errno behind an I/O error reaches
// the worded message, instead of the generic "try again" that cannot help there.
#include "Model/DocumentModel.h"
#include "Model/Project.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/ObjectStoreDatabase.h"
#include "Package/PackageError.h"

#include "support/QtPrinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <memory>
#include <new>

namespace {

// The system's default file system, with writes to files whose path contains a marker failing with a
// chosen SQLite result and errno (what a full or read-only disk makes the unix file system answer) while
// armed. Installed as the default while it lives; connections opened meanwhile use it.
class FailingWrites
{
public:
    FailingWrites()
    {
        s_marker.clear();
        s_lastErrno = 0;
        s_base = sqlite3_vfs_find(nullptr);
        s_vfs = *s_base;
        s_vfs.zName = "storvane-failing-writes";
        s_vfs.szOsFile = int(sizeof(File)) + s_base->szOsFile;
        s_vfs.xOpen = open;
        s_vfs.xGetLastError = lastError;
        s_vfs.pNext = nullptr;
        sqlite3_vfs_register(&s_vfs, 1);
    }
    ~FailingWrites()
    {
        sqlite3_vfs_unregister(&s_vfs);
        sqlite3_vfs_register(s_base, 1);
    }
    static void arm(QByteArray marker, int result, int systemErrno)
    {
        s_marker = std::move(marker);
        s_result = result;
        s_errno = systemErrno;
        s_lastErrno = 0;
    }
    static void disarm() { s_marker.clear(); }

    FailingWrites(const FailingWrites &) = delete;
    FailingWrites &operator=(const FailingWrites &) = delete;

private:
    struct File
    {
        sqlite3_file file;
        sqlite3_file *real;
        QByteArray path;
    };

    static sqlite3_file *real(sqlite3_file *file) { return reinterpret_cast<File *>(file)->real; }

    static int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
    {
        File *shim = reinterpret_cast<File *>(file);
        new (&shim->path) QByteArray(); // SQLite hands raw memory
        shim->real = reinterpret_cast<sqlite3_file *>(shim + 1);
        shim->path = name ? QByteArray(name) : QByteArray();
        const int opened = s_base->xOpen(s_base, name, shim->real, flags, outFlags);
        shim->file.pMethods = shim->real->pMethods ? &s_methods : nullptr;
        if (!shim->file.pMethods)
            shim->path.~QByteArray(); // no close follows
        return opened;
    }
    static int lastError(sqlite3_vfs *, int size, char *text)
    {
        return s_lastErrno != 0 ? s_lastErrno : s_base->xGetLastError(s_base, size, text);
    }
    static int close(sqlite3_file *file)
    {
        const int closed = real(file)->pMethods->xClose(real(file));
        reinterpret_cast<File *>(file)->path.~QByteArray();
        return closed;
    }
    static int read(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
    {
        return real(file)->pMethods->xRead(real(file), buffer, amount, offset);
    }
    static int write(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
    {
        if (!s_marker.isEmpty() && reinterpret_cast<File *>(file)->path.contains(s_marker)) {
            s_lastErrno = s_errno;
            return s_result;
        }
        return real(file)->pMethods->xWrite(real(file), buffer, amount, offset);
    }
    static int truncate(sqlite3_file *file, sqlite3_int64 size)
    {
        return real(file)->pMethods->xTruncate(real(file), size);
    }
    static int sync(sqlite3_file *file, int flags) { return real(file)->pMethods->xSync(real(file), flags); }
    static int fileSize(sqlite3_file *file, sqlite3_int64 *size)
    {
        return real(file)->pMethods->xFileSize(real(file), size);
    }
    static int lock(sqlite3_file *file, int level) { return real(file)->pMethods->xLock(real(file), level); }
    static int unlock(sqlite3_file *file, int level) { return real(file)->pMethods->xUnlock(real(file), level); }
    static int checkReservedLock(sqlite3_file *file, int *out)
    {
        return real(file)->pMethods->xCheckReservedLock(real(file), out);
    }
    static int fileControl(sqlite3_file *file, int operation, void *argument)
    {
        return real(file)->pMethods->xFileControl(real(file), operation, argument);
    }
    static int sectorSize(sqlite3_file *file) { return real(file)->pMethods->xSectorSize(real(file)); }
    static int deviceCharacteristics(sqlite3_file *file)
    {
        return real(file)->pMethods->xDeviceCharacteristics(real(file));
    }

    // Version 1: no shared memory or memory maps, which the stores (journal mode DELETE) do not use.
    static inline const sqlite3_io_methods s_methods = {
        1, close, read, write, truncate, sync, fileSize, lock, unlock, checkReservedLock, fileControl, sectorSize,
        deviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    static inline sqlite3_vfs *s_base = nullptr;
    static inline sqlite3_vfs s_vfs{};
    static inline QByteArray s_marker;
    static inline int s_result = SQLITE_OK;
    static inline int s_errno = 0;
    static inline int s_lastErrno = 0;
};

struct DiskFailureCase
{
    const char *name;
    int result;      // what SQLite's file system answers a write
    int systemErrno; // the errno behind it
    PackageError::Kind kind;
};

void PrintTo(const DiskFailureCase &c, std::ostream *out)
{
    *out << c.name;
}

const DiskFailureCase diskFailureCases[] = {
    {"sqliteFull", SQLITE_FULL, 0, PackageError::Kind::diskFull},
    {"ioErrorNoSpace", SQLITE_IOERR_WRITE, ENOSPC, PackageError::Kind::diskFull},
    {"ioErrorOverQuota", SQLITE_IOERR_WRITE, EDQUOT, PackageError::Kind::diskFull},
    {"ioErrorReadOnly", SQLITE_IOERR_WRITE, EROFS, PackageError::Kind::notPermitted},
    {"sqliteReadOnly", SQLITE_READONLY, 0, PackageError::Kind::notPermitted},
    // Any other I/O error keeps the message that says to try again.
    {"ioErrorOther", SQLITE_IOERR_WRITE, EIO, PackageError::Kind::unknown},
};

class StoreDiskFailureTest : public ::testing::TestWithParam<DiskFailureCase>
{
protected:
    void SetUp() override
    {
        failing = std::make_unique<FailingWrites>();
        ASSERT_TRUE(folder.isValid());
        auto opened = ObjectStoreDatabase::opener(documentModel())(folder.filePath(QStringLiteral("working")));
        ASSERT_TRUE(opened.ok()) << opened.error();
        database = std::move(opened).value();
        database->objectContext()->insert<Project>()->setTitle(QStringLiteral("Title"));
        ASSERT_TRUE(database->save().ok());
    }

    // The failure as the writer of "Doc.storvane" reads it after a save.
    static QString worded(const PackageError &error)
    {
        return error.worded(PackageError::Operation::save, QStringLiteral("Doc.storvane")).message();
    }

    void TearDown() override
    {
        database.reset();
        failing.reset();
    }

    std::unique_ptr<FailingWrites> failing;
    QTemporaryDir folder;
    std::unique_ptr<PackageDatabase> database;
};

TEST_P(StoreDiskFailureTest, TheCopyIntoThePackageTellsWhyItFailed)
{
    const DiskFailureCase &failure = GetParam();
    const QString copy = folder.filePath(QStringLiteral("copy-target"));
    FailingWrites::arm("copy-target", failure.result, failure.systemErrno);
    const PackageStatus copied = database->copyTo(copy);
    FailingWrites::disarm();
    ASSERT_FALSE(copied.ok()) << "the failing writes must reach the copy";
    EXPECT_EQ(copied.error().kind(), failure.kind) << copied.error();
    EXPECT_EQ(worded(copied.error()),
              PackageError::technical(QString(), 0, failure.kind).worded(PackageError::Operation::save,
                                                                         QStringLiteral("Doc.storvane")).message());
    EXPECT_FALSE(QFileInfo::exists(copy)) << "an unfinished copy is removed";
    // Without the fault the same copy is made.
    EXPECT_TRUE(database->copyTo(copy).ok());
}

TEST_P(StoreDiskFailureTest, TheSaveOfTheWorkingStoreTellsWhyItFailed)
{
    const DiskFailureCase &failure = GetParam();
    database->objectContext()->insert<Project>()->setTitle(QStringLiteral("Second"));
    FailingWrites::arm("working", failure.result, failure.systemErrno);
    const PackageStatus saved = database->save();
    FailingWrites::disarm();
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().kind(), failure.kind) << saved.error();
    // The edit is still there: a save without the fault writes it.
    EXPECT_TRUE(database->save().ok());
}

INSTANTIATE_TEST_SUITE_P(Failures, StoreDiskFailureTest, ::testing::ValuesIn(diskFailureCases),
                         [](const ::testing::TestParamInfo<DiskFailureCase> &info) { return std::string(info.param.name); });

} // namespace
