/*
 * Follows a DocumentSession from opening an existing package to closing it. The opening has to
 * connect the package manager, the dispatcher, the undo manager and the chunked undo to one
 * another, and must leave no package open when it fails. Most of the tests run on the recording
 * fakes that EditorPackages installs as the current PackageEnvironment; two replace that
 * environment after the package is made and before it is opened. The last one sends a single store
 * change through the dispatcher to two controllers.
 */
#include "EditorTestSupport.h"

#include "Editor/BackgroundTaskManager.h"
#include "Editor/ChunkUndoManager.h"
#include "Editor/Dispatcher.h"
#include "Editor/EditingEnvironment.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Text/AttributedString.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;
using namespace Qt::StringLiterals;

namespace {

TEST(DocumentSessionTest, OpeningWiresTheDispatcherAndTheChunkedUndo)
{
    EditorPackages packages;
    const QString package = packages.makePackage(u"Doc.storvane"_s, {});
    // Making the package may use the services too, so the log is emptied to leave just the calls
    // of the opening.
    packages.serviceLog->clear();
    int saves = 0;
    DocumentSession::Options options;
    options.saveAction = [&] { ++saves; };
    auto opened = DocumentSession::open(package, options);
    ASSERT_TRUE(opened.ok()) << opened.error().message().toStdString();
    DocumentSession &session = *opened.value();
    PackageManager &manager = session.packageManager();

    EXPECT_EQ(manager.dispatcher(), &session.dispatcher());
    EXPECT_EQ(session.dispatcher().objectContext(), manager.objectContext());
    EXPECT_EQ(&session.chunkUndoManager(), manager.chunkUndoManager());
    // The unchecked cast holds because this test keeps the environment of EditorPackages, whose
    // chunked undo is the fake. Under editingEnvironment() it would be undefined behaviour.
    auto &chunkUndo = static_cast<FakeChunkUndo &>(session.chunkUndoManager());
    EXPECT_EQ(chunkUndo.packageManager, &manager);
    EXPECT_EQ(chunkUndo.dispatcher, &session.dispatcher());
    EXPECT_EQ(chunkUndo.internalUndoManager(), &session.undoManager());
    // Opening only queues the reset of the history. It runs in a later pass, which is why the
    // service log below does not show it yet.
    EXPECT_EQ(session.dispatcher().postActionNames(), std::vector<QString>{u"undoreset"_s});
    EXPECT_EQ(*packages.serviceLog, (QStringList{u"chunkUndo.setObjectContext"_s, u"chunkUndo.setPackage"_s}));

    // One millisecond is enough for the dispatcher's queued pass, and with it the reset, to run.
    packages.advance(1);
    EXPECT_EQ(packages.serviceLog->last(), u"chunkUndo.reset"_s) << "the history is cleared once set up";
    ASSERT_TRUE(manager.save().ok());
    EXPECT_EQ(saves, 1);
}

// The application's environment opens a document with the real chunked undo and background tasks, and
// a controller made on it is editable.
TEST(DocumentSessionTest, TheApplicationsEnvironmentOpensWithTheRealEditorServices)
{
    EditorPackages packages;
    const QString package = packages.makePackage(u"Doc.storvane"_s, {});
    // Set after EditorPackages has installed its own environment and before open(), which is when
    // the services are made.
    PackageEnvironment::setCurrent(editingEnvironment());
    auto opened = DocumentSession::open(package);
    ASSERT_TRUE(opened.ok()) << opened.error().message().toStdString();
    DocumentSession &session = *opened.value();

    EXPECT_NE(dynamic_cast<ChunkUndoManager *>(&session.chunkUndoManager()), nullptr);
    EXPECT_NE(dynamic_cast<BackgroundTaskManager *>(session.packageManager().backgroundTaskManager()), nullptr);
    auto controller = session.makeController(true);
    ASSERT_TRUE(controller.ok()) << controller.error().message().toStdString();
    EXPECT_TRUE(controller.value()->editable());
    EXPECT_TRUE(session.close().ok());
}

// The path lies in the temporary folder but no package was made there, so the failure comes from
// the package itself and has to reach the caller with a message.
TEST(DocumentSessionTest, APackageThatDoesNotOpenAnswersItsMessage)
{
    EditorPackages packages;
    const auto opened = DocumentSession::open(packages.folder.filePath(u"Missing.storvane"_s));
    ASSERT_FALSE(opened.ok());
    EXPECT_FALSE(opened.error().message().isEmpty());
}

TEST(DocumentSessionTest, APackageWithoutTheEditorsChunkedUndoIsClosedAgain)
{
    EditorPackages packages;
    const QString package = packages.makePackage(u"Doc.storvane"_s, {});
    // A changed copy of the current environment: all its other services stay, so the missing
    // chunked undo is the single reason for the refusal.
    PackageEnvironment environment = PackageEnvironment::current();
    environment.editorServices.makeChunkUndoManager = nullptr;
    PackageEnvironment::setCurrent(environment);
    const auto opened = DocumentSession::open(package);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().message(), u"The document was opened without the editor services."_s);
    // The package itself could be opened here, and the lack of the service shows up afterwards. A
    // count of -1 means that the path is not registered as open, so the failed opening has
    // released it.
    EXPECT_EQ(PackageManager::countFor(package), -1) << "nothing left open";
}

// Two windows of one document: both follow an edit made through the shared context, each with its own
// layout; closing the document ends both and closes the package.
TEST(DocumentSessionTest, TwoControllersOnOnePackageFollowTheSameChanges)
{
    EditorPackages packages;
    const QString package = packages.makePackage(u"Doc.storvane"_s, {});
    std::unique_ptr<DocumentSession> session = packages.open(package);
    ASSERT_TRUE(session);
    EditorController *main = session->makeController(true).value();
    EditorController *second = session->makeController(false).value();
    // setup() prints its first layout delay to standard output. Capturing that gives a count of
    // the layouts: two lines, one for each controller.
    testing::internal::CaptureStdout();
    main->setup();
    second->setup();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(QString::fromStdString(printed).count(u"First layout delay: "_s), 2);
    EXPECT_TRUE(main->mainController());
    EXPECT_FALSE(second->mainController());
    EXPECT_EQ(&main->revision(), &second->revision());
    EXPECT_NE(&main->proxies(), &second->proxies());
    // Lets the work queued by the opening and the two setups finish before the delegates are
    // added, so that the log holds nothing but the edit below.
    packages.advance(10);

    auto log = std::make_shared<QStringList>();
    RecordingDelegate a(u"A"_s, log);
    RecordingDelegate b(u"B"_s, log);
    main->delegates().add(a, false);
    second->delegates().add(b, false);
    BaseItem *item = main->rootItem().firstChild();
    // Goes down the first children until an item carries text. If the chain ends without one, item
    // is null and the assertion stops the test before it is used.
    while (item && !item->text())
        item = item->firstChild();
    ASSERT_NE(item, nullptr);
    item->text()->setAttributedString(AttributedString(u"Changed for both windows"_s));
    // Posts the change at once instead of at the end of an event-loop pass; the advance that
    // follows then lets the dispatcher deliver it.
    session->packageManager().objectContext()->processPendingChanges();
    packages.advance(1);
    // One updated object and no inserted or deleted ones, reported to each window once, in the
    // order in which the controllers were made.
    EXPECT_EQ(*log, (QStringList{u"A:change 0/1/0"_s, u"B:change 0/1/0"_s}));

    ASSERT_TRUE(session->close().ok());
    EXPECT_TRUE(session->controllers().empty());
    EXPECT_TRUE(session->dispatcher().editorControllers().empty());
    // The session object outlives close(), but its package manager no longer has a context, so
    // pointers to model objects such as item must not be used from here on.
    EXPECT_EQ(session->packageManager().objectContext(), nullptr);
    EXPECT_EQ(PackageManager::countFor(package), -1);
    EXPECT_TRUE(session->close().ok()) << "a second close does nothing";
}

} // namespace
