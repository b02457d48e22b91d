/*
 * Runs the atomic write on real temporary folders and compares the whole folder afterwards, so a
 * leftover temporary file shows as clearly as wrong content. The parameterised test makes one
 * chosen step fail through FaultyFileOperations, whose log also gives another test the order of
 * the steps. The remaining tests cover a link at the target, a folder without write permission and
 * a very long file name.
 */
#include "PackageTestSupport.h"

#include "Package/AtomicFileWrite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

using PackageTestSupport::FaultyFileOperations;

namespace {

// The table of cases below spells the same text as a literal, so both must change together.
const QString absentListing = QStringLiteral("<absent>");

// Every entry of the folder, hidden ones included, as "name=content".
QString describeFolder(const QString &folder)
{
    QStringList entries;
    // Hidden and System bring in dot files and broken links, so a temporary file cannot escape by
    // its name. Sorting by name fixes the order of the joined text.
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        QFile file(folder + u'/' + name);
        entries << name + u'=' + QString::fromUtf8(file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>");
    }
    return entries.isEmpty() ? absentListing : entries.join(u' ');
}

// A failed ASSERT leaves only this helper: the test is marked as failed, but the caller runs on.
void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct StepCase
{
    int step; // 0: none fails
    bool oldFile;
    // What describeFolder must answer after the write.
    const char *expected;
};

// GoogleTest finds this by the namespace of its argument and names a failing case with it instead
// of dumping bytes.
void PrintTo(const StepCase &c, std::ostream *out)
{
    *out << "step " << c.step << (c.oldFile ? " over an old file" : " without a file");
}

class AtomicFileWriteSteps : public testing::TestWithParam<StepCase>
{
};

// The four steps are writing the temporary file, syncing it, renaming it and syncing the folder.
TEST_P(AtomicFileWriteSteps, aFailedStepLeavesTheOldFileAndNoTemporary)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("script.fdx"));
    if (GetParam().oldFile)
        writePlain(target, "old");

    FaultyFileOperations files;
    files.failAtStep(GetParam().step, EIO);
    const PackageStatus written = writeFileAtomically(files, target, "new");

    // Only step 0 may report success. Step 4 reports a failure although the new content already
    // stands, so the status and the folder are checked apart.
    EXPECT_EQ(written.ok(), GetParam().step == 0) << files.log().join(u'\n').toStdString();
    if (!written.ok()) {
        EXPECT_TRUE(written.error().message().contains(QStringLiteral("Injected failure")))
            << written.error().message().toStdString();
    }
    EXPECT_EQ(describeFolder(folder.path()).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Package, AtomicFileWriteSteps, testing::Values(
    StepCase{0, true, "script.fdx=new"},
    StepCase{1, true, "script.fdx=old"},
    StepCase{2, true, "script.fdx=old"},
    StepCase{3, true, "script.fdx=old"},
    // The rename has happened: the new file stands, and the caller hears that it may not be on the disk.
    StepCase{4, true, "script.fdx=new"},
    StepCase{0, false, "script.fdx=new"},
    StepCase{1, false, "<absent>"},
    StepCase{2, false, "<absent>"},
    StepCase{3, false, "<absent>"},
    StepCase{4, false, "script.fdx=new"}));

TEST(AtomicFileWrite, stepsAreWriteSyncRenameSyncFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FaultyFileOperations files;
    ASSERT_TRUE(writeFileAtomically(files, folder.filePath(QStringLiteral("a.txt")), "x").ok());
    QStringList kinds;
    // section counts from 0, so this takes the second word of each log line; the test depends on
    // the operation's name standing there.
    for (const QString &line : files.log())
        kinds << line.section(u' ', 1, 1);
    EXPECT_EQ(kinds.join(u' ').toStdString(), "write fsync rename fsync-dir");
}

TEST(AtomicFileWrite, aLinkAtTheTargetIsReplacedNotFollowed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString outside = folder.filePath(QStringLiteral("outside.txt"));
    writePlain(outside, "kept");
    const QString target = folder.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(outside, target));
    ASSERT_TRUE(writeFileAtomically(*FileOperations::system(), target, "new").ok());
    // describeFolder reads through links, so a write that followed the link would show up as
    // outside.txt=new.
    EXPECT_EQ(describeFolder(folder.path()).toStdString(), "link.txt=new outside.txt=kept");
    // isFile answers for what a link points to, so isSymLink is needed to tell a real file from a
    // link.
    EXPECT_TRUE(QFileInfo(target).isFile() && !QFileInfo(target).isSymLink());
}

TEST(AtomicFileWrite, aReadOnlyFolderFailsAndKeepsTheOldFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("script.txt"));
    writePlain(target, "old");
    // Read and execute stay, so the folder can still be entered and listed; creating an entry in
    // it is what gets refused.
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    FaultyFileOperations files;
    // The permission bits do not stop the superuser, so for it the refusal that the folder gives
    // everyone else is injected at the same place.
    if (::geteuid() == 0)
        files.failMatching(QStringLiteral("write "), EACCES);
    const PackageStatus written = writeFileAtomically(files, target, "new");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().code(), EACCES) << written.error().message().toStdString();
    // The write permission must come back before the end of the test, or QTemporaryDir could not
    // remove the file inside.
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ExeOwner));
    EXPECT_EQ(describeFolder(folder.path()).toStdString(), "script.txt=old");
}

TEST(AtomicFileWrite, aLongNameStillFits)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // 240 + 4 = 244 bytes, under the usual limit of 255 for a name. A temporary name made by
    // adding more than 11 bytes to it would not fit.
    const QString name = QString(240, u'n') + QStringLiteral(".txt");
    ASSERT_TRUE(writeFileAtomically(*FileOperations::system(), folder.filePath(name), "x").ok());
    EXPECT_EQ(describeFolder(folder.path()), name + QStringLiteral("=x"));
}

} // namespace
