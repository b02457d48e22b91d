/*
 * Exercises which file names belong to working copies, which entries of a working-copies folder
 * the clean-up removes, and where a working copy keeps its files. The clean-up tests share a
 * fixture: they make entries in a temporary folder, back-date them against one fixed time, run the
 * clean-up with that same time and look at what is left. Order matters there, because putting
 * something into a folder renews the folder's own date, so a parent that must look old has to be
 * aged after its contents.
 */
#include "Package/WorkingCopy.h"

#include "Foundation/Uuid.h"
#include "Package/FileOperations.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

TEST(WorkingCopyNames, OnlyOurSchemeCounts)
{
    const QString id = u"3F2504E0-4F89-41D3-9A0C-0305E82C3301"_s;
    // A name counts when it is the id alone or the id with one of a fixed set of endings; the two
    // names with a leading dot need the whole ".storvane.saving" or ".storvane.old" behind the id.
    // The refused ones each miss by little: lower case, a longer ending, a letter in front, or, in
    // the last, eleven digits instead of twelve in the final group.
    const struct
    {
        QString name;
        bool ours;
    } cases[] = {
        {id, true},
        {id + u"-journal"_s, true},
        {id + u".assets"_s, true},
        {id + u".storvane"_s, true},
        {id + u".lock"_s, true},
        {id + u".saved"_s, true},
        {u"."_s + id + u".storvane.saving"_s, true},
        {u"."_s + id + u".storvane.old"_s, true},
        {id.toLower(), false},
        {id + u".txt"_s, false},
        {id + u".assets.bak"_s, false},
        {u"x"_s + id, false},
        {u"."_s + id + u".saving"_s, false},
        {u"Screenplay.storvane"_s, false},
        {u"3F2504E0-4F89-41D3-9A0C-0305E82C330"_s, false},
    };
    for (const auto &[name, ours] : cases) {
        EXPECT_EQ(WorkingCopy::isWorkingCopyName(name), ours) << name.toStdString();
        // A refused name must give an empty id, and an accepted one the bare id without its dot or
        // ending.
        EXPECT_EQ(WorkingCopy::idOfWorkingCopyName(name), ours ? id : QString()) << name.toStdString();
    }
}

// A working-copies folder whose entries get chosen ages.
class WorkingCopyCleanerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString path(const QString &relative) const { return m_folder.path() + u'/' + relative; }

    // The age is set last, since creating the file dates it to the present. A failed ASSERT in
    // these helpers leaves only the helper; the test itself runs on.
    void makeFile(const QString &relative, qint64 ageSeconds)
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        age(relative, ageSeconds);
    }

    void makeFolder(const QString &relative, qint64 ageSeconds)
    {
        ASSERT_TRUE(QDir().mkpath(path(relative)));
        age(relative, ageSeconds);
    }

    // Sets both dates of the entry itself (a link is not followed).
    void age(const QString &relative, qint64 ageSeconds)
    {
        // An age of 3 * day puts the date 259200 seconds before now; an age of 0 gives now itself.
        const qint64 when = now.toSecsSinceEpoch() - ageSeconds;
        const timespec times[2] = {{time_t(when), 0}, {time_t(when), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path(relative)).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    }

    // Passing the fixture's now, not the current time, keeps the ages exact however long a test
    // runs.
    void clean() { WorkingCopyCleaner::removeStaleEntries(m_folder.path(), *FileOperations::system(), now); }

    bool exists(const QString &relative) const
    {
        // QFileInfo::exists follows a link and says false when its target is gone, so the second
        // check is needed to see a link that is itself still there.
        return QFileInfo::exists(path(relative)) || QFileInfo(path(relative)).isSymLink();
    }

    const QDateTime now = QDateTime::currentDateTimeUtc();
    static constexpr qint64 hour = 3600;
    static constexpr qint64 day = 24 * hour;

private:
    QTemporaryDir m_folder;
};

// The limit itself is not pinned down: an hour counts as fresh and three days as stale.
TEST_F(WorkingCopyCleanerTest, DeletesStaleEntriesOfTheSchemeOnly)
{
    const QString stale = newUuidString();
    const QString fresh = newUuidString();
    makeFile(stale, 3 * day);
    makeFolder(stale + u".assets"_s, 3 * day);
    makeFile(stale + u".assets/picture.png"_s, 3 * day);
    age(stale + u".assets"_s, 3 * day); // the file touched it
    makeFile(stale + u"-journal"_s, 3 * day);
    makeFile(fresh, hour);
    // These are ten times older than the stale entries, so only their names can be what keeps
    // them.
    makeFile(u"notes.txt"_s, 30 * day);
    makeFolder(u"Other.storvane"_s, 30 * day);
    makeFile(stale.toLower(), 30 * day);

    clean();
    EXPECT_FALSE(exists(stale));
    EXPECT_FALSE(exists(stale + u".assets"_s));
    EXPECT_FALSE(exists(stale + u"-journal"_s));
    EXPECT_TRUE(exists(fresh));
    EXPECT_TRUE(exists(u"notes.txt"_s));
    EXPECT_TRUE(exists(u"Other.storvane"_s));
    EXPECT_TRUE(exists(stale.toLower()));
}

// The old picture lies two levels down in folders that are themselves recent, so the clean-up has
// to descend into a folder it keeps.
TEST_F(WorkingCopyCleanerTest, AFolderInUseLosesOnlyItsStaleEntries)
{
    const QString id = newUuidString();
    makeFolder(id + u".storvane"_s, 0);
    makeFolder(id + u".storvane/assets"_s, hour);
    makeFile(id + u".storvane/assets/old.png"_s, 3 * day);
    makeFile(id + u".storvane/assets/new.png"_s, hour);
    age(id + u".storvane"_s, hour); // the files above touched the folder

    clean();
    EXPECT_FALSE(exists(id + u".storvane/assets/old.png"_s));
    EXPECT_TRUE(exists(id + u".storvane/assets/new.png"_s));
    EXPECT_TRUE(exists(id + u".storvane/assets"_s));
}

TEST_F(WorkingCopyCleanerTest, AWorkingCopyInUseIsNotTouched)
{
    // path(QString()) is the folder with a slash at its end; chopped(1) takes the slash off again.
    WorkingCopy inUse(path(QString()).chopped(1), newUuidString(), FileOperations::system());
    ASSERT_TRUE(inUse.acquire().ok());
    // Both entries are old enough to go, which leaves the lock as the only reason for them to
    // stay.
    makeFile(inUse.id(), 3 * day);
    makeFolder(inUse.id() + u".assets"_s, 3 * day);

    clean();
    EXPECT_TRUE(exists(inUse.id()));
    EXPECT_TRUE(exists(inUse.id() + u".assets"_s));
    EXPECT_TRUE(exists(inUse.id() + u".lock"_s));

    // Nothing but the lock changes here. The same entries with the same dates now go, which shows
    // that it was holding them.
    inUse.release();
    EXPECT_FALSE(exists(inUse.id() + u".lock"_s));
    clean();
    EXPECT_FALSE(exists(inUse.id()));
    EXPECT_FALSE(exists(inUse.id() + u".assets"_s));
}

// A program killed while it wrote its lock file left it empty or cut short; no lock text keeps a stale
// working copy from the clean-up, nor its lock file.
TEST_F(WorkingCopyCleanerTest, ALockFileWithoutALivingHolderKeepsNothing)
{
    // No text at all, one that stops within its second line, and one with three whole lines.
    const QByteArray texts[] = {QByteArray(), QByteArray("4711\nStorv"), QByteArray("4711\nStorvane\nfar-away.example\n")};
    for (const QByteArray &text : texts) {
        SCOPED_TRACE(text.toStdString());
        // A new id for each text keeps what one round leaves behind out of the next.
        const QString id = newUuidString();
        makeFile(id, 3 * day);
        makeFolder(id + u".assets"_s, 3 * day);
        QFile lock(path(id + u".lock"_s));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        ASSERT_EQ(lock.write(text), text.size());
        lock.close();
        // Writing the text made the lock file recent, so it is aged only after it is closed.
        age(id + u".lock"_s, 3 * day);

        clean();
        EXPECT_FALSE(exists(id));
        EXPECT_FALSE(exists(id + u".assets"_s));
        EXPECT_FALSE(exists(id + u".lock"_s));
    }
}

TEST_F(WorkingCopyCleanerTest, NeverFollowsALink)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    QFile precious(outside.filePath(u"precious.txt"_s));
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.close();
    // The target and its file are thirty days old, so a clean-up that judged or walked through the
    // link would find them stale. The folder is dated after the file in it has been made.
    const timespec old[2] = {{time_t(now.toSecsSinceEpoch() - 30 * day), 0}, {time_t(now.toSecsSinceEpoch() - 30 * day), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(precious.fileName()).constData(), old, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(outside.path()).constData(), old, 0), 0);

    const QString freshLink = newUuidString() + u".assets"_s;
    const QString staleLink = newUuidString() + u".storvane"_s;
    ASSERT_TRUE(QFile::link(outside.path(), path(freshLink)));
    ASSERT_TRUE(QFile::link(outside.path(), path(staleLink)));
    // Only this link's own date is changed; the other link keeps the present date although both
    // lead to the same old folder.
    age(staleLink, 3 * day);

    clean();
    EXPECT_TRUE(QFile::exists(precious.fileName()));
    EXPECT_TRUE(exists(freshLink)) << "a recent link stays and is not walked into";
    EXPECT_FALSE(exists(staleLink)) << "a stale link goes, as a link";
    EXPECT_TRUE(QFileInfo(outside.path()).isDir());
}

TEST(WorkingCopy, LocationsAreNamedAfterTheId)
{
    QTemporaryDir folder;
    const QString id = newUuidString();
    WorkingCopy copy(folder.path(), id, FileOperations::system());
    EXPECT_EQ(copy.workingDatabaseUrl(), folder.path() + u'/' + id);
    EXPECT_EQ(copy.assetsUrl(), folder.path() + u'/' + id + u".assets"_s);
    EXPECT_EQ(copy.temporaryPackageUrl(), folder.path() + u'/' + id + u".storvane"_s);

    EXPECT_FALSE(copy.deallocateAssets().ok()) << "a working assets folder that was never made cannot be listed";
    ASSERT_TRUE(copy.ensureAssetsExists().ok());
    // The temporary QFile creates an empty file and closes it at the end of the statement. The
    // count of 2 below shows that names starting with a dot are listed too.
    QFile(copy.assetsUrl() + u"/.hidden"_s).open(QIODevice::WriteOnly);
    QFile(copy.assetsUrl() + u"/a.png"_s).open(QIODevice::WriteOnly);
    const auto contents = copy.contentsOfAssets();
    ASSERT_TRUE(contents.ok());
    EXPECT_EQ(contents.value().size(), 2);
    ASSERT_TRUE(copy.deallocateAssets().ok());
    EXPECT_FALSE(QFileInfo::exists(copy.assetsUrl()));
}

} // namespace
