/*
 * Breaks a package or its file operations in one chosen way, opens or saves the document, and
 * checks the alert that comes up. Each case of the table builds a package with real file
 * operations, then puts a faulty set into the package environment, so only the tested step meets
 * the fault. Open cases go through the controller and its chooser window, save cases through the
 * document itself. The alert's text is then held against the case's expected words, and the log
 * against the technical cause. A last test covers a save that succeeds but ends in a warning.
 */
#include "DocumentControllerTestSupport.h"
#include "DocumentTestSupport.h"

#include "../../Kit/ScreenGrab.h"

#include "support/QtTestRegistry.h"
#include "PackageTestSupport.h"

#include "Shell/Document/Document.h"
#include "Shell/Document/DocumentController.h"

#include "Package/FileOperations.h"
#include "Package/PackageEnvironment.h"
#include "Package/PackageLocations.h"
#include "Package/PackageLock.h"
#include "Package/PackageManager.h"
#include "Package/PackageSaver.h"
#include "Services/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// What a writer reads when a document fails to open or save: each failure the file operations or the
// store can cause is made on purpose, and the alert names the document, says what to do, and keeps
// paths and the store's own words for the log.

namespace {

// The lines that the log gained since the watch began.
class FailureAlertLogWatch
{
public:
    // The start is the length of the log's decoded text, so a log file that does not exist yet
    // counts as empty and all that is written later is new.
    FailureAlertLogWatch() : m_start(currentText().size()) {}
    QString newText() const { return currentText().mid(m_start); }

private:
    // Asks the logger for its path and reads the whole file on each call, so lines written after
    // the watch began are seen.
    static QString currentText()
    {
        QFile file(Logx::logger().currentPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Counted in QChars of the decoded text, as mid() counts, not in bytes of the file.
    qsizetype m_start;
};

// A failed check here returns from this helper only; the caller goes on, with the failure
// recorded. The file is flushed and closed when it goes out of scope.
void writeFailureAlertBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(bytes);
}

// Overwrites bytes in the middle of a store, past its header, as a disk error or a careless tool would.
void garbleFailureAlertStore(const QString &path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadWrite), qPrintable(path));
    QByteArray bytes = file.readAll();
    // The patch covers bytes 100 to 499, so the store must reach past them; a shorter one would be
    // changed in length and not just in content.
    QVERIFY(bytes.size() > 600);
    bytes.replace(100, 400, QByteArray(400, '\xff'));
    // Reading left the position at the end; without the seek the garbled bytes would be appended
    // and the good ones would stay.
    file.seek(0);
    file.write(bytes);
}

// Gives the store's first table a definition SQLite cannot parse, as a damaged or foreign file may.
void breakFailureAlertSchema(const QString &path)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char *message = nullptr;
    const int result = sqlite3_exec(db,
                                    "PRAGMA writable_schema = ON;"
                                    "UPDATE sqlite_master SET sql = 'CREATE TABLE Location(- x)' "
                                    "WHERE rowid = (SELECT min(rowid) FROM sqlite_master WHERE type = 'table');"
                                    "PRAGMA writable_schema = OFF;",
                                    nullptr, nullptr, &message);
    // The message is null on success. It is copied before it is freed, and the result is checked
    // only after the connection is closed, because a failed check returns at once.
    const QString error = QString::fromUtf8(message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
    QVERIFY2(result == SQLITE_OK, qPrintable(error));
}

// What each case needs: the package, the documents' world and the file operations that fail.
struct FailureAlertScene
{
    DocumentWorld &documents;
    // The same object that the package environment holds, so a fault set here reaches the
    // document's own file operations.
    PackageTestSupport::FaultyFileOperations &files;
    QString package;
    Document *document = nullptr; // the open document, for a save
};

// The step also decides when the fault is made: before the package is opened for open, after the
// document is open and edited for save and saveAs.
enum class FailureAlertStep { open, save, saveAs };

struct FailureAlertCase
{
    const char *name;
    FailureAlertStep step;
    // Runs in the middle of the test with the scene filled so far: the document is set for the
    // save cases and null for the open ones.
    std::function<void(FailureAlertScene &)> prepare;
    // Looked for in curly quotes. For a save to a new place it is the new name, Copy.storvane, not
    // the name of the document that is open.
    QString documentName;
    QString action;    // the words that say what to do
    // Left empty, the log is not checked for that case.
    QString logged;    // a part of the technical cause that the log keeps
    const char *screen = nullptr; // the picture of the alert, for a person to look at
};

// Words of the store and of the system that a writer cannot act on.
const QStringList failureAlertTechnicalWords = {
    u"SQLite"_s, u"sqlite"_s,     u"database"_s, u"disk image"_s, u"malformed"_s,   u"schema"_s,
    u"syntax"_s, u"Injected"_s,   u"failed:"_s,  u"errno"_s,      u"Is a directory"_s, u"Invalid argument"_s,
    u"journal"_s, u"working"_s,
};

} // namespace

class DocumentFailureAlertsTest : public QObject
{
    Q_OBJECT

private:
    static QList<FailureAlertCase> cases()
    {
        using Step = FailureAlertStep;
        return {
            {"no room on the disk for the save", Step::save,
             [](FailureAlertScene &scene) {
                 // The fault hits the making of the staging folder. The expected log text is
                 // derived from the same ENOSPC, so it follows the system's own wording.
                 scene.files.failMatching(u"mkdir "_s + PackageSaver::stagingUrl(scene.package), ENOSPC);
             },
             u"Doc.storvane"_s, u"free some space on the disk"_s, systemErrorText(ENOSPC), "DocumentSaveDiskFull"},
            {"a store that cannot be written on a full disk", Step::save,
             [](FailureAlertScene &scene) {
                 // A folder where the store's rollback journal goes: the store's own save fails, and the
                 // disk has almost no room left.
                 QVERIFY(QDir().mkpath(scene.document->packageManager().workingDatabaseUrl() + u"-journal"_s));
                 // No operation reports ENOSPC in this case; the advice to free space has to come
                 // from the 4096 bytes said to be left.
                 scene.files.setAvailableBytes(4096);
             },
             u"Doc.storvane"_s, u"free some space on the disk"_s, u"The document could not be saved"_s},
            {"a read-only folder", Step::save,
             [](FailureAlertScene &scene) {
                 // The same step fails as in the full-disk case and only the error differs, so the
                 // two cases together show that the advice follows the error: another place
                 // instead of more space.
                 scene.files.failMatching(u"mkdir "_s + PackageSaver::stagingUrl(scene.package), EROFS);
             },
             u"Doc.storvane"_s, u"Use Save As"_s, systemErrorText(EROFS)},
            {"a picture that cannot be copied into the saved document", Step::save,
             [](FailureAlertScene &scene) { scene.files.failMatching(u"/assets/"_s, EIO); },
             u"Doc.storvane"_s, u"try again"_s, systemErrorText(EIO)},
            {"a folder where the new place's lock file goes", Step::saveAs,
             [](FailureAlertScene &scene) {
                 // This has to be the path that the test later gives as the next save location, or
                 // the folder would stand in nobody's way.
                 QVERIFY(QDir().mkpath(PackageLock::lockUrl(scene.documents.path(u"Copy.storvane"_s))));
             },
             u"Copy.storvane"_s, u"Remove the hidden folder “.Copy.storvane.lock”"_s, u".Copy.storvane.lock"_s},
            {"a garbled store", Step::open,
             [](FailureAlertScene &scene) { garbleFailureAlertStore(PackageLocations::databaseUrl(scene.package)); },
             u"Doc.storvane"_s, u"is damaged"_s, u"Doc.storvane” failed"_s, "DocumentOpenDamaged"},
            {"a malformed schema", Step::open,
             [](FailureAlertScene &scene) { breakFailureAlertSchema(PackageLocations::databaseUrl(scene.package)); },
             u"Doc.storvane"_s, u"is damaged"_s, u"Doc.storvane” failed"_s},
            {"no database", Step::open,
             [](FailureAlertScene &scene) { QVERIFY(QFile::remove(PackageLocations::databaseUrl(scene.package))); },
             u"Doc.storvane"_s, u"is damaged"_s, u"it has no database"_s},
            {"metadata that is a folder", Step::open,
             [](FailureAlertScene &scene) {
                 const QString metadata = PackageLocations::metadataUrl(scene.package);
                 // The file has to go first, since mkpath cannot make a folder where a file of
                 // that name exists.
                 QVERIFY(QFile::remove(metadata));
                 QVERIFY(QDir().mkpath(metadata));
             },
             u"Doc.storvane"_s, u"is damaged"_s, u"its metadata is not an ordinary file"_s},
            {"a folder where the lock file goes", Step::open,
             [](FailureAlertScene &scene) { QVERIFY(QDir().mkpath(PackageLock::lockUrl(scene.package))); },
             u"Doc.storvane"_s, u"Remove the hidden folder “.Doc.storvane.lock”"_s, u".Doc.storvane.lock"_s,
             "DocumentOpenLockFolder"},
            {"a pipe where the lock file goes", Step::open,
             [](FailureAlertScene &scene) {
                 // The alert must say “item” here and “folder” in the case above, so the kind of
                 // obstacle has to be told apart. A plain blocking open of a pipe for reading
                 // waits for a writer, which would show as a hang and not as a failure.
                 QCOMPARE(::mkfifo(QFile::encodeName(PackageLock::lockUrl(scene.package)).constData(), 0600), 0);
             },
             u"Doc.storvane"_s, u"Remove the hidden item “.Doc.storvane.lock”"_s, u".Doc.storvane.lock"_s},
            {"open in another program", Step::open,
             [](FailureAlertScene &scene) {
                 // The lock of another process: a second lock of this one conflicts as well, and the text
                 // names the holder.
                 auto locked = FileOperations::system()->lockFile(PackageLock::lockUrl(scene.package));
                 // Success alone is not enough: the result can be ok and still carry no lock.
                 QVERIFY(locked.ok() && locked.value());
                 // The three lines come back in the expected alert: process 4242, Storvane and
                 // “writers-desk”.
                 QVERIFY(FileOperations::system()
                             ->writeLockedFile(*locked.value(), "4242\nStorvane\nwriters-desk\n")
                             .ok());
                 // A local lock would be destroyed when this function returns, before the
                 // controller tries to open the package.
                 heldFailureAlertLock() = std::move(locked.value());
             },
             u"Doc.storvane"_s, u"is open in Storvane (process 4242 on “writers-desk”). Close it there first."_s,
             QString()},
        };
    }

    // Handed out by reference so that the case can fill it and the test can empty it. It is null
    // in the other cases, where the reset does nothing.
    static std::unique_ptr<LockedFile> &heldFailureAlertLock()
    {
        static std::unique_ptr<LockedFile> lock;
        return lock;
    }

    // A saved screenplay with one picture in its package.
    static QString makeFailureAlertPackage(DocumentWorld &documents)
    {
        const QString package = documents.path(u"Doc.storvane"_s);
        Document *document = documents.newDocument();
        documents.edit(*document);
        const auto saved = document->saveTo(Document::SaveKind::saveAs, package);
        // QVERIFY returns without a value and so cannot be used in a function that returns a
        // string; a failure here ends the program.
        if (!saved.ok())
            qFatal("The document was not saved: %s", qPrintable(saved.error().message()));
        document->close();
        documents.settle();
        QDir().mkpath(PackageLocations::packageAssetsUrl(package));
        // Written straight into the package after the save. The content is no real picture; the
        // file is there so that a later save has an asset to copy.
        writeFailureAlertBytes(PackageLocations::packageAssetsUrl(package) + u"/picture.png"_s, "picture");
        return package;
    }

private Q_SLOTS:
    // The cases share one test function, so the first failed check in its body ends the run and
    // later cases are not tried. The case name is therefore put into the messages.
    void everyFailureNamesTheDocumentAndWhatToDo()
    {
        for (const FailureAlertCase &row : cases()) {
            const QByteArray trace = QByteArray("case: ") + row.name;
            DocumentWorld documents;
            ControllerWorld world;
            const QString package = makeFailureAlertPackage(documents);
            auto files = std::make_shared<PackageTestSupport::FaultyFileOperations>();
            // Copies the current environment and replaces only its file operations. This comes
            // after the package is made, so that its first save cannot meet a fault.
            PackageEnvironment environment = PackageEnvironment::current();
            environment.fileOperations = files;
            PackageEnvironment::setCurrent(environment);
            FailureAlertScene scene{documents, *files, package};

            QMessageBox *notice = nullptr;
            // Begun anew for each case, so a line logged by an earlier one cannot satisfy this
            // one's check.
            const FailureAlertLogWatch log;
            if (row.step == FailureAlertStep::open) {
                row.prepare(scene);
                // The chooser window is where the alert of a failed open is looked for, so it is
                // shown before the package is opened.
                world.controller->showChooser(true);
                const auto opened = world.controller->openDocument(package);
                QVERIFY2(!opened.ok(), trace.constData());
                // Hidden boxes are passed over, as a window may keep children that are no longer
                // shown.
                for (QMessageBox *box : world.controller->chooserWindow()->findChildren<QMessageBox *>())
                    if (box->isVisible())
                        notice = box;
            } else {
                // The document is read and edited while the package is still whole. The journal
                // case also needs it in the scene, because it asks the document for its working
                // database.
                scene.document = documents.readDocument(package);
                documents.edit(*scene.document);
                row.prepare(scene);
                if (row.step == FailureAlertStep::saveAs)
                    documents.nextSaveLocation = documents.path(u"Copy.storvane"_s);
                // Starts as true, so a completion that never runs fails the check just as a
                // successful save does.
                bool saved = true;
                if (row.step == FailureAlertStep::save)
                    scene.document->saveDocument([&](bool ok) { saved = ok; });
                else
                    scene.document->saveDocumentAs([&](bool ok) { saved = ok; });
                QVERIFY2(!saved, trace.constData());
                notice = DocumentWorld::shownMessageBox(*scene.document);
            }
            // Faults and lock are taken away before the alert is checked, because a failed check
            // leaves the function at once and the lock is held in a static.
            files->failMatching(QString(), 0);
            files->setAvailableBytes(std::nullopt);
            heldFailureAlertLock().reset();
            QVERIFY2(notice, trace.constData());

            // The name and the advice may stand in either part of the alert, so both parts are
            // searched as one text.
            const QString text = notice->text() + u' ' + notice->informativeText();
            const QByteArray shown = trace + "\n  alert: " + text.toUtf8();
            QVERIFY2(text.contains(u"“"_s + row.documentName + u"”"_s), shown.constData());
            QVERIFY2(text.contains(row.action), shown.constData());
            // Stricter than a search for the package's path: a single slash anywhere in the alert
            // fails the case.
            QVERIFY2(!text.contains(u'/'), (shown + "\n  (names a path)").constData());
            for (const QString &word : failureAlertTechnicalWords)
                QVERIFY2(!text.contains(word), (shown + "\n  (speaks of " + word.toUtf8() + ")").constData());
            if (!row.logged.isEmpty())
                QVERIFY2(log.newText().contains(row.logged),
                         (shown + "\n  the log lacks: " + row.logged.toUtf8()).constData());
            if (row.screen)
                QVERIFY(saveScreen(*notice, QString::fromLatin1(row.screen)).endsWith(u".png"_s));
            notice->close();

            if (scene.document) {
                // Removes the folders that two of the save cases plant. In the others there is
                // nothing to remove, and rmdir then just returns false.
                QDir().rmdir(scene.document->packageManager().workingDatabaseUrl() + u"-journal"_s);
                QDir().rmdir(PackageLock::lockUrl(documents.path(u"Copy.storvane"_s)));
            }
        }
    }

    // The file system turns read-only right after the commit's exchange: the folder sync fails and the
    // exchange cannot be taken back. The package holds the new content, so the save is done, and the
    // writer learns that the disk did not confirm it.
    void aSaveTheDiskDidNotConfirmIsDoneWithAWarning()
    {
        DocumentWorld documents;
        const QString package = makeFailureAlertPackage(documents);
        auto files = std::make_shared<PackageTestSupport::FaultyFileOperations>();
        PackageEnvironment environment = PackageEnvironment::current();
        environment.fileOperations = files;
        PackageEnvironment::setCurrent(environment);
        Document *document = documents.readDocument(package);
        documents.edit(*document);
        // The hook takes a plain pointer because the file operations hold the hook; a shared
        // pointer would keep them alive through themselves.
        files->setStepHook([raw = files.get(), armed = true](int step, const QString &description) mutable {
            if (armed && description.startsWith(u"exchange "_s)) {
                // The exchange itself goes through and what follows fails: if it is step 12,
                // failures begin at 13. Disarming matters because taking the exchange back may be
                // another exchange, which would push the start of the failures further on.
                raw->failFromStep(step + 1, EROFS);
                armed = false;
            }
        });
        // Starts as false, the reverse of the test above, since here the completion must run and
        // report success.
        bool saved = false;
        document->saveDocument([&](bool ok) { saved = ok; });
        files->setStepHook({});
        files->failFromStep(0, 0);
        // Shows that the fault was really met; a save that went through untouched would prove
        // nothing about the warning.
        QVERIFY(files->failures() > 0);
        // Puts the alert and the list of file steps into the failure message, which the bare check
        // below would not give.
        if (!saved && DocumentWorld::shownMessageBox(*document))
            QFAIL(qPrintable(DocumentWorld::shownMessageBox(*document)->text() + files->log().join(u'\n')));
        QVERIFY(saved);
        // The warning must not leave the document marked as edited, since the package already
        // holds the new content.
        QVERIFY(!document->isDocumentEdited());
        QMessageBox *notice = DocumentWorld::shownMessageBox(*document);
        QVERIFY(notice);
        QVERIFY2(notice->text().contains(u"“Doc.storvane” was saved"_s) && notice->text().contains(u"did not confirm"_s),
                 qPrintable(notice->text()));
        QVERIFY(saveScreen(*notice, u"DocumentSaveUnconfirmed"_s).endsWith(u".png"_s));
        notice->close();
    }
};

// The class is declared in a source file with Q_OBJECT, so its moc output has to be included here,
// after the class.
STORVANE_QTEST(DocumentFailureAlertsTest)

#include "DocumentFailureAlertsTest.moc"
