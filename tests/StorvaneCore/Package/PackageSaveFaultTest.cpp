#include "PackageFixture.h"

#include "Package/PackageAssets.h"
#include "Package/PackageLocations.h"
#include "Package/PackageMetadata.h"
#include "Package/PackageSaver.h"

using namespace Qt::StringLiterals;
using PackageTestSupport::describePackage;

// Every save case is run once without faults to count its steps, then once per step with that step
// failing. Afterwards the package opens with all of its old or all of its new content, nothing of the
// attempt is left beside it, and the working copy still has every edit: saving again without a fault
// gives the new content.
namespace {

const QString absentMark = u"<absent>"_s;

struct Scenario
{
    std::shared_ptr<PackageManager> manager;
    QString checked;     // the package that the save writes
    QString oldContent;  // its content before, or `absentMark`
    QString newContent;  // its content after a successful save
    QString original;    // a package that must keep its content whatever happens (may be empty)
    QString originalContent;
};

class SaveFaultTest;

struct SaveCase
{
    const char *name;
    bool exchangeUnsupported;
    std::function<Scenario(SaveFaultTest &test, const QString &folder)> prepare;
    std::function<PackageStatus(PackageManager &manager, const Scenario &scenario)> save;
};

class SaveFaultTest : public PackageFixture, public ::testing::WithParamInterface<SaveCase>
{
public:
    // A package [A] k=1 a.png, opened and edited to [A,B,asset:<new>] k=2 with a new asset.
    Scenario openEdited(const QString &package, bool newDocument = false)
    {
        Scenario scenario;
        if (newDocument) {
            scenario.manager = PackageManager::instanceForNewPackage(&undoManager, dispatcher);
            EXPECT_TRUE(scenario.manager->open(u"Screenplay"_s).ok());
        } else {
            makePackageAt(package, {u"A"_s}, 1, {{u"a.png"_s, "a"}});
            scenario.manager = openPackage(package);
        }
        PackageManager &manager = *scenario.manager;
        const QString source = path(u"source.txt"_s);
        writeBytes(source, "x");
        const QString added = manager.assets().addFile(source).value();
        auto &objects = PackageTestSupport::textStore(manager.database());
        objects.append(u"B"_s);
        objects.append(u"asset:"_s + added);
        manager.metadata()->set(qint64(2), u"k"_s);
        QStringList assets = {added + u"=x"_s};
        if (!newDocument)
            assets << u"a.png=a"_s;
        assets.sort();
        scenario.newContent = u"store[%1] metadata[k=2] assets[%2]"_s.arg(objects.objects().join(u','), assets.join(u','));
        scenario.checked = package;
        scenario.oldContent = newDocument ? absentMark : u"store[A] metadata[k=1] assets[a.png=a]"_s;
        return scenario;
    }

    // The content of a package as a fresh program opening it sees it.
    QString contentAfterReopening(const QString &package)
    {
        // The lock beside the package lets an open finish a save cut off while the package was renamed away.
        if (!QFileInfo::exists(package) && !QFileInfo::exists(PackageSaver::oldStateUrl(package)))
            return QFileInfo::exists(PackageSaver::stagingUrl(package)) ? u"<only a staging folder>"_s : absentMark;
        auto reopened = PackageManager::instanceFor(package, &undoManager, dispatcher);
        const auto opened = reopened->open(u"Screenplay"_s);
        QString content = opened.ok() ? describePackage(package) : u"<fails to open: %1>"_s.arg(opened.error().message());
        if (opened.ok()) {
            const QStringList stored = PackageTestSupport::textStore(reopened->database()).objects();
            if (!content.contains(u"store[%1]"_s.arg(stored.join(u','))))
                content += u" <opened store differs>"_s;
        }
        EXPECT_TRUE(reopened->close().ok());
        return content;
    }

    QString folderFor(const QString &run)
    {
        const QString folder = path(run);
        QDir().mkpath(folder);
        return folder;
    }
};

TEST_P(SaveFaultTest, EveryStepMayFail)
{
    const SaveCase &saveCase = GetParam();
    files->setExchangeUnsupported(saveCase.exchangeUnsupported);

    // A clean run counts the steps of the save.
    Scenario clean = saveCase.prepare(*this, folderFor(u"clean"_s));
    files->reset();
    const auto saved = saveCase.save(*clean.manager, clean);
    ASSERT_TRUE(saved.ok()) << saved.error();
    const int steps = files->steps();
    const QString cleanLog = files->log().join(u'\n');
    ASSERT_GT(steps, 5) << cleanLog.toStdString();
    EXPECT_EQ(describePackage(clean.checked), clean.newContent);
    ASSERT_TRUE(clean.manager->close().ok());

    int failedSaves = 0;
    for (int step = 1; step <= steps; ++step) {
        Scenario scenario = saveCase.prepare(*this, folderFor(u"run%1"_s.arg(step)));
        files->reset();
        files->failAtStep(step, step % 2 ? EIO : ENOSPC);
        const auto result = saveCase.save(*scenario.manager, scenario);
        const QString log = files->log().join(u'\n');
        files->failAtStep(0);
        SCOPED_TRACE(u"failing step %1 of %2:\n%3"_s.arg(step).arg(steps).arg(log).toStdString());

        if (!result.ok()) {
            ++failedSaves;
            EXPECT_FALSE(result.error().message().isEmpty());
            EXPECT_EQ(leftoversBeside(scenario.checked), QStringList()) << "a failed save leaves nothing behind";
            const QString content = QFileInfo::exists(scenario.checked) ? describePackage(scenario.checked) : absentMark;
            EXPECT_EQ(content, scenario.oldContent) << "a save that says it failed did not change the package";
            // The working copy still has every edit: a save without the fault writes them all.
            const auto retried = saveCase.save(*scenario.manager, scenario);
            EXPECT_TRUE(retried.ok()) << retried.error();
        }
        ASSERT_TRUE(scenario.manager->close().ok());
        const QString content = contentAfterReopening(scenario.checked);
        EXPECT_EQ(content, scenario.newContent) << (result.ok() ? "" : "after the retry");
        EXPECT_EQ(leftoversBeside(scenario.checked), QStringList()) << "an open cleans what a save left";
        if (!scenario.original.isEmpty()) {
            EXPECT_EQ(describePackage(scenario.original), scenario.originalContent);
        }
    }
    EXPECT_GT(failedSaves, steps / 2) << "most steps come before the commit";
}

// The content checks of a single failure, without a retry: old or new, never a mix.
TEST_P(SaveFaultTest, AFailureLeavesOldOrNewContent)
{
    const SaveCase &saveCase = GetParam();
    files->setExchangeUnsupported(saveCase.exchangeUnsupported);
    Scenario clean = saveCase.prepare(*this, folderFor(u"clean"_s));
    files->reset();
    ASSERT_TRUE(saveCase.save(*clean.manager, clean).ok());
    const int steps = files->steps();
    ASSERT_TRUE(clean.manager->close().ok());

    for (int step = 1; step <= steps; ++step) {
        Scenario scenario = saveCase.prepare(*this, folderFor(u"single%1"_s.arg(step)));
        files->reset();
        files->failAtStep(step, EIO);
        const auto result = saveCase.save(*scenario.manager, scenario);
        const QString log = files->log().join(u'\n');
        files->failAtStep(0);
        SCOPED_TRACE(u"failing step %1 of %2:\n%3"_s.arg(step).arg(steps).arg(log).toStdString());
        ASSERT_TRUE(scenario.manager->close().ok());
        const QString content = contentAfterReopening(scenario.checked);
        EXPECT_TRUE(content == scenario.oldContent || content == scenario.newContent) << content.toStdString();
        if (!result.ok()) {
            EXPECT_EQ(content, scenario.oldContent) << "a save that says it failed did not change the package";
        } else {
            EXPECT_EQ(content, scenario.newContent);
        }
        if (!scenario.original.isEmpty()) {
            EXPECT_EQ(describePackage(scenario.original), scenario.originalContent);
        }
    }
}

// The file system turns read-only at some step of the save and stays so: the save reports what is true.
// Failed, and the package has its old content; or done, with the new content, and a warning when the
// disk refused to confirm the commit that could no longer be taken back. Whatever the attempt left
// beside the package, the next open clears it.
TEST_P(SaveFaultTest, ADiskTurningReadOnlyIsReportedTruthfully)
{
    const SaveCase &saveCase = GetParam();
    files->setExchangeUnsupported(saveCase.exchangeUnsupported);
    Scenario clean = saveCase.prepare(*this, folderFor(u"clean"_s));
    files->reset();
    ASSERT_TRUE(saveCase.save(*clean.manager, clean).ok());
    const int steps = files->steps();
    ASSERT_TRUE(clean.manager->close().ok());

    int warned = 0;
    for (int step = 1; step <= steps; ++step) {
        Scenario scenario = saveCase.prepare(*this, folderFor(u"readOnly%1"_s.arg(step)));
        files->reset();
        files->failFromStep(step, EROFS);
        const auto result = saveCase.save(*scenario.manager, scenario);
        const QString log = files->log().join(u'\n');
        const bool hit = files->failures() > 0;
        files->failFromStep(0, 0);
        SCOPED_TRACE(u"read-only from step %1 of %2:\n%3"_s.arg(step).arg(steps).arg(log).toStdString());
        const std::optional<QString> warning = scenario.manager->takeSaveWarning();
        const QString content = QFileInfo::exists(scenario.checked) ? describePackage(scenario.checked) : absentMark;
        QString expected = result.ok() ? scenario.newContent : scenario.oldContent;
        // The fallback without an exchange, refused between its two renames: neither state is in place,
        // and the next open finishes the save as it does after a crash there.
        const bool cutBetweenRenames = !QFileInfo::exists(scenario.checked)
                                       && QFileInfo::exists(PackageSaver::oldStateUrl(scenario.checked))
                                       && QFileInfo::exists(PackageSaver::stagingUrl(scenario.checked));
        if (result.ok()) {
            EXPECT_EQ(content, scenario.newContent) << "a save that says it is done wrote the new content";
            if (!hit)
                EXPECT_FALSE(warning.has_value()) << "a warning only when the disk failed";
            if (warning) {
                ++warned;
                EXPECT_TRUE(warning->contains(u"did not confirm"_s)) << warning->toStdString();
            }
        } else if (cutBetweenRenames) {
            expected = scenario.newContent;
        } else {
            EXPECT_EQ(content, scenario.oldContent) << "a save that says it failed did not change the package";
        }
        if (!result.ok()) {
            EXPECT_NE(result.error().kind(), PackageError::Kind::unknown) << "the writer learns why";
        }
        ASSERT_TRUE(scenario.manager->close().ok());
        // A save under a new name that failed leaves its leftovers to the next start of the program.
        PackageManager::removeEverythingInsideTmp();
        EXPECT_EQ(contentAfterReopening(scenario.checked), expected);
        EXPECT_EQ(leftoversBeside(scenario.checked), QStringList()) << "an open or start cleans what a save left";
    }
    EXPECT_GT(warned, 0) << "some step fails after the commit that cannot be taken back";
}

const SaveCase saveCases[] = {
    {"save", false,
     [](SaveFaultTest &test, const QString &folder) { return test.openEdited(folder + u"/Doc.storvane"_s); },
     [](PackageManager &manager, const Scenario &) { return manager.save(); }},
    {"saveWithoutExchange", true,
     [](SaveFaultTest &test, const QString &folder) { return test.openEdited(folder + u"/Doc.storvane"_s); },
     [](PackageManager &manager, const Scenario &) { return manager.save(); }},
    {"saveExistingDocToOriginalPath", false,
     [](SaveFaultTest &test, const QString &folder) { return test.openEdited(folder + u"/Doc.storvane"_s); },
     [](PackageManager &manager, const Scenario &) { return manager.saveExistingDocToOriginalPath(); }},
    {"saveExistingDocToExistingPath", false,
     [](SaveFaultTest &test, const QString &folder) {
         Scenario scenario = test.openEdited(folder + u"/Doc.storvane"_s);
         scenario.original = scenario.checked;
         scenario.originalContent = scenario.oldContent;
         scenario.checked = folder + u"/Other.storvane"_s;
         test.makePackageAt(scenario.checked, {u"Z"_s}, 9, {{u"z.png"_s, "z"}});
         scenario.oldContent = u"store[Z] metadata[k=9] assets[z.png=z]"_s;
         return scenario;
     },
     [](PackageManager &manager, const Scenario &scenario) {
         return manager.saveExistingDocToExistingPath(scenario.original, scenario.checked);
     }},
    {"saveExampleDocToNewPath", false,
     [](SaveFaultTest &test, const QString &folder) {
         Scenario scenario = test.openEdited(folder + u"/Example.storvane"_s);
         scenario.original = scenario.checked;
         scenario.originalContent = scenario.oldContent;
         scenario.checked = folder + u"/Mine.storvane"_s;
         scenario.oldContent = absentMark;
         return scenario;
     },
     [](PackageManager &manager, const Scenario &scenario) {
         return manager.saveExampleDocToNewPath(scenario.checked);
     }},
    {"saveExampleDocToExistingPath", true,
     [](SaveFaultTest &test, const QString &folder) {
         Scenario scenario = test.openEdited(folder + u"/Example.storvane"_s);
         scenario.original = scenario.checked;
         scenario.originalContent = scenario.oldContent;
         scenario.checked = folder + u"/Mine.storvane"_s;
         test.makePackageAt(scenario.checked, {u"Z"_s}, 9);
         scenario.oldContent = u"store[Z] metadata[k=9] assets[]"_s;
         return scenario;
     },
     [](PackageManager &manager, const Scenario &scenario) {
         return manager.saveExampleDocToExistingPath(scenario.checked);
     }},
    {"saveNewDocToNewPath", false,
     [](SaveFaultTest &test, const QString &folder) {
         Scenario scenario = test.openEdited(folder + u"/New.storvane"_s, true);
         test.makePackageAt(scenario.checked, {u"Z"_s}, 9);
         scenario.oldContent = u"store[Z] metadata[k=9] assets[]"_s;
         return scenario;
     },
     [](PackageManager &manager, const Scenario &scenario) {
         return manager.saveNewDocToNewPath(scenario.checked);
     }},
    {"saveMovedDocToMovedPath", false,
     [](SaveFaultTest &test, const QString &folder) {
         Scenario scenario = test.openEdited(folder + u"/Before.storvane"_s);
         scenario.checked = folder + u"/After.storvane"_s;
         QDir().rename(folder + u"/Before.storvane"_s, scenario.checked);
         return scenario;
     },
     [](PackageManager &manager, const Scenario &scenario) {
         return manager.saveMovedDocToMovedPath(scenario.checked);
     }},
};

INSTANTIATE_TEST_SUITE_P(SaveCases, SaveFaultTest, ::testing::ValuesIn(saveCases),
                         [](const ::testing::TestParamInfo<SaveCase> &info) { return std::string(info.param.name); });

} // namespace
