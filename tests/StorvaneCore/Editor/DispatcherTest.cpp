#include "EditorTestSupport.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/Dispatcher.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Model/Charakter.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectChanges.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Selection/PostActions.h"

#include "Foundation/MainQueue.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;
using namespace Qt::StringLiterals;

namespace {

// One open document with one controller that delegate "A" follows; the opening's own post-action has
// run, so the dispatcher starts idle.
class DispatcherTest : public testing::Test
{
protected:
    void SetUp() override
    {
        session = packages.open(packages.makePackage(u"Doc.storvane"_s, {}));
        ASSERT_TRUE(session);
        controller = session->makeController(true).value();
        controller->delegates().add(delegate, false);
        packages.advance(10);
        ASSERT_FALSE(dispatcher().inExecution());
        log->clear();
    }

    Dispatcher &dispatcher() { return session->dispatcher(); }
    ObjectContext &context() { return *session->packageManager().objectContext(); }
    Revision &revision() { return controller->revision(); }
    // Posts the context's pending change now, as the end of an event-loop pass would.
    void post() { context().processPendingChanges(); }
    void queue(const QString &name) { dispatcher().addPostAction(name, [this, name] { *log << name; }); }

    EditorPackages packages;
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    std::unique_ptr<DocumentSession> session;
    EditorController *controller = nullptr;
    RecordingDelegate delegate{u"A"_s, log};
};

TEST_F(DispatcherTest, ChangesThatArriveTogetherAreDeliveredOnceWithTheirAttributeNamesConcatenated)
{
    const std::vector<Charakter *> cast = Charakter::find(&revision());
    ASSERT_FALSE(cast.empty());
    Charakter *charakter = cast.front();
    std::optional<CoreDataNotificationObject> seen;
    delegate.onNotification = [&](const CoreDataNotificationObject &info) { seen.emplace(info); };

    revision().setLabel(u"first"_s);
    post();
    revision().setLabel(u"second"_s);
    charakter->setName(u"x"_s);
    post();
    EXPECT_TRUE(dispatcher().hasAccumulatedChange());
    EXPECT_EQ(delegate.notifications, 0) << "nothing before the pass";

    packages.turn();
    ASSERT_EQ(delegate.notifications, 1);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->updated(), (std::vector<ManagedObject *>{&revision(), charakter}));
    EXPECT_EQ(seen->all(), seen->updated());
    EXPECT_EQ(seen->changes().value(&revision()), (QStringList{u"label"_s, u"label"_s})) << "repeats kept";
    EXPECT_EQ(seen->changes().value(charakter), QStringList{u"name"_s});
    EXPECT_TRUE(seen->contains<Revision>());
    EXPECT_TRUE((seen->containsAny<Page, Charakter>()));
    EXPECT_FALSE(seen->contains<Page>());
    EXPECT_TRUE(seen->contains<ManagedObject>()) << "the base class holds every object";
    EXPECT_FALSE(seen->containsAny<>());
    EXPECT_FALSE(seen->containsInsertion<Page>());
    EXPECT_TRUE(dispatcher().changesInObjects().isEmpty());
    EXPECT_TRUE(seen->dump().startsWith(u"U Revision"_s)) << seen->dump().toStdString();
}

// The object lists of one delivery: inserted, then updated, then deleted.
TEST_F(DispatcherTest, TheDeliveredObjectsComeInsertedThenUpdatedThenDeleted)
{
    const std::vector<Charakter *> cast = Charakter::find(&revision());
    ASSERT_GE(cast.size(), 2u);
    std::optional<CoreDataNotificationObject> seen;
    delegate.onNotification = [&](const CoreDataNotificationObject &info) { seen.emplace(info); };
    Charakter *added = Charakter::create(&revision());
    post();
    context().deleteObject(cast[1]);
    cast[0]->setName(u"renamed"_s);
    post();
    packages.turn();
    ASSERT_TRUE(seen);
    ASSERT_FALSE(seen->inserted().empty());
    EXPECT_EQ(seen->inserted().front(), added);
    EXPECT_TRUE(seen->containsInsertion<Charakter>());
    EXPECT_NE(std::find(seen->deleted().begin(), seen->deleted().end(), cast[1]), seen->deleted().end());
    EXPECT_NE(std::find(seen->updated().begin(), seen->updated().end(), cast[0]), seen->updated().end());
    std::vector<ManagedObject *> all = seen->inserted();
    all.insert(all.end(), seen->updated().begin(), seen->updated().end());
    all.insert(all.end(), seen->deleted().begin(), seen->deleted().end());
    EXPECT_EQ(seen->all(), all);
    EXPECT_EQ(delegate.notifications, 1);
}

// Each pass runs one branch: one pre-action per pass, then the change, then every post-action queued so
// far; an action queued during a pass waits for the next one.
TEST_F(DispatcherTest, EachPassRunsOneBranch)
{
    dispatcher().addPreAction(u"pre1"_s, [this] { *log << u"pre1"_s; });
    dispatcher().addPreAction(u"pre2"_s, [this] { *log << u"pre2"_s; });
    dispatcher().addPostAction(u"post1"_s, [this] {
        *log << u"post1"_s;
        queue(u"post3"_s);
    });
    queue(u"post2"_s);
    queue(u"post2"_s); // an equal name is neither merged nor replaced
    revision().setLabel(u"changed"_s);
    post();

    const QStringList expected[] = {
        {u"pre1"_s},
        {u"pre2"_s},
        {u"A:change 0/1/0"_s},
        {u"post1"_s, u"post2"_s, u"post2"_s},
        {u"post3"_s},
        {},
    };
    for (const QStringList &pass : expected) {
        log->clear();
        packages.turn();
        EXPECT_EQ(*log, pass);
    }
    EXPECT_TRUE(dispatcher().postActionNames().empty());
}

// A change gathered while pre-actions run is delivered after the last of them, even when nothing else
// is queued.
TEST_F(DispatcherTest, AChangeLeftAfterThePreActionsIsStillDelivered)
{
    dispatcher().addPreAction(u"pre"_s, [this] { *log << u"pre"_s; });
    revision().setLabel(u"changed"_s);
    post();
    packages.turn();
    EXPECT_EQ(*log, QStringList{u"pre"_s});
    EXPECT_TRUE(dispatcher().closureForNextRunLoopAlreadyExists());
    packages.turn();
    EXPECT_EQ(*log, (QStringList{u"pre"_s, u"A:change 0/1/0"_s}));
}

TEST_F(DispatcherTest, RefreshAreasAreMarkedAfterThePendingChangeIsDelivered)
{
    RecordingTarget view(u"view"_s, log);
    revision().setLabel(u"changed"_s);
    post();
    dispatcher().addRefreshArea(QRectF(1, 2, 3, 4), view);
    dispatcher().addRefreshArea(std::nullopt, view);
    packages.turn();
    EXPECT_EQ(*log, QStringList{u"A:change 0/1/0"_s});
    packages.turn();
    EXPECT_EQ(*log, (QStringList{u"A:change 0/1/0"_s, u"view:mark 1,2 3x4"_s, u"view:mark whole"_s}));
    EXPECT_EQ(dispatcher().refreshAreaCount(), 0u);
}

// A post-action that changes the store: the areas wait for that change's delivery.
TEST_F(DispatcherTest, AChangeMadeByAPostActionHoldsTheRefreshAreasBack)
{
    RecordingTarget view(u"view"_s, log);
    dispatcher().addPostAction(u"edit"_s, [this] { revision().setLabel(u"by post-action"_s); });
    dispatcher().addRefreshArea(std::nullopt, view);
    packages.turn();
    EXPECT_TRUE(log->isEmpty()) << log->join(u'|').toStdString();
    EXPECT_EQ(dispatcher().refreshAreaCount(), 1u);
    packages.turn();
    EXPECT_EQ(*log, QStringList{u"A:change 0/1/0"_s});
    packages.turn();
    EXPECT_EQ(*log, (QStringList{u"A:change 0/1/0"_s, u"view:mark whole"_s}));
}

TEST_F(DispatcherTest, TheAreasOfAViewThatClosedAreDropped)
{
    auto view = std::make_unique<RecordingTarget>(u"view"_s, log);
    RecordingTarget other(u"other"_s, log);
    dispatcher().addRefreshArea(std::nullopt, *view);
    dispatcher().addRefreshArea(std::nullopt, other);
    view.reset();
    packages.turn();
    EXPECT_EQ(*log, QStringList{u"other:mark whole"_s});
}

// The selection's post-actions queued during a delivery (where the caret goes) run before the pass that
// marks the redraw areas queued with them, so a view never paints the change before its caret has moved.
TEST_F(DispatcherTest, TheSelectionsPostActionsRunBeforeTheAreasOfTheSameChangeAreMarked)
{
    RecordingTarget view(u"view"_s, log);
    delegate.onNotification = [&](const CoreDataNotificationObject &) {
        controller->postActions().post(u"caret"_s, [this] { *log << u"caret"_s; });
        dispatcher().addRefreshArea(std::nullopt, view);
    };
    revision().setLabel(u"typed"_s);
    post();
    packages.queue.runPending();
    EXPECT_EQ(*log, (QStringList{u"A:change 0/1/0"_s, u"caret"_s, u"view:mark whole"_s}));
}

// A delegate that answers every delivery with a change of its own keeps the passes going: they run at
// once for a while, then one per pause of the main queue's idle chain, so the loop is not spun and no
// delivery is lost; the first delivery without an answer ends the chain.
TEST_F(DispatcherTest, ADelegateThatAnswersEveryDeliveryIsSlowedNotSpun)
{
    int deliveries = 0;
    delegate.onNotification = [&](const CoreDataNotificationObject &) {
        ++deliveries;
        revision().setLabel(QString::number(deliveries));
    };
    revision().setLabel(u"typed"_s);
    post();

    packages.queue.runPending();
    EXPECT_EQ(deliveries, MainQueue::idleChainLimit + 1) << "the chain's first steps run without delay";
    EXPECT_TRUE(dispatcher().hasAccumulatedChange());
    EXPECT_EQ(MainQueue::shared().nextDueMs(), packages.queue.nowMs() + MainQueue::idleChainPauseMs);

    packages.advance(10 * MainQueue::idleChainPauseMs);
    EXPECT_EQ(deliveries, MainQueue::idleChainLimit + 11) << "then one per pause";

    delegate.onNotification = nullptr;
    packages.advance(MainQueue::idleChainPauseMs);
    EXPECT_EQ(deliveries, MainQueue::idleChainLimit + 11);
    EXPECT_FALSE(dispatcher().hasAccumulatedChange());
    EXPECT_FALSE(dispatcher().closureForNextRunLoopAlreadyExists());
    EXPECT_EQ(revision().label(), QString::number(MainQueue::idleChainLimit + 11)) << "the last answer was delivered";
}

TEST_F(DispatcherTest, EveryHandledNotificationKeepsItBusyForThreeMilliseconds)
{
    revision().setLabel(u"changed"_s);
    post();
    EXPECT_EQ(dispatcher().busyCounter(), 1);
    packages.advance(1); // the delivery
    EXPECT_TRUE(dispatcher().inExecution());
    packages.advance(1);
    EXPECT_TRUE(dispatcher().inExecution()) << "2 ms after the notification";
    packages.advance(1);
    EXPECT_EQ(dispatcher().busyCounter(), 0);
    EXPECT_FALSE(dispatcher().inExecution());
}

TEST_F(DispatcherTest, ASaveRunsOnlyTheSaveAction)
{
    int saves = 0;
    session->setSaveAction([&] { ++saves; });
    post();
    ASSERT_TRUE(session->packageManager().save().ok());
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(dispatcher().closureForNextRunLoopAlreadyExists()) << "no pass for a save";
    EXPECT_FALSE(dispatcher().hasAccumulatedChange());
    EXPECT_EQ(dispatcher().busyCounter(), 1);
    packages.advance(5);
    EXPECT_TRUE(log->isEmpty()) << log->join(u'|').toStdString();
}

TEST_F(DispatcherTest, ANotificationWithoutChangesSchedulesAPassButStoresNothing)
{
    NotificationCenter::defaultCenter().post(ObjectContext::objectsDidChangeNotification, &context());
    EXPECT_TRUE(dispatcher().closureForNextRunLoopAlreadyExists());
    EXPECT_FALSE(dispatcher().hasAccumulatedChange());
    packages.turn();
    EXPECT_TRUE(log->isEmpty());
}

// A controller listed twice is listed once, at the end; a killed or destroyed one is no longer called.
TEST_F(DispatcherTest, ControllersAreListedOnceAndLeaveWhenKilledOrDestroyed)
{
    EditorController *second = session->makeController(false).value();
    RecordingDelegate other(u"B"_s, log);
    second->delegates().add(other, false);
    dispatcher().add(*controller);
    EXPECT_EQ(dispatcher().editorControllers(), (std::vector<EditorController *>{second, controller}));

    revision().setLabel(u"one"_s);
    post();
    packages.turn();
    EXPECT_EQ(*log, (QStringList{u"B:change 0/1/0"_s, u"A:change 0/1/0"_s}));

    log->clear();
    controller->delegates().kill();
    session->closeController(*second);
    EXPECT_TRUE(dispatcher().editorControllers().empty());
    revision().setLabel(u"two"_s);
    post();
    packages.turn();
    EXPECT_TRUE(log->isEmpty()) << log->join(u'|').toStdString();
}

// The delivery without a context set (the owner has not set it yet) still reaches the delegates.
TEST_F(DispatcherTest, APassWithoutObjectContextStillDelivers)
{
    dispatcher().setObjectContext(nullptr);
    revision().setLabel(u"changed"_s);
    post();
    packages.turn();
    EXPECT_EQ(*log, QStringList{u"A:change 0/1/0"_s});
    dispatcher().processPendingChanges(); // nothing to ask
}

} // namespace
