/*
 * Runs the save methods of a package manager on real folders: a document is edited in its working
 * copy, saved, and the folder on disk is then compared, as one line of text, with what it should
 * hold. The cases go from saves in place, under another name and after a move to saves that are
 * refused or cut off. Two rules run through them: a refused save leaves the content on disk alone,
 * and the edits stay in the manager for a later save. Faults are injected through the shared
 * `files` object and have to be switched off before a retry or a reopening.
 */
#include "PackageFixture.h"

#include "Package/PackageAssets.h"
#include "Package/PackageLocations.h"
#include "Package/PackageLock.h"
#include "Package/PackageMetadata.h"
#include "Package/PackageSaver.h"

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using PackageTestSupport::describePackage;

namespace {

// Most cases compare two states: the package from makeOld, described by oldDescription, and the
// edited one, described by the text that edit fills in.
class PackageSaveTest : public PackageFixture
{
protected:
    // Opens a package with store [A], metadata k=1 and asset a.png, then edits it: store [A,B], k=2 and a
    // new asset. Answers the manager; `edited` describes the package as a save should leave it.
    std::shared_ptr<PackageManager> openAndEdit(const QString &package, QString *edited = nullptr)
    {
        auto manager = openPackage(package);
        edit(*manager, edited);
        return manager;
    }

    // Changes the three parts that a save has to carry together. For a package from makeOld the
    // text becomes store[A,B] metadata[k=2] with two assets, a.png and the added file. Pass false
    // for keepsOldAsset when the document has no a.png.
    void edit(PackageManager &manager, QString *edited = nullptr, bool keepsOldAsset = true)
    {
        const QString source = path(u"picture.txt"_s);
        writeBytes(source, "x");
        // The name under which the asset is kept is known only from this answer, so the expected
        // text is built from it.
        const QString added = manager.assets().addFile(source).value();
        PackageTestSupport::textStore(manager.database()).append(u"B"_s);
        manager.metadata()->set(qint64(2), u"k"_s);
        if (edited) {
            QStringList objects = PackageTestSupport::textStore(manager.database()).objects();
            QStringList assets = {added + u"=x"_s};
            if (keepsOldAsset)
                assets << u"a.png=a"_s;
            // The descriptions are compared as plain text, so the order must be settled wherever
            // the added name falls.
            assets.sort();
            *edited = u"store[%1] metadata[k=2] assets[%2]"_s.arg(objects.join(u','), assets.join(u','));
        }
    }

    // oldDescription spells out exactly this content; change the two together.
    QString makeOld(const QString &name) { return makePackage(name, {u"A"_s}, 1, {{u"a.png"_s, "a"}}); }

    static QString oldDescription() { return u"store[A] metadata[k=1] assets[a.png=a]"_s; }
};

TEST_F(PackageSaveTest, SaveInPlaceWritesStoreMetadataAndAssetsTogether)
{
    const QString package = makeOld(u"InPlace"_s);
    QString edited;
    auto manager = openAndEdit(package, &edited);
    EXPECT_EQ(describePackage(package), oldDescription()) << "nothing reaches the package before a save";

    ASSERT_TRUE(manager->save().ok());
    EXPECT_EQ(describePackage(package), edited);
    EXPECT_TRUE(entriesOf(manager->assetsUrl()).isEmpty()) << "the working assets moved into the package";
    EXPECT_TRUE(leftoversBeside(package).isEmpty());

    // Nothing was edited since the last save and the working assets folder is empty, so this shows
    // that such a save keeps the assets already in the package.
    files->reset();
    ASSERT_TRUE(manager->save().ok()) << "a second save in a row";
    EXPECT_EQ(describePackage(package), edited);

    manager->metadata()->set(qint64(3), u"k"_s);
    EXPECT_EQ(describePackage(package), edited) << "a metadata change waits for the next save";
    ASSERT_TRUE(manager->save().ok());
    EXPECT_TRUE(describePackage(package).contains(u"metadata[k=3]"_s));
}

TEST_F(PackageSaveTest, ANewDocumentIsSavedOverAnExistingFolderCompletely)
{
    const QString destination = makePackage(u"Existing"_s, {u"Z"_s}, 9, {{u"z.png"_s, "z"}});
    // The descriptions do not mention this file, so it gets a check of its own after the save: a
    // merge into the old folder would leave it there.
    writeBytes(destination + u"/stray.txt"_s, "stray");
    auto manager = PackageManager::instanceForNewPackage(&undoManager, dispatcher);
    ASSERT_TRUE(manager->open(u"Screenplay"_s).ok());
    QString edited;
    writeBytes(PackageLocations::databaseUrl(*manager->url()), PackageTestSupport::TextStore::encode({}));
    edit(*manager, &edited, false);

    // The path is passed with a slash at its end, yet url() has to equal the one without it.
    ASSERT_TRUE(manager->saveNewDocToNewPath(destination + u'/').ok());
    EXPECT_EQ(manager->url(), destination);
    EXPECT_FALSE(manager->isNew());
    EXPECT_TRUE(manager->realPackage());
    EXPECT_TRUE(manager->urlDoesExist());
    EXPECT_EQ(describePackage(destination), edited);
    EXPECT_FALSE(QFileInfo::exists(destination + u"/stray.txt"_s)) << "the folder was replaced, not merged";
    EXPECT_EQ(describePackage(manager->temporaryPackageUrl()), edited) << "the temporary package was saved too";
    EXPECT_TRUE(QFileInfo::exists(PackageLock::lockUrl(destination))) << "the saved package is locked now";

    // Nothing was put at Second.storvane, so this variant has to work without a package to
    // replace, and with a document that is no longer new.
    ASSERT_TRUE(manager->saveNewDocToExistingPath(path(u"Second.storvane"_s)).ok());
    EXPECT_EQ(describePackage(path(u"Second.storvane"_s)), edited);
}

TEST_F(PackageSaveTest, SavingUnderAnotherNameLeavesTheOriginalAsItWas)
{
    const QString original = makeOld(u"Original"_s);
    const QString destination = makePackage(u"Copy"_s, {u"Z"_s}, 9);
    QString edited;
    auto manager = openAndEdit(original, &edited);

    ASSERT_TRUE(manager->saveExistingDocToExistingPath(original, destination).ok());
    EXPECT_EQ(manager->url(), destination);
    EXPECT_EQ(describePackage(destination), edited);
    EXPECT_EQ(describePackage(original), oldDescription());
    EXPECT_FALSE(QFileInfo::exists(PackageLock::lockUrl(original))) << "the old place is no longer ours";
    // The manager is counted under its new place now: 1 for the destination, and -1, not 0, for
    // the place it gave up.
    EXPECT_EQ(PackageManager::countFor(destination), 1);
    EXPECT_EQ(PackageManager::countFor(original), -1);
}

TEST_F(PackageSaveTest, ExampleDocumentsSaveToANewOrAnExistingPlace)
{
    const QString example = makeOld(u"Example"_s);
    QString edited;
    auto manager = openAndEdit(example, &edited);
    manager->setIsExample(true);

    const QString existing = makePackage(u"Taken"_s, {u"Z"_s}, 9);
    // The NewPath variant refuses a target that exists, so the package there keeps k=9. The
    // ExistingPath variant replaces the same folder at the end of this test.
    const auto refused = manager->saveExampleDocToNewPath(existing);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(manager->url(), example) << "the place stays when the save fails";
    EXPECT_EQ(describePackage(existing), u"store[Z] metadata[k=9] assets[]"_s);
    EXPECT_TRUE(leftoversBeside(existing).isEmpty());

    // The refused save used up none of the edits, so the full edited text is expected here.
    ASSERT_TRUE(manager->saveExampleDocToNewPath(path(u"Mine.storvane"_s)).ok());
    EXPECT_EQ(manager->url(), path(u"Mine.storvane"_s));
    EXPECT_EQ(describePackage(path(u"Mine.storvane"_s)), edited);
    EXPECT_EQ(describePackage(example), oldDescription());

    ASSERT_TRUE(manager->saveExampleDocToExistingPath(existing).ok());
    EXPECT_EQ(describePackage(existing), edited);
}

TEST_F(PackageSaveTest, AMovedPackageIsSavedAtItsNewPlace)
{
    const QString package = makeOld(u"Before"_s);
    QString edited;
    auto manager = openAndEdit(package, &edited);
    const QString moved = path(u"After.storvane"_s);
    // Renamed without telling the manager: its url() still names the old place, and the next two
    // saves fail on that.
    ASSERT_TRUE(QDir().rename(package, moved));

    const auto inPlace = manager->save();
    ASSERT_FALSE(inPlace.ok()) << "a package moved away while open";
    EXPECT_TRUE(inPlace.error().message().contains(u"moved"_s)) << inPlace.error();
    EXPECT_FALSE(QFileInfo::exists(package)) << "the old place is not recreated";
    EXPECT_EQ(manager->saveExistingDocToOriginalPath().error().packageManagerError(),
              PackageManagerError::movingTemporaryPackageToPackage);

    // The new url stays even though the save fails, unlike with saveExampleDocToNewPath, which
    // keeps the old one. A target that is not there is an error and is not created.
    const auto nowhere = manager->saveMovedDocToMovedPath(path(u"Nowhere.storvane"_s));
    ASSERT_FALSE(nowhere.ok());
    EXPECT_EQ(nowhere.error().packageManagerError(), PackageManagerError::movingTemporaryPackageToPackage);
    EXPECT_EQ(manager->url(), path(u"Nowhere.storvane"_s)) << "the new place is taken even when the save fails";
    EXPECT_FALSE(QFileInfo::exists(path(u"Nowhere.storvane"_s)));

    ASSERT_TRUE(manager->saveMovedDocToMovedPath(moved).ok());
    EXPECT_EQ(manager->url(), moved);
    EXPECT_EQ(describePackage(moved), edited);
    // This call failed earlier in the test; it works now because url() names the place where the
    // package really stands.
    ASSERT_TRUE(manager->saveExistingDocToOriginalPath().ok());
}

TEST_F(PackageSaveTest, ADeletedOrReplacedPackageFailsTheSaveAndKeepsTheEdits)
{
    const QString package = makeOld(u"Deleted"_s);
    QString edited;
    auto manager = openAndEdit(package, &edited);

    ASSERT_TRUE(QDir(package).removeRecursively());
    const auto deleted = manager->save();
    ASSERT_FALSE(deleted.ok());
    EXPECT_FALSE(deleted.error().message().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(package));

    // Finding a package at the path is not enough for a save in place: this one is not the folder
    // that was opened, so it must keep its own content, k=5.
    makePackage(u"Deleted"_s, {u"Other"_s}, 5); // another folder of the same name
    ASSERT_FALSE(manager->save().ok());
    EXPECT_EQ(describePackage(package), u"store[Other] metadata[k=5] assets[]"_s);

    ASSERT_TRUE(manager->saveExistingDocToExistingPath(package, path(u"Rescued.storvane"_s)).ok())
        << "Save As still has every edit";
    // a.png was lost with the deleted package, while the store, the metadata and the added asset
    // were still in the working copy. The removed text starts with a comma, so it matches only if
    // the added name sorts before a.png.
    EXPECT_EQ(describePackage(path(u"Rescued.storvane"_s)), edited.remove(u",a.png=a"_s));
}

TEST_F(PackageSaveTest, AReadOnlyPackageIsNotChanged)
{
    const QString package = makeOld(u"ReadOnly"_s);
    ASSERT_EQ(::chmod(QFile::encodeName(package).constData(), 0555), 0);
    auto manager = openAndEdit(package); // a read-only package opens
    // The mode is put back before the result is checked: a failing ASSERT returns at once, and a
    // folder left at 0555 would refuse the removal of its entries when the test files are cleared
    // away.
    const auto saved = manager->save();
    ::chmod(QFile::encodeName(package).constData(), 0755);
    ASSERT_FALSE(saved.ok());
    EXPECT_TRUE(saved.error().message().contains(u"read-only"_s)) << saved.error();
    EXPECT_EQ(describePackage(package), oldDescription());
    EXPECT_TRUE(leftoversBeside(package).isEmpty());
}

TEST_F(PackageSaveTest, APackageKeepsItsPermissions)
{
    const QString package = makeOld(u"Private"_s);
    // A save puts a newly built folder in the place of the old one, so the mode has to be carried
    // over. The check is that neither the group nor others gained read access.
    ASSERT_EQ(::chmod(QFile::encodeName(package).constData(), 0700), 0);
    auto manager = openAndEdit(package);
    ASSERT_TRUE(manager->save().ok());
    EXPECT_EQ(QFileInfo(package).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(PackageSaveTest, WithoutExchangeTheSaveRenamesTwice)
{
    // Without an exchange the save first renames the package to the old state path and then
    // renames the staging folder into its place.
    files->setExchangeUnsupported(true);
    const QString package = makeOld(u"Fallback"_s);
    QString edited;
    auto manager = openAndEdit(package, &edited);
    ASSERT_TRUE(manager->save().ok());
    EXPECT_EQ(describePackage(package), edited);
    EXPECT_TRUE(leftoversBeside(package).isEmpty());
    // The content on disk is the same with or without an exchange, so only the log proves that the
    // fallback was taken.
    EXPECT_TRUE(files->log().join(u'\n').contains(u"rename "_s + package + u" → "_s + PackageSaver::oldStateUrl(package)));
}

TEST_F(PackageSaveTest, ASaveCutBetweenTheTwoRenamesIsFinishedAtTheNextOpen)
{
    const QString package = makeOld(u"Cut"_s);
    QString edited;
    {
        auto manager = openAndEdit(package, &edited);
        files->setExchangeUnsupported(true);
        // The process "dies" right after the old state was renamed away.
        files->setStepHook([&](int, const QString &description) {
            // The first rename starts from the package path, does not match and goes through. The
            // second starts from the staging folder and throws before it is done, so nothing
            // stands at the package path at that moment.
            if (description.startsWith(u"rename "_s + PackageSaver::stagingUrl(package)))
                throw std::runtime_error("cut");
        });
        EXPECT_THROW((void)manager->save(), std::runtime_error);
        // Cleared before the reopening, which has the same staging folder to put in place and must
        // not be cut off as well.
        files->setStepHook(nullptr);
        files->setExchangeUnsupported(false);
        EXPECT_FALSE(QFileInfo::exists(package));
        ASSERT_TRUE(manager->close().ok());
    }
    auto reopened = openPackage(package);
    EXPECT_EQ(describePackage(package), edited) << "the new state was complete, so it is put in place";
    EXPECT_TRUE(leftoversBeside(package).isEmpty());
}

TEST_F(PackageSaveTest, LeftoversOfAnEarlierSaveAreRemovedAtOpen)
{
    const QString package = makeOld(u"Leftovers"_s);
    // Here the package itself is in place, so both folders beside it are discarded. After the cut
    // save above the package was missing, and there the staging folder became the package.
    QDir().mkpath(PackageSaver::stagingUrl(package) + u"/assets"_s);
    writeBytes(PackageSaver::stagingUrl(package) + u"/database"_s, "half");
    QDir().mkpath(PackageSaver::oldStateUrl(package));
    auto manager = openPackage(package);
    EXPECT_EQ(describePackage(package), oldDescription());
    EXPECT_TRUE(leftoversBeside(package).isEmpty());
}

TEST_F(PackageSaveTest, AFailedSaveSaysWhichPartFailedAndLeavesNothingBehind)
{
    // Pairs the text given to failMatching with the error that the save has to answer. A failure
    // of the exchange itself shares its error with a failed copy of the database.
    const struct
    {
        QString step;
        PackageManagerError error;
    } cases[] = {
        {u"write "_s + u".partial"_s, PackageManagerError::saveWorkingDatabaseFailed},
        {u"/database"_s, PackageManagerError::copyWorkingDatabaseToPackageFailed},
        {u"/assets/"_s, PackageManagerError::moveAssetsToPackageFailed},
        {u"/metadata"_s, PackageManagerError::writeMetadataToPackageFailed},
        {u"exchange"_s, PackageManagerError::copyWorkingDatabaseToPackageFailed},
    };
    int index = 0;
    for (const auto &[step, error] : cases) {
        SCOPED_TRACE(step.toStdString());
        // Each round takes a package of its own, Failing0 to Failing4, because it ends with a
        // successful save that changes the package.
        const QString package = makeOld(u"Failing%1"_s.arg(index++));
        auto manager = openAndEdit(package);
        // The first key, "write .partial", only labels the trace; the text to match is cut down to
        // ".partial". The other keys are matched as they stand.
        files->failMatching(step == u"write .partial"_s ? u".partial"_s : step, ENOSPC);
        const auto saved = manager->save();
        // Ends the faults, so that the second save of the round can succeed.
        files->failMatching(QString(), 0);
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error().packageManagerError(), error) << saved.error();
        EXPECT_TRUE(saved.error().message().contains(u"could not be saved"_s)) << saved.error();
        EXPECT_EQ(describePackage(package), oldDescription());
        EXPECT_TRUE(leftoversBeside(package).isEmpty());
        ASSERT_TRUE(manager->save().ok()) << "the edits are still there to be saved";
        EXPECT_NE(describePackage(package), oldDescription());
    }
}

TEST_F(PackageSaveTest, AFailedContextSaveChangesNothingOnDisk)
{
    const QString package = makeOld(u"Refused"_s);
    auto manager = openAndEdit(package);
    store(manager).failNextSave();
    // Reset after the edits, so the count covers the save alone. Zero steps means that the context
    // is saved before the first file operation, and a refusal there leaves nothing to clean up.
    files->reset();
    const auto saved = manager->save();
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().packageManagerError(), PackageManagerError::saveWorkingDatabaseFailed);
    EXPECT_EQ(files->steps(), 0) << files->log().join(u'\n').toStdString();
}

} // namespace
