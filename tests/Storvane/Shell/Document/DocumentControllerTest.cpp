/*
 * Drives the document controller through launch, the start window, open panels, imports, menus and
 * quitting, and checks what the user would see. Each test builds its own DocumentWorld, and a
 * ControllerWorld where it needs a controller, then calls the controller as the application would
 * and settles the queued work before looking at the open documents, the visible windows and the
 * services' log. Time comes from a main queue that the tests advance by hand. For long imports a
 * ticking clock replaces it, and helper objects fed by posted events watch the progress dialog
 * while the import holds the main thread. In tests with both worlds DocumentWorld is declared
 * first, so the controller goes before the queue and documents it works on.
 */
#include "DocumentControllerTestSupport.h"
#include "DocumentTestSupport.h"

#include "Shell/Document/Document.h"
#include "Shell/Document/DocumentController.h"
#include "Shell/Document/ImportProgressDialog.h"
#include "Shell/Document/PreferencesController.h"
#include "Kit/Window/SVWindow.h"
#include "Shell/Document/StartWindow.h"

#include "support/QtTestRegistry.h"

#include "StorvaneCore/support/TreeNotation.h"

#include "Editor/Dispatcher.h"
#include "Editor/EditorController.h"
#include "Model/Root.h"
#include "Package/PackageManager.h"
#include "Package/WorkingCopy.h"
#include "Services/Bundle.h"
#include "Templates/ShippedTemplates.h"

#include "Foundation/MainQueue.h"
#include "Foundation/UserDefaults.h"
#include "ObjectStore/FetchRequest.h"
#include "ObjectStore/ObjectContext.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The heading's word KITCHEN is what the import tests look for in the resulting tree, so it must
// stay in step with those checks.
const QByteArray fdxScript = R"(<?xml version="1.0" encoding="UTF-8"?>
<FinalDraft DocumentType="Script" Template="No" Version="1"><Content>
<Paragraph Type="Scene Heading"><Text>INT. KITCHEN - DAY</Text></Paragraph>
<Paragraph Type="Action"><Text>Anna waits.</Text></Paragraph>
</Content></FinalDraft>)";

// Blank lines part the elements: a scene heading, an action, then a character cue with its
// dialogue directly under it. Removing the blank line before ANNA would turn the cue into part of
// the action.
const QByteArray fountainScript = "INT. KITCHEN - DAY\n\nAnna waits.\n\nANNA\nHello.\n";

// Creates the missing parent folders too, which lets a test write a file inside a package folder
// that does not exist yet, such as Damaged.storvane/database. A failed open is recorded against
// the running test, but the check returns from this helper alone.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The labels of the grid's committed tiles, in order.
QStringList labels(const ChooserPageContainer &grid)
{
    // Reads the store last given to the grid rather than its page widgets, so the result keeps the
    // store's order and any duplicates. An empty store gives an empty list.
    QStringList result;
    for (const auto &entry : grid.lastStore())
        result << entry.label;
    return result;
}

// A saved package at `path`, closed again.
void makePackage(DocumentWorld &world, const QString &path)
{
    // The callers here run this before they build their ControllerWorld, so the package is on disk
    // and its document closed by the time a controller exists. The error is asked for just when
    // the save failed, because a successful result has none to give.
    Document *document = world.newDocument();
    const auto saved = document->saveTo(Document::SaveKind::saveAs, path);
    QVERIFY2(saved.ok(), qPrintable(saved.ok() ? QString() : saved.error().message()));
    document->close();
    world.settle();
}

// Searches the window's children at any depth, so a box counts only if it is parented to this
// window. Boxes that were closed but not yet deleted are passed over by the visibility check. Null
// means no notice is showing, so callers verify the pointer before they read its text.
QMessageBox *shownNotice(QWidget *window)
{
    const auto boxes = window->findChildren<QMessageBox *>();
    for (QMessageBox *box : boxes)
        if (box->isVisible())
            return box;
    return nullptr;
}

// The document's item tree, to see what an import brought in.
QString tree(Document &document)
{
    // The tests match fragments of this text. A heading such as "ROOM 2999 - DAY" is looked for as
    // ROOM_2999_-_DAY, with underscores for its spaces.
    return TreeNotation::describeChildren(document.mainEditorController()->rootItem());
}

// Changes the process-wide default locale for one scope. The old default is copied in the
// initialiser, before the body replaces it, and the destructor puts it back even when a failed
// check returns early from the test, so later tests do not inherit a foreign locale.
class LocaleScope
{
public:
    explicit LocaleScope(const QString &name) : m_saved(QLocale()) { QLocale::setDefault(QLocale(name)); }
    ~LocaleScope() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

// A screenplay of many short scenes, long enough for its import to report many times.
QByteArray longFountainScript(int scenes)
{
    // Scenes are numbered from 0, so 3000 scenes end with ROOM 2999. Finding that last heading in
    // the tree shows that the import reached the end of the script.
    QByteArray script;
    for (int scene = 0; scene < scenes; ++scene)
        script += "INT. ROOM " + QByteArray::number(scene) + " - DAY\n\nAnna waits by the window.\n\nANNA\nHello.\n\n";
    return script;
}

// The queue's time as the test driver keeps it, moved on by `stepMs` every time it is read: an import,
// which holds the main thread, sees time pass as it goes.
class TickingClock final : public MainQueueClock
{
public:
    // Keeps a reference to the driver, so the driver must outlive the clock. The step is added at
    // every reading, whoever reads: with a step of 100 the first call answers the driver's time
    // plus 100, the second plus 200.
    TickingClock(const MainQueueTestDriver &driver, qint64 stepMs)
        : m_driver(driver)
        , m_stepMs(stepMs)
    {
    }
    // The sum is kept in a mutable member because reading the time is const in the interface. Time
    // does not run backwards here as long as the driver's own time does not.
    qint64 nowMs() const override { return m_driver.nowMs() + (m_ticks += m_stepMs); }

private:
    const MainQueueTestDriver &m_driver;
    qint64 m_stepMs;
    mutable qint64 m_ticks = 0;
};

// The driver's own time again: what its clock answers.
class DriverClock final : public MainQueueClock
{
public:
    // Put in place once an import is over. The ticks gathered by the ticking clock are dropped
    // with it, so the queue's time moves again only when the driver is advanced, and settling no
    // longer pushes time on by reading it.
    explicit DriverClock(const MainQueueTestDriver &driver)
        : m_driver(driver)
    {
    }
    qint64 nowMs() const override { return m_driver.nowMs(); }

private:
    const MainQueueTestDriver &m_driver;
};

// Finds the dialog from outside, as the controller does not hand it to these tests. Visibility
// matters because a QProgressDialog can exist for a while before it shows itself. The pointer is
// borrowed and holds good just for the moment of the look, since the import may delete the dialog.
QProgressDialog *shownProgressDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QProgressDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Wider than shownNotice: it looks through every widget of the application whatever its parent,
// which is what a test needs to show that no message came up anywhere.
bool showsAMessageBox()
{
    // The list is returned by value, so it is kept in a variable to make begin and end belong to
    // the same list.
    const QWidgetList widgets = QApplication::allWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [](QWidget *widget) {
        return qobject_cast<QMessageBox *>(widget) && widget->isVisible();
    });
}

// Watches the import's progress dialog from posted events, which the import's progress delivers even
// while it holds timers back (as it does through the new window's first layout): it notes every value
// the dialog shows, and clicks Cancel once the value has reached `cancelAt` (never when it is above the
// maximum).
class ImportDialogWatcher final : public QObject
{
public:
    // A limit of 0 clicks Cancel at the first look that finds a value of 0 or more. A limit above
    // the dialog's maximum, such as 1001 for a bar of 1000 steps, only watches.
    explicit ImportDialogWatcher(int cancelAt)
        : m_cancelAt(cancelAt)
    {
        // Posts the first event; from then on each handled event posts the next. Destroying the
        // object removes its waiting event, which is how the tests end the chain with reset().
        repost();
    }

    // Repeats in a row are kept once: looks that find 0, 0, 5, 5, 9 leave 0, 5, 9. A step back
    // would still be recorded, as 0, 5, 9, 5, so a sorted list means that no look saw the bar go
    // back.
    std::vector<int> seen;
    // Empty until Cancel has been clicked, and so also the guard against a second click.
    std::optional<int> cancelledAt;
    // Whether the window of a document was visible at a look while the dialog showed.
    bool windowShownMeanwhile = false;

protected:
    bool event(QEvent *event) override
    {
        // User events are this object's own signal to look again; other kinds go to the base
        // class, which QObject needs for its own work.
        if (event->type() != QEvent::User)
            return QObject::event(event);
        if (QProgressDialog *dialog = shownProgressDialog()) {
            if (seen.empty() || seen.back() != dialog->value())
                seen.push_back(dialog->value());
            // The flag only ever turns on: one look that finds a visible document window is
            // enough, even if later looks do not. A document may have no main window yet, hence
            // the null check.
            for (Document *document : Document::documents())
                windowShownMeanwhile = windowShownMeanwhile || (document->mainWindow() && document->mainWindow()->isVisible());
            if (!cancelledAt && dialog->value() >= m_cancelAt) {
                // The value is noted before the click, since cancelling resets the dialog and with
                // it the value.
                cancelledAt = dialog->value();
                QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
            }
        }
        // Posted after the look, whether or not a dialog was there, so the watcher is already
        // waiting when the dialog appears and has one event of its own in the queue at a time.
        repost();
        return true;
    }

private:
    void repost() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }

    int m_cancelAt;
};

// Runs the main queue's due tasks from posted events, as the application's loop runs them from its timer,
// for the event loops an import's progress dialog runs while the test driver holds the queue.
class QueueInTheLoop final : public QObject
{
public:
    // Holds the driver by reference and posts its first event at once, so the driver must outlive
    // this object. Like the watcher, it stops when it is destroyed.
    explicit QueueInTheLoop(MainQueueTestDriver &queue)
        : m_queue(queue)
    {
        repost();
    }

    // Sums what runPending reports, so a value above 0 proves that queue work ran while the dialog
    // was showing.
    int tasksRun = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // The queue is left alone while no dialog shows. Tasks run by the test's own settling,
        // before or after the import, therefore do not count as run inside it.
        if (shownProgressDialog())
            tasksRun += m_queue.runPending();
        repost();
        return true;
    }

private:
    void repost() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }

    MainQueueTestDriver &m_queue;
};

QStringList workingCopies()
{
    // Tests compare two of these snapshots to see whether a cancelled import left a working copy
    // behind. Names alone are compared, and a folder that cannot be had reads as an empty list.
    const auto folder = WorkingCopy::tmpUrl();
    return folder.ok() ? QDir(folder.value()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) : QStringList();
}

} // namespace

// The private slots are the tests, and a slot with the suffix _data fills the table for the test
// of the same name, which then runs once per row. The tests share no members, so what one needs
// must be set up within it.
class DocumentControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Launch has two steps which must be called in this order: the first prepares the bundle
    // identifier and the preferences, the second runs the services and shows the start window.
    void launchRunsItsStepsInOrderAndShowsTheStartWindow()
    {
        DocumentWorld documents;
        ControllerWorld world;
        // Starting from a foreign identifier shows that the launch itself sets the right one,
        // instead of finding it there already.
        setBundleIdentifier(u"org.example.other"_s);
        world.controller->applicationWillFinishLaunching();
        // Interfaces are looked up in the application's bundle from now on.
        QCOMPARE(bundleIdentifier(), std::optional<QString>(u"com.corlansoftware.storvane"_s));
        // The preferences exist before launching finishes, their first values stored.
        QVERIFY(world.controller->preferencesController());
        QCOMPARE(world.defaults->string(u"keyAutoLayout"_s), std::optional<QString>(u"1"_s));
        world.controller->applicationDidFinishLaunching();
        // The whole log is compared, so a missing, extra or reordered step fails. In particular,
        // stale working copies are removed after the help and ads steps and before the print
        // settings are taken.
        QCOMPARE(world.services->log, (QStringList{u"reviewer"_s, u"firstLaunch"_s, u"help"_s, u"ads"_s,
                                                   u"removeStaleWorkingCopies"_s, u"printInfo"_s}));
        QVERIFY(world.controller->alreadyInitialised());
        QVERIFY(world.controller->isChooserVisible());
        QVERIFY(!world.controller->docClickMutex());
        // No count was stored, so the launch counts from nothing to 1.
        QCOMPARE(world.defaults->integer(u"LaunchCount"_s), std::optional<qint64>(1));
        // The platform-only defaults are not written.
        QVERIFY(!world.defaults->contains(u"ApplePersistenceIgnoreState"_s));
        QVERIFY(!world.defaults->contains(u"NSDisabledDictationMenuItem"_s));
    }

    // The stored value is the count before this launch, so a stored 4 makes the fifth launch and
    // is the lowest row to offer the hint. The rows with 9 are well past that limit, so only the
    // subscription or the date of the last asking can hold the hint back.
    void launchCountSchedulesTheNewsletterHintFromTheFifthLaunch_data()
    {
        QTest::addColumn<std::optional<qint64>>("stored");
        QTest::addColumn<bool>("subscribed");
        QTest::addColumn<std::optional<qint64>>("askedSecondsAgo");
        QTest::addColumn<bool>("offered");
        // A typed empty value, because the test data stream checks each cell against its column's
        // type and a bare nullopt would not match std::optional<qint64>.
        const std::optional<qint64> none;
        QTest::newRow("first launch") << none << false << none << false;
        QTest::newRow("fourth launch") << std::optional<qint64>(3) << false << none << false;
        QTest::newRow("fifth launch") << std::optional<qint64>(4) << false << none << true;
        QTest::newRow("subscribed") << std::optional<qint64>(9) << true << none << false;
        QTest::newRow("asked lately") << std::optional<qint64>(9) << false << std::optional<qint64>(3600) << false;
        QTest::newRow("asked 181 days ago") << std::optional<qint64>(9) << false
                                            << std::optional<qint64>(181 * 86400) << true;
    }
    void launchCountSchedulesTheNewsletterHintFromTheFifthLaunch()
    {
        QFETCH(std::optional<qint64>, stored);
        QFETCH(bool, subscribed);
        QFETCH(std::optional<qint64>, askedSecondsAgo);
        QFETCH(bool, offered);
        DocumentWorld documents;
        ControllerWorld world;
        // An absent count stays absent instead of being stored as 0, so the first row covers a key
        // that was never written.
        if (stored)
            world.defaults->setInteger(u"LaunchCount"_s, *stored);
        if (askedSecondsAgo)
            world.defaults->setDate(u"Newsletter_LastAskDate"_s,
                                    QDateTime::currentDateTimeUtc().addSecs(-*askedSecondsAgo));
        world.services->subscribed = subscribed;
        world.controller->applicationWillFinishLaunching();
        world.controller->applicationDidFinishLaunching();
        QCOMPARE(world.defaults->integer(u"LaunchCount"_s), std::optional<qint64>(stored.value_or(0) + 1));
        // The hint is due 2000 ms after launch. One millisecond short of it nothing may have been
        // shown, and the next millisecond decides, so a delay that is shorter or longer fails.
        documents.queue.advance(1999);
        QVERIFY(!world.services->log.contains(u"newsletterSheet"_s));
        documents.queue.advance(1);
        QCOMPARE(world.services->log.contains(u"newsletterSheet"_s), offered);
        // Offering the hint stamps the date anew. In the row asked 181 days ago the old date would
        // be 15,638,400 seconds back, so a difference under 60 can come only from a fresh stamp.
        if (offered)
            QVERIFY(world.defaults->date(u"Newsletter_LastAskDate"_s)->secsTo(QDateTime::currentDateTimeUtc()) < 60);
    }

    // A controller that goes before the hint's delay has passed takes the waiting hint with it, so the
    // delay never ends in a controller that is gone.
    void aControllerGoneBeforeTheHintTakesItAlong()
    {
        DocumentWorld documents;
        {
            // The inner scope ends the controller while the queue, which belongs to the outer
            // world, lives on. That is the situation in which a forgotten task would still fire.
            ControllerWorld world;
            // A stored 9 makes this the tenth launch, with no subscription and no earlier asking,
            // so a hint is sure to be waiting when the scope ends.
            world.defaults->setInteger(u"LaunchCount"_s, 9);
            world.controller->applicationWillFinishLaunching();
            world.controller->applicationDidFinishLaunching();
            QVERIFY(MainQueue::shared().hasPendingTasks());
            QCOMPARE(MainQueue::shared().nextDueMs(), MainQueue::shared().nowMs() + 2000);
        }
        QVERIFY(!MainQueue::shared().hasPendingTasks());
        QCOMPARE(documents.queue.advance(2000), 0);
    }

    // An empty optional stands for a resource that is not there. Its expected message is empty
    // too, so that row checks just the templateError prefix, while the broken text must also name
    // the error's line.
    void templateErrorEndsTheLaunch_data()
    {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing resource") << std::optional<QString>() << QString();
        QTest::newRow("broken resource") << std::optional<QString>(u"template Broken {\n  }}}\n"_s)
                                         << u"Error at line"_s;
    }
    void templateErrorEndsTheLaunch()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(QString, message);
        DocumentWorld documents;
        ControllerWorld world;
        world.services->templates = text;
        world.controller->applicationWillFinishLaunching();
        world.controller->applicationDidFinishLaunching();
        // Takes what was logged after the last regular launch step. Without a printInfo entry
        // indexOf answers -1, the slice starts at 0 and holds the whole log, and the size check
        // below then fails unless that log has two entries.
        const QStringList tail = world.services->log.mid(world.services->log.indexOf(u"printInfo"_s) + 1);
        // Must hold before the two entries are read by index.
        QCOMPARE(tail.size(), 2);
        QVERIFY2(tail[0].startsWith(u"templateError: "_s + message), qPrintable(tail[0]));
        QCOMPARE(tail[1], u"terminate"_s);
        QVERIFY(!world.controller->chooserWindow());
    }

    // The paths arrive between the two launch steps, before the controller is initialised. The
    // document has to be open by the end of the launch, with the start window built but kept
    // hidden behind it.
    void aDocumentOpenedAtLaunchKeepsTheStartWindowHidden()
    {
        DocumentWorld documents;
        const QString package = documents.path(u"Opened.storvane"_s);
        makePackage(documents, package);
        ControllerWorld world;
        world.controller->applicationWillFinishLaunching();
        world.controller->openPaths({package});
        world.controller->applicationDidFinishLaunching();
        documents.settle();
        QCOMPARE(Document::documents().size(), std::size_t(1));
        QVERIFY(world.controller->alreadyInitialised());
        QVERIFY(world.controller->chooserWindow());
        QVERIFY(!world.controller->isChooserVisible());
    }

    // The resources are what the bundle offers and the URLs are what the grid may show, in order.
    // The english row adds a French file as a decoy, and the french and german rows add the plain
    // ones: with a localised set present, the plain files must stay out.
    void startWindowTilesShowPackagesExamplesByLocaleAndTemplates_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("exampleResources");
        QTest::addColumn<QStringList>("exampleUrls");
        QTest::newRow("english") << u"en_US"_s << QStringList{u"Small Example"_s, u"Book Example"_s, u"Small ExampleFR"_s}
                                 << QStringList{u"Small Example"_s, u"Book Example"_s};
        QTest::newRow("french") << u"fr_FR"_s
                                << QStringList{u"Small Example"_s, u"Book Example"_s, u"Small ExampleFR"_s,
                                               u"Book ExampleFR"_s}
                                << QStringList{u"Small ExampleFR"_s, u"Book ExampleFR"_s};
        QTest::newRow("german") << u"de_DE"_s
                                << QStringList{u"Small Example"_s, u"Book Example"_s, u"Small ExampleDE"_s,
                                               u"Book ExampleDE"_s}
                                << QStringList{u"Small ExampleDE"_s, u"Book ExampleDE"_s};
        // Only one of the two French files exists here. The plain Small Example is present but not
        // expected, so a missing variant leaves a gap instead of falling back to the plain file.
        QTest::newRow("french variant missing") << u"fr_FR"_s
                                                << QStringList{u"Small Example"_s, u"Book ExampleFR"_s}
                                                << QStringList{u"Book ExampleFR"_s};
    }
    void startWindowTilesShowPackagesExamplesByLocaleAndTemplates()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, exampleResources);
        QFETCH(QStringList, exampleUrls);
        // Set before the controller is built and the tiles are made, so that no part of the choice
        // is taken under the old locale.
        LocaleScope scope(locale);
        DocumentWorld documents;
        ControllerWorld world;
        for (const QString &name : exampleResources)
            world.services->examples.insert(name, world.path(name + u".storvane"_s));
        // Noted oldest first. The tiles come newest first, so Second precedes First, and the
        // script noted here gets no tile because the grid lists packages.
        world.controller->noteNewRecentDocumentURL(world.path(u"Imported.fdx"_s));
        world.controller->noteNewRecentDocumentURL(world.path(u"First.storvane"_s));
        world.controller->noteNewRecentDocumentURL(world.path(u"Second.storvane"_s));
        // The shipped templates and one that never gets a tile.
        world.services->templates = *shippedTemplatesText() + u"\ntemplate Youtube {\n}\n"_s;
        world.controller->showChooser(true);

        const ChooserPageContainer &recent = *world.controller->chooserWindow()->recentDocumentsPageChooser();
        QStringList expectedUrls = {world.path(u"Second.storvane"_s), world.path(u"First.storvane"_s)};
        for (const QString &name : exampleUrls)
            expectedUrls << world.path(name + u".storvane"_s);
        // A tile without a URL becomes an empty string rather than being skipped, so such a tile
        // breaks the comparison instead of going unseen.
        QStringList urls;
        for (const auto &entry : recent.lastStore())
            urls << entry.url.value_or(QString());
        QCOMPARE(urls, expectedUrls);
        QCOMPARE(labels(recent).mid(0, 2), (QStringList{u"Second.storvane"_s, u"First.storvane"_s}));
        QCOMPARE(recent.lastStore().back().isExample, true);

        const ChooserPageContainer &templates = *world.controller->chooserWindow()->templatesPageChooser();
        // The list is compared whole, so the extra template appended to the shipped text would
        // show up as a fifth label.
        QCOMPARE(labels(templates),
                 (QStringList{u"Screenplay"_s, u"Screenplay with Acts"_s, u"Novel"_s, u"Stage Play"_s}));
        // A template tile makes a new document, so it has no file to point to and is no example
        // either.
        QVERIFY(std::all_of(templates.lastStore().begin(), templates.lastStore().end(),
                            [](const auto &entry) { return !entry.url && !entry.isExample; }));
    }

    // The same command is given twice: with the start window hidden it shows the window and asks
    // for no file, and with the window already showing it opens the panel, which offers packages
    // and both script formats.
    void openWithoutDocumentsShowsTheStartWindowElseThePanel()
    {
        DocumentWorld documents;
        ControllerWorld world;
        world.controller->openDocumentCommand();
        QVERIFY(world.controller->isChooserVisible());
        QCOMPARE(world.chooser->requests, 0);
        world.controller->openDocumentCommand();
        QCOMPARE(world.chooser->requests, 1);
        QCOMPARE(world.chooser->pending->request.extensions, (QStringList{u"storvane"_s, u"fdx"_s, u"fountain"_s}));
    }

    // The first call brings up the start window and makes nothing. The second, with the window
    // showing, makes a document from the Screenplay template and hides the window.
    void newWithTheStartWindowHiddenShowsItElseMakesADocument()
    {
        DocumentWorld documents;
        ControllerWorld world;
        world.controller->newDocument();
        QVERIFY(world.controller->isChooserVisible());
        QVERIFY(Document::documents().empty());
        world.controller->newDocument();
        QCOMPARE(Document::documents().size(), std::size_t(1));
        QCOMPARE(Document::documents().front()->templateName(), std::optional<QString>(u"Screenplay"_s));
        QVERIFY(!world.controller->isChooserVisible());
    }

    void importFromTheStartWindow_data()
    {
        QTest::addColumn<bool>("chooseFile");
        QTest::newRow("OK") << true;
        QTest::newRow("cancelled or no file") << false;
    }
    void importFromTheStartWindow()
    {
        QFETCH(bool, chooseFile);
        DocumentWorld documents;
        ControllerWorld world;
        const QString script = world.path(u"Kitchen.fountain"_s);
        writeFile(script, fountainScript);
        world.controller->showChooser(true);
        world.controller->importFile();
        // The button is off for as long as the panel waits for an answer, so a second import
        // cannot be started from it meanwhile.
        QVERIFY(!world.controller->chooserWindow()->buttonImport()->isEnabled());
        QCOMPARE(world.chooser->pending->request.extensions, (QStringList{u"fdx"_s, u"fountain"_s}));
        QVERIFY(world.controller->isImporting());
        // An empty answer stands for a cancelled panel. Both rows must end with the button enabled
        // and the import state cleared.
        world.chooser->answer(chooseFile ? std::optional<QString>(script) : std::nullopt);
        documents.settle();
        QVERIFY(world.controller->chooserWindow()->buttonImport()->isEnabled());
        QCOMPARE(Document::documents().size(), std::size_t(chooseFile ? 1 : 0));
        // Consumed by the document, or cleared with the panel: a later New makes a template document.
        QVERIFY(!world.controller->isImporting());
        QVERIFY(!world.controller->url());
        if (chooseFile)
            QVERIFY(tree(*Document::documents().front()).contains(u"KITCHEN"_s));
        // Makes one more document after the import. If the chosen script were still remembered,
        // New would import it again instead of using the template, and this check on the newest
        // document would fail.
        world.controller->showChooser(true);
        world.controller->newDocument();
        documents.settle();
        QCOMPARE(Document::documents().back()->templateName(), std::optional<QString>(u"Screenplay"_s));
        QCOMPARE(Document::documents().size(), std::size_t(chooseFile ? 2 : 1));
    }

    // The start window is not shown at any point here, so the menu's import must work without it.
    // Tests further down give the same command while the window shows.
    void importFromTheMenuMakesADocumentWhetherOrNotTheStartWindowShows()
    {
        DocumentWorld documents;
        ControllerWorld world;
        const QString script = world.path(u"Kitchen.fdx"_s);
        writeFile(script, fdxScript);
        world.controller->importFileFromMenu();
        world.chooser->answer(script);
        documents.settle();
        QCOMPARE(Document::documents().size(), std::size_t(1));
        QVERIFY(tree(*Document::documents().front()).contains(u"KITCHEN"_s));
        QVERIFY(!world.controller->isImporting());
    }

    void aLongImportShowsItsProgressAndCancelLeavesNoDocument()
    {
        DocumentWorld documents;
        ControllerWorld world;
        const QString script = world.path(u"Long.fountain"_s);
        writeFile(script, longFountainScript(3000));
        world.controller->showChooser(true);
        // Taken before the import, because the folder may already hold copies; what counts is that
        // a cancelled import adds none.
        const QStringList copiesBefore = workingCopies();

        // Each reading of the clock moves it 100 ms on; the dialog's Cancel is clicked as soon as it shows.
        MainQueue::shared().setClock(std::make_shared<TickingClock>(documents.queue, 100));
        bool shown = false;
        // With an interval of 0 the timer fires whenever an event loop is idle, which includes the
        // one the progress dialog runs inside the import. It is therefore able to click while the
        // import keeps the main thread.
        QTimer clicker;
        clicker.setInterval(0);
        connect(&clicker, &QTimer::timeout, this, [&] {
            QProgressDialog *dialog = shownProgressDialog();
            // Skips the firings before the dialog appears and those after the click, so Cancel is
            // clicked once.
            if (!dialog || shown)
                return;
            shown = true;
            QVERIFY(world.controller->isImportRunning());
            QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
            QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
        });
        clicker.start();
        world.controller->importFile();
        world.chooser->answer(script);
        QVERIFY2(!world.controller->isImportRunning(), "the import waits until the panel has closed");
        documents.settle();
        // The timer stops and the standing clock returns before the last settling, so what is left
        // in the queue is worked off in ordinary time.
        clicker.stop();
        MainQueue::shared().setClock(std::make_shared<DriverClock>(documents.queue));
        documents.settle();

        QVERIFY(shown);
        QVERIFY(!world.controller->isImportRunning());
        QVERIFY2(!shownProgressDialog(), "the dialog goes with the import");
        QVERIFY(Document::documents().empty());
        QCOMPARE(workingCopies(), copiesBefore);
        QVERIFY2(!showsAMessageBox(), "a cancel is no failure to report");
        QVERIFY(world.controller->isChooserVisible());

        // Without a cancel the same file becomes a document, and nothing waits on a dialog.
        world.controller->importFileFromMenu();
        // The driver's clock is back, so time stands still while this second import runs and no
        // dialog is called up. The last scene, ROOM 2999, shows that the whole script came in.
        world.chooser->answer(script);
        documents.settle();
        QCOMPARE(Document::documents().size(), std::size_t(1));
        QVERIFY(tree(*Document::documents().front()).contains(u"ROOM_2999_-_DAY"_s));
        QVERIFY(!shownProgressDialog());
    }

    // A script given on the command line whose import is cancelled leaves the start window, not a program
    // with no window at all.
    void aCancelledImportAtLaunchLeavesTheStartWindow()
    {
        DocumentWorld documents;
        ControllerWorld world;
        const QString script = world.path(u"Long.fountain"_s);
        writeFile(script, longFountainScript(3000));
        // Each reading of the clock moves it 100 ms on; Cancel is clicked as soon as the dialog shows.
        MainQueue::shared().setClock(std::make_shared<TickingClock>(documents.queue, 100));
        // The limit of 0 cancels at the first progress value seen. The watcher is created before
        // the launch begins, because the import may start in any of the calls that follow.
        std::optional<ImportDialogWatcher> watcher(std::in_place, 0);
        world.controller->applicationWillFinishLaunching();
        world.controller->openPaths({script});
        world.controller->applicationDidFinishLaunching();
        documents.settle();
        MainQueue::shared().setClock(std::make_shared<DriverClock>(documents.queue));
        // Read before reset(), which destroys the watcher and its findings.
        const bool cancelled = watcher->cancelledAt.has_value();
        watcher.reset();
        documents.settle();

        QVERIFY(cancelled);
        QVERIFY(Document::documents().empty());
        QVERIFY2(!showsAMessageBox(), "a cancel is no failure to report");
        QVERIFY(world.controller->isChooserVisible());
    }

    void theProgressGoesOnThroughTheFirstLayoutAndItsCancelStopsIt_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled during the layout") << true;
        QTest::newRow("to the end") << false;
    }
    void theProgressGoesOnThroughTheFirstLayoutAndItsCancelStopsIt()
    {
        QFETCH(bool, cancel);
        DocumentWorld documents;
        ControllerWorld world;
        const QString script = world.path(u"Long.fountain"_s);
        writeFile(script, longFountainScript(3000));
        world.controller->showChooser(true);
        // Compared again after the cancel: by the time the layout runs, the document has been
        // built, and its working copy has to be removed with it.
        const QStringList copiesBefore = workingCopies();
        // Each reading of the clock moves it 100 ms on, so the dialog shows at once and hears every report.
        MainQueue::shared().setClock(std::make_shared<TickingClock>(documents.queue, 100));
        // The import proper fills the bar's first 300 steps of 1000; the window's first layout the rest.
        constexpr int layoutBegins = 300;
        // The limit is 400 when cancelling, a point inside the layout's share of the bar, and 1001
        // otherwise, which the bar of 1000 steps cannot reach.
        std::optional<ImportDialogWatcher> watcher(std::in_place, cancel ? layoutBegins + 100 : 1001);
        world.controller->importFileFromMenu();
        world.chooser->answer(script);
        documents.settle();
        MainQueue::shared().setClock(std::make_shared<DriverClock>(documents.queue));
        // The findings are copied out before the watcher goes, and the watcher goes before the
        // final settling, so its endless chain of events does not run on into it.
        const std::vector<int> seen = watcher->seen;
        const std::optional<int> cancelledAt = watcher->cancelledAt;
        const bool windowShownMeanwhile = watcher->windowShownMeanwhile;
        watcher.reset();
        documents.settle();

        QVERIFY2(std::is_sorted(seen.begin(), seen.end()), "the bar never goes back");
        // Strictly between 300 and 1000: a bar that jumped from the end of the import proper
        // straight to full would have no such value.
        QVERIFY2(std::any_of(seen.begin(), seen.end(), [](int value) { return value > layoutBegins && value < 1000; }),
                 "the bar moves while the window's first layout runs");
        QVERIFY2(!windowShownMeanwhile, "the window shows once its layout is done");
        QVERIFY2(!shownProgressDialog(), "the dialog goes with the import");
        QVERIFY(!world.controller->isImportRunning());
        if (cancel) {
            QVERIFY(cancelledAt);
            // There is a last value to read, since the watcher notes a value before it clicks, and
            // the check above has shown that it clicked.
            QVERIFY2(seen.back() < 1000, "the layout stops at the cancel");
            QVERIFY(Document::documents().empty());
            QCOMPARE(workingCopies(), copiesBefore);
            QVERIFY2(!showsAMessageBox(), "a cancel is no failure to report");
            QVERIFY(world.controller->isChooserVisible());
        } else {
            QVERIFY(!cancelledAt);
            QCOMPARE(Document::documents().size(), std::size_t(1));
            Document &document = *Document::documents().front();
            QVERIFY(document.mainWindow()->isVisible());
            QVERIFY(tree(document).contains(u"ROOM_2999_-_DAY"_s));
        }
    }

    // The progress dialog runs the event loop, and with it the new session's first passes: the import's
    // own changes are still no edit to undo, and none is kept for one.
    void anImportWhoseDialogShowsKeepsNoUndo()
    {
        // Makes the document directly, without a controller, so that the test can hand in its own
        // progress object and ask it afterwards whether its dialog showed.
        DocumentWorld documents;
        const QString script = documents.path(u"Long.fountain"_s);
        writeFile(script, longFountainScript(3000));
        MainQueue::shared().setClock(std::make_shared<TickingClock>(documents.queue, 100));
        // The application's main queue runs whenever the event loop does: here from posted events, which
        // the dialog's loop delivers.
        std::optional<QueueInTheLoop> queueRuns(std::in_place, documents.queue);
        // The request keeps just a pointer to this object, so it has to live until makeNew has
        // returned.
        ImportProgressDialog progress(nullptr, u"Importing"_s);
        Document::NewRequest request;
        request.importUrl = script;
        request.importProgress = &progress;
        auto made = Document::makeNew(request);
        const int tasksRun = queueRuns->tasksRun;
        queueRuns.reset();
        MainQueue::shared().setClock(std::make_shared<DriverClock>(documents.queue));
        // Guards the checks that follow: had no pass run inside the import, an empty undo history
        // would prove nothing about changes recorded by one.
        QVERIFY2(tasksRun > 0, "the session's first passes ran inside the import");
        QVERIFY2(made.ok(), made.ok() ? "" : qPrintable(made.error().message()));
        QVERIFY2(progress.dialog(), "the dialog showed while the script was read and built");
        QVERIFY2(!DocumentWorld::chunkUndo(*made.value()).canUndo(), "the import's changes were kept for an undo");
        made.value()->showWindow();
        documents.settle();
        QVERIFY(tree(*made.value()).contains(u"ROOM_2999_-_DAY"_s));
        // Asked a second time because the window's first layout and the settled queue could have
        // recorded a change after the first check.
        QVERIFY(!DocumentWorld::chunkUndo(*made.value()).canUndo());
    }

    // The new window's editor lays out the whole imported tree by itself: the import's insertions are
    // announced before it is there, and none waits in the dispatcher to be walked once more after its
    // first layout.
    void anImportedTreeLeavesNoChangeForTheNewWindowsEditor()
    {
        DocumentWorld documents;
        ControllerWorld world;
        const QString script = world.path(u"Long.fountain"_s);
        writeFile(script, longFountainScript(50));
        Document::NewRequest request;
        request.importUrl = script;
        auto made = Document::makeNew(request);
        QVERIFY(made.ok());
        Document &document = *made.value();
        // Pushes any change still waiting in the object context through now, so that it would be
        // seen in the dispatcher by the next line. The check has to come before showWindow, while
        // there is no editor to take the change.
        document.packageManager().objectContext()->processPendingChanges();
        QVERIFY(!document.dispatcher().hasAccumulatedChange());
        document.showWindow();
        documents.settle();
        QVERIFY(document.mainWindow()->isVisible());
        QVERIFY(tree(document).contains(u"ROOM_49_-_DAY"_s));
    }

    void manyImportWarningsShowTheFirstAndKeepEveryOneInTheDetails()
    {
        DocumentWorld documents;
        ControllerWorld world;
        const QString script = world.path(u"Boneyards.fountain"_s);
        QByteArray bytes;
        for (int scene = 0; scene < 30; ++scene)
            bytes += "INT. ROOM " + QByteArray::number(scene) + " - DAY\n\n/* cut " + QByteArray::number(scene)
                   + " */\n\nAnna waits.\n\n";
        writeFile(script, bytes);
        world.controller->importFileFromMenu();
        world.chooser->answer(script);
        documents.settle();
        QCOMPARE(Document::documents().size(), std::size_t(1));
        QMessageBox *box = DocumentWorld::shownMessageBox(*Document::documents().front());
        QVERIFY(box);
        const QStringList shown = box->informativeText().split(u'\n');
        // Of the 30 warnings the text lists 20 and then one closing line that counts the other 10,
        // which makes 21 lines. The details keep all 30.
        QCOMPARE(shown.size(), 21);
        QVERIFY2(shown.front().startsWith(u"Line 3:"_s), qPrintable(shown.front()));
        QCOMPARE(shown.back(), u"\u2026 and 10 more."_s);
        const QStringList details = box->detailedText().split(u'\n');
        QCOMPARE(details.size(), 30);
        QVERIFY2(details.back().startsWith(u"Line 177:"_s), qPrintable(details.back()));
    }

    // Each format comes with a lower-case and a changed suffix, as files named on a command line
    // may be spelled either way and must be recognised all the same.
    void screenplaysFromTheCommandLineBecomeUntitledImports_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("fdx") << u"Kitchen.fdx"_s << fdxScript;
        QTest::newRow("FDX") << u"Kitchen.FDX"_s << fdxScript;
        QTest::newRow("fountain") << u"Kitchen.fountain"_s << fountainScript;
        QTest::newRow("Fountain") << u"Kitchen.Fountain"_s << fountainScript;
    }
    void screenplaysFromTheCommandLineBecomeUntitledImports()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        DocumentWorld documents;
        ControllerWorld world;
        writeFile(world.path(name), content);
        world.controller->applicationWillFinishLaunching();
        world.controller->openPaths({world.path(name)});
        world.controller->applicationDidFinishLaunching();
        documents.settle();
        QCOMPARE(Document::documents().size(), std::size_t(1));
        Document &document = *Document::documents().front();
        // No file URL means the document is untitled: saving it asks for a new place rather than
        // writing over the script.
        QVERIFY(!document.fileUrl());
        QVERIFY(tree(document).contains(u"KITCHEN"_s));
        QVERIFY(!world.controller->isChooserVisible());
        // Only packages are listed as recent documents.
        QVERIFY(world.controller->recentDocumentURLs().isEmpty());
    }

    // The panel opened by newFromPanel takes its file types from the route used before it:
    // packages after openFile, scripts after importFile. Cancelling the earlier panel does not
    // reset them. Each panel is answered before the next is asked for, since the chooser is read
    // through its one pending request.
    void theOpenPanelLeavesOutWhatTheLastRouteForbade()
    {
        DocumentWorld documents;
        ControllerWorld world;
        world.controller->showChooser(true);
        world.controller->openFile();
        QCOMPARE(world.chooser->pending->request.extensions, QStringList{u"storvane"_s});
        world.chooser->answer(std::nullopt);
        world.controller->newFromPanel();
        QCOMPARE(world.chooser->pending->request.extensions, QStringList{u"storvane"_s});
        world.chooser->answer(std::nullopt);
        world.controller->importFile();
        world.chooser->answer(std::nullopt);
        world.controller->newFromPanel();
        QCOMPARE(world.chooser->pending->request.extensions, (QStringList{u"fdx"_s, u"fountain"_s}));
        world.chooser->answer(std::nullopt);
    }

    void anUnreadableStoreIsReportedWithItsMessage()
    {
        DocumentWorld documents;
        ControllerWorld world;
        const QString package = world.path(u"Damaged.storvane"_s);
        // A package is a folder with its store inside, so a plain text file in the store's place
        // gives a package that exists but cannot be read.
        writeFile(package + u"/database"_s, "this is no store");
        world.controller->noteNewRecentDocumentURL(package);
        world.controller->showChooser(true);
        // Set by hand, as a click on a tile would leave it. A failed open must release it, or the
        // tiles would take no further clicks.
        world.controller->setDocClickMutex(true);
        world.controller->openRecent(package);
        QVERIFY(Document::documents().empty());
        QVERIFY(!world.controller->docClickMutex());
        // The notice is looked for on the start window, which is the window the user is left with
        // when no document opened.
        QMessageBox *notice = shownNotice(world.controller->chooserWindow());
        QVERIFY(notice);
        QCOMPARE(notice->text(), u"The document “Damaged.storvane” is damaged and cannot be opened. If you have a "
                                 u"backup copy of it, open that instead."_s);
        notice->close();
    }

    void openingAnOpenDocumentRaisesItAndHidesTheStartWindow()
    {
        DocumentWorld documents;
        const QString package = documents.path(u"Open.storvane"_s);
        makePackage(documents, package);
        ControllerWorld world;
        world.controller->showChooser(true);
        auto first = world.controller->openDocument(package);
        documents.settle();
        QVERIFY(first.ok());
        // The start window is brought back over the open document so that the second open has
        // something to hide.
        world.controller->showChooser(true);
        auto second = world.controller->openDocument(package);
        QVERIFY(second.ok());
        // The same pointer, not merely an equal document: opening the package again must not
        // create a second one working on the same file.
        QCOMPARE(second.value(), first.value());
        QCOMPARE(Document::documents().size(), std::size_t(1));
        QVERIFY(!world.controller->isChooserVisible());
        // Opened twice, listed once, under the absolute path.
        QCOMPARE(world.controller->recentDocumentURLs(), QStringList{QFileInfo(package).absoluteFilePath()});
    }

    void closingTheLastDocumentShowsFreshTiles()
    {
        DocumentWorld documents;
        const QString package = documents.path(u"Closed.storvane"_s);
        makePackage(documents, package);
        ControllerWorld world;
        world.controller->showChooser(true);
        // Nothing has been opened through this controller yet, so the grid starts empty. The tile
        // found at the end must therefore come from a refresh made after the document was opened.
        QCOMPARE(world.controller->chooserWindow()->recentDocumentsPageChooser()->pages().size(), std::size_t(0));
        QVERIFY(world.controller->openDocument(package).ok());
        documents.settle();
        QVERIFY(!world.controller->isChooserVisible());
        Document::documents().front()->close();
        documents.settle();
        QVERIFY(world.controller->isChooserVisible());
        const auto &pages = world.controller->chooserWindow()->recentDocumentsPageChooser()->pages();
        QCOMPARE(pages.size(), std::size_t(1));
        QCOMPARE(pages.front()->url(), std::optional<QString>(QFileInfo(package).absoluteFilePath()));
    }

    // File ▸ Duplicate Document: the copy is one of the application's documents like any other, its
    // window serves the application's commands, and the start window comes back once both have closed.
    void aDuplicateJoinsTheApplicationsDocuments()
    {
        DocumentWorld documents;
        ControllerWorld world;
        world.controller->showChooser(true);
        world.controller->newDocument();
        documents.settle();
        Document &original = *Document::documents().front();
        original.mainWindow()->menuAction(MenuItemId::duplicateDocument).trigger();
        documents.settle();
        // The copy joins the end of the list, so front() remains the original and back() is the
        // copy.
        QCOMPARE(Document::documents().size(), std::size_t(2));
        Document &copy = *Document::documents().back();
        QVERIFY(copy.mainWindow()->isVisible());
        QVERIFY(!world.controller->isChooserVisible());
        QVERIFY(copy.mainWindow()->validateMenuItem(MenuItemId::newDocument));
        QVERIFY(copy.mainWindow()->validateMenuItem(MenuItemId::quit));
        // Dismisses any dialog that waits over the copy's window, so that it does not stand in the
        // way of closing the copy later on.
        for (QDialog *naming : copy.mainWindow()->findChildren<QDialog *>())
            naming->reject();

        original.close();
        documents.settle();
        // With the copy still open the start window must stay away; it returns when the last
        // document goes, not when the first one does.
        QVERIFY(!world.controller->isChooserVisible());
        copy.close(); // never saved: asked
        // The close is held up by the question, so the document is gone only after Discard has
        // been clicked and the queue settled.
        QVERIFY(copy.closeQuestion());
        copy.closeQuestion()->button(QMessageBox::Discard)->click();
        documents.settle();
        QVERIFY(Document::documents().empty());
        QVERIFY(world.controller->isChooserVisible());
    }

    void aFailedExampleIsReportedAndFreesTheTiles()
    {
        DocumentWorld documents;
        ControllerWorld world;
        // The example is registered under a path where no file is ever written, so opening it has
        // to fail.
        world.services->examples.insert(u"Small Example"_s, world.path(u"Missing.storvane"_s));
        world.controller->showChooser(true);
        world.controller->setDocClickMutex(true);
        world.controller->openExample(std::nullopt, world.path(u"Missing.storvane"_s));
        QVERIFY(!world.controller->docClickMutex());
        QVERIFY(Document::documents().empty());
        QMessageBox *notice = shownNotice(world.controller->chooserWindow());
        QVERIFY(notice);
        notice->close();
    }

    void quitClosesEveryDocumentBeforeEnding()
    {
        DocumentWorld documents;
        ControllerWorld world;
        world.controller->showChooser(true);
        world.controller->newDocument();
        documents.settle();
        QCOMPARE(Document::documents().size(), std::size_t(1));
        world.controller->quit();
        documents.settle();
        QVERIFY(Document::documents().empty());
        // The last two entries are compared, so nothing may be logged after terminate, and the
        // graceful exit comes right before it.
        QCOMPARE(world.services->log.mid(world.services->log.size() - 2),
                 (QStringList{u"gracefulExit"_s, u"terminate"_s}));
        // The start window does not come back while the application ends.
        QVERIFY(!world.controller->isChooserVisible());
    }

    void aRecentTilesShowInFileManagerGoesToTheSystem()
    {
        DocumentWorld documents;
        ControllerWorld world;
        // The package is not written to disk: noting its path is enough to get a tile, and the
        // request is passed on with that path as it is.
        const QString recent = world.path(u"Low Tide.storvane"_s);
        world.controller->noteNewRecentDocumentURL(recent);
        world.controller->showChooser(true);
        ChooserPage &tile = *world.controller->chooserWindow()->recentDocumentsPageChooser()->pages().at(0);
        QTest::mouseClick(&tile, Qt::RightButton, {}, QPoint(10, 10));
        // The tile may own several menus, so the one now visible is picked out. It stays null when
        // the click opened none.
        QMenu *menu = nullptr;
        for (QMenu *candidate : tile.findChildren<QMenu *>())
            if (candidate->isVisible())
                menu = candidate;
        QVERIFY(menu);
        menu->actions().front()->trigger();
        menu->close();
        // The filtered log is compared with a list of one, so the request must have gone out
        // exactly once and with the tile's full path.
        QCOMPARE(world.services->log.filter(u"showInFileManager"_s), QStringList{u"showInFileManager: "_s + recent});
    }

    // With no document open, the start window is the last window there is, so closing it has to
    // end the application.
    void closingTheStartWindowWithNoDocumentQuits()
    {
        DocumentWorld documents;
        ControllerWorld world;
        world.controller->showChooser(true);
        world.controller->chooserWindow()->close();
        documents.settle();
        QVERIFY(world.services->log.contains(u"terminate"_s));
    }

    void theFileMenuServesNewOpenImportQuitAndOpenRecent()
    {
        DocumentWorld documents;
        const QString package = documents.path(u"Recent.storvane"_s);
        makePackage(documents, package);
        ControllerWorld world;
        world.controller->noteNewRecentDocumentURL(package);
        world.controller->showChooser(true);
        world.controller->newDocument();
        documents.settle();
        SVWindow &window = *Document::documents().front()->mainWindow();
        QVERIFY(window.validateMenuItem(MenuItemId::newDocument));
        QVERIFY(window.validateMenuItem(MenuItemId::openDocument));
        QVERIFY(window.validateMenuItem(MenuItemId::importFile));
        QVERIFY(window.validateMenuItem(MenuItemId::quit));
        auto *recent = window.findChild<QMenu *>(u"openRecentMenu"_s);
        QVERIFY(recent);
        // The recent items are filled in when the menu is about to show. The signal is sent by
        // hand so that the test gets them without opening the menu on screen.
        Q_EMIT recent->aboutToShow();
        QCOMPARE(recent->actions().front()->text(), u"Recent.storvane"_s);
        recent->actions().front()->trigger();
        documents.settle();
        // The document made with New is still open, so the one from the recent menu is the second.
        QCOMPARE(Document::documents().size(), std::size_t(2));
        window.menuAction(MenuItemId::importFile).trigger();
        QCOMPARE(world.chooser->pending->request.extensions, (QStringList{u"fdx"_s, u"fountain"_s}));
        world.chooser->answer(std::nullopt);
        window.menuAction(MenuItemId::menuPreferencces).trigger();
        QVERIFY(world.controller->preferencesController()->window()->isVisible());
        world.controller->preferencesController()->window()->hide();
    }

    // Preferences over the dark start window are dark like it; over a document window they take the
    // application's colours again.
    void preferencesMatchTheWindowTheyOpenOver()
    {
        DocumentWorld documents;
        ControllerWorld world;
        // Returns the lightness of the window colour, from 0 for black to 255 for white, so a
        // value below 128 lies in the dark half.
        const auto darkness = [&] {
            return world.controller->preferencesController()->window()->palette().color(QPalette::Window).lightness();
        };
        world.controller->showChooser(true);
        QVERIFY(world.controller->chooserWindow()->isVisible());
        world.controller->showPreferences();
        QCOMPARE(world.controller->preferencesController()->window()->palette().color(QPalette::Window),
                 ChooserMainView::companionPalette().color(QPalette::Window));
        QVERIFY(darkness() < 128);
        // Hidden before the next showPreferences, so that the window is opened anew over the
        // document and has to choose its colours again.
        world.controller->preferencesController()->window()->hide();
        world.controller->newDocument();
        documents.settle();
        QVERIFY(!world.controller->chooserWindow()->isVisible());
        world.controller->showPreferences();
        // The same window object served both times, so this also shows that the dark palette set
        // earlier was taken off.
        QCOMPARE(world.controller->preferencesController()->window()->palette().color(QPalette::Window),
                 QApplication::palette().color(QPalette::Window));
        world.controller->preferencesController()->window()->hide();
    }
};

// Registers the class with the test runner. The include that follows brings in the meta-object
// code of a Q_OBJECT class defined in a source file; without it the slots could not be found and
// the program would not link.
STORVANE_QTEST(DocumentControllerTest)

#include "DocumentControllerTest.moc"
