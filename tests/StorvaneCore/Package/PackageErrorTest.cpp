/*
 * Checks how a PackageError is classified and worded. An error number is first mapped to a kind;
 * worded() then turns a technical failure into a sentence for the user from its kind, the
 * operation and the document name. Cause, kind and manager code must survive that step, and an
 * error that already carries a readable message must pass through it unchanged.
 */
#include "Package/PackageError.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

using Kind = PackageError::Kind;
using Operation = PackageError::Operation;

TEST(PackageError, TheErrorNumberSaysWhatTheWriterCanDo)
{
    // Several numbers share a kind, for example ENOSPC and EDQUOT both give diskFull. A number
    // without a meaning of its own here, such as EIO or 0, falls back to unknown.
    const struct
    {
        int errorNumber;
        Kind kind;
    } cases[] = {
        {ENOSPC, Kind::diskFull}, {EDQUOT, Kind::diskFull},   {EACCES, Kind::notPermitted},
        {EPERM, Kind::notPermitted}, {EROFS, Kind::notPermitted}, {ENOENT, Kind::missing},
        {ENOTDIR, Kind::missing},    {EEXIST, Kind::exists},      {EIO, Kind::unknown},
        {0, Kind::unknown},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.errorNumber);
        EXPECT_EQ(PackageError::kindOfErrorNumber(row.errorNumber), row.kind);
        // The factory has to agree with the mapping function, so both are checked for each row.
        EXPECT_EQ(PackageError::technical(u"cause"_s, row.errorNumber).kind(), row.kind);
    }
}

TEST(PackageError, WordingKeepsTheCauseAndTheCodes)
{
    // reportedAs adds the manager's code, while the kind still follows from ENOSPC. That is why
    // the wording below speaks of a full disk and not of moving assets.
    const PackageError technical =
        PackageError::technical(u"Writing “/tmp/x” failed: No space left on device"_s, ENOSPC)
            .reportedAs(PackageManagerError::moveAssetsToPackageFailed);
    EXPECT_FALSE(technical.isWorded());
    EXPECT_EQ(technical.message(), technical.cause()) << "a failure not worded yet shows its cause";

    const PackageError worded = technical.worded(Operation::save, u"Doc.storvane"_s);
    EXPECT_TRUE(worded.isWorded());
    EXPECT_EQ(worded.message(), u"The document “Doc.storvane” could not be saved because the disk is full. Your "
                                u"changes are still open: free some space on the disk, then save again."_s);
    EXPECT_EQ(worded.cause(), technical.cause());
    EXPECT_EQ(worded.kind(), Kind::diskFull);
    EXPECT_EQ(worded.packageManagerError(), PackageManagerError::moveAssetsToPackageFailed);
    EXPECT_EQ(worded.worded(Operation::open, u"Other.storvane"_s), worded) << "worded once, for the operation that failed";
    EXPECT_TRUE(worded.description().contains(technical.cause())) << "the log line carries the cause";
}

TEST(PackageError, AGoodMessageStaysAsItIs)
{
    // The message names the process holding the lock, which a general sentence about the failed
    // open would lose.
    const PackageError locked = PackageError::packageLocked(
        u"The document “Doc.storvane” is open in Storvane (process 12 on “host”). Close it there first."_s);
    EXPECT_EQ(locked.kind(), Kind::lockedElsewhere);
    EXPECT_EQ(locked.worded(Operation::open, u"Doc.storvane"_s), locked);
    // ENOENT still sets the kind to missing, although the message was given by the caller and is
    // kept by worded().
    const PackageError chosen = PackageError::file(u"The document “Doc.storvane” does not exist."_s, ENOENT);
    EXPECT_EQ(chosen.kind(), Kind::missing);
    EXPECT_EQ(chosen.worded(Operation::save, u"Doc.storvane"_s).message(), chosen.message());
}

} // namespace
