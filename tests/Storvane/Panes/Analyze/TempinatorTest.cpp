/*
 * Checks how Tempinator hands out paths in the temporary folder, records them under an owner's
 * address and deletes the files later. Most tests use the address of a local int as owner and
 * write the files themselves, since asking for a path creates none. The records are shared by the
 * whole process, so the tests forget their owners before they end. The last test runs the same
 * cycle through a report panel, which is its own owner.
 */
#include "AnalyzeTestSupport.h"

#include "Panes/Analyze/CommonClasses/Tempinator.h"

#include "support/QtTestRegistry.h"
#include "StorvaneCore/support/TestDocument.h"

#include "Model/Charakter.h"
#include "ObjectStore/ObjectContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace AnalyzeTestSupport;

namespace {

// Opening for writing creates the file, and the answer is true only if all six bytes of "report"
// were accepted. The file is closed on return, so the caller may check or delete it at once.
bool writeTempinatorFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("report") == 6;
}

} // namespace

class TempinatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void generatedNamesAreUpperCaseUuidsInTheTemporaryFolder()
    {
        int owner = 0;
        const QString first = Tempinator::urlForNewResource(&owner);
        const QString second = Tempinator::urlForNewResource(&owner);
        QVERIFY(first != second);
        // Upper-case hexadecimal digits in groups of 8, 4, 4, 4 and 12, without braces or a file
        // extension.
        static const QRegularExpression uuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
        for (const QString &path : {first, second}) {
            const QFileInfo info(path);
            QCOMPARE(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
            QVERIFY2(uuid.match(info.fileName()).hasMatch(), qPrintable(info.fileName()));
            QVERIFY(!info.exists()); // a name only: nothing is written
        }
        // Paths are recorded in the order they were asked for.
        QCOMPARE(Tempinator::recorded(&owner), (QStringList{first, second}));
        // The record is keyed by address and would outlive this local; a later test's local could
        // land on the same address and inherit it.
        Tempinator::forget(&owner);
    }

    void cleanDeletesTheOwnersFilesOnly()
    {
        int owner = 0;
        int other = 0;
        const QString first = Tempinator::urlForNewResource(&owner);
        const QString second = Tempinator::urlForNewResource(&owner);
        const QString others = Tempinator::urlForNewResource(&other);
        for (const QString &path : {first, second, others})
            QVERIFY(writeTempinatorFile(path));
        Tempinator::clean(&owner);
        QVERIFY(!QFile::exists(first));
        QVERIFY(!QFile::exists(second));
        QVERIFY(QFile::exists(others));
        QVERIFY(Tempinator::recorded(&owner).isEmpty());
        QVERIFY(Tempinator::knows(&owner)); // known, with nothing recorded
        // Unlike clean, forget drops the owner too, after deleting its files.
        Tempinator::forget(&other);
        QVERIFY(!QFile::exists(others));
        QVERIFY(!Tempinator::knows(&other));
        Tempinator::forget(&owner);
    }

    void cleanOfUnknownOwnersAndMissingFilesIsQuiet()
    {
        int stranger = 0;
        Tempinator::clean(&stranger);
        // Cleaning must not create a record for an owner it has not met.
        QVERIFY(!Tempinator::knows(&stranger));
        int owner = 0;
        const QString neverWritten = Tempinator::urlForNewResource(&owner);
        const QString written = Tempinator::urlForNewResource(&owner);
        QVERIFY(writeTempinatorFile(written));
        // The missing file comes first in the record, so stopping at the first failed deletion
        // would leave the written one behind.
        Tempinator::clean(&owner); // the first is missing; the second still goes
        QVERIFY(!QFile::exists(written));
        QVERIFY(!QFile::exists(neverWritten));
        Tempinator::clean(&owner);
        QVERIFY(Tempinator::recorded(&owner).isEmpty());
        Tempinator::forget(&owner);
    }

    void aForcedNameIsUsedUnchangedAndSurvivesClean()
    {
        int owner = 0;
        // The process id keeps test runs going on at the same time from sharing this file.
        const QString forcedName = QStringLiteral("storvane-forced-report-%1").arg(QCoreApplication::applicationPid());
        const QString forced = Tempinator::urlForNewResource(&owner, forcedName);
        QCOMPARE(forced, QDir(QDir::tempPath()).filePath(forcedName));
        QVERIFY(writeTempinatorFile(forced));
        QVERIFY(Tempinator::knows(&owner));
        // A forced name makes the owner known but is not recorded, which is why clean leaves the
        // file alone and the test has to remove it by hand.
        QVERIFY(Tempinator::recorded(&owner).isEmpty());
        Tempinator::clean(&owner);
        QVERIFY(QFile::exists(forced));
        QFile::remove(forced);
        Tempinator::forget(&owner);
    }

    void cleanAllDeletesEveryRecordedFile()
    {
        int one = 0;
        int two = 0;
        const QString first = Tempinator::urlForNewResource(&one);
        const QString second = Tempinator::urlForNewResource(&two);
        QVERIFY(writeTempinatorFile(first));
        QVERIFY(writeTempinatorFile(second));
        // Goes over the owners of the whole process and forgets them as well, so no forget calls
        // are needed afterwards.
        Tempinator::cleanAll();
        QVERIFY(!QFile::exists(first));
        QVERIFY(!QFile::exists(second));
        QVERIFY(!Tempinator::knows(&one));
        QVERIFY(!Tempinator::knows(&two));
    }

    // Each shown report deletes the one before; the last goes with its panel.
    void aPanelKeepsOneReportFileAndTakesItAlong()
    {
        TestDocument document;
        auto *element = document.context().insert<Charakter>();
        auto renderer = std::make_unique<FakeReportRenderer>();
        // Taken before the renderer is moved into the panel. The object itself stays where it is,
        // so the reference holds until the panel is destroyed and must not be used after that.
        FakeReportRenderer &fake = *renderer;
        auto panel = std::make_unique<TestReportPanel>(std::move(renderer));
        panel->resize(600, 500);
        const void *owner = panel.get();
        // The panel's address as a number: once the panel is gone only the key is looked at.
        const volatile quintptr ownerKey = quintptr(owner);
        QStringList files;
        for (int build = 0; build < 2; ++build) {
            panel->generateReport({}, {element}, FilterObject(), false, true);
            // Lets the queued build reach the renderer; only then is there a job for finish to
            // complete with a one-page PDF.
            document.queue().advance(2);
            QVERIFY(fake.finish(pdfOfPages(1)));
            // Still one in the second round: the first report's path has left the record by the
            // time the new one is in it.
            QCOMPARE(Tempinator::recorded(owner).size(), 1);
            files << Tempinator::recorded(owner).first();
            QVERIFY(QFile::exists(files.last()));
        }
        QVERIFY(files[0] != files[1]);
        QVERIFY(!QFile::exists(files[0]));
        // The second file was seen to exist just before, so its absence now is the work of the
        // panel's destruction.
        panel.reset();
        QVERIFY(!QFile::exists(files[1]));
        QVERIFY(!Tempinator::knows(reinterpret_cast<Tempinator::Owner>(ownerKey)));
    }
};

STORVANE_QTEST(TempinatorTest)

#include "TempinatorTest.moc"
