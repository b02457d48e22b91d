/*
 * Drives an undo manager through a small value whose setter registers its own inverse, and checks
 * that value after undo and redo. Replaying an inverse calls the same setter, so an undo records
 * the actions for redo and a redo records those for undo. Tests either switch off grouping by
 * event and open and close groups themselves, or keep a MainQueueTestDriver and call runPending to
 * end a pass of the event loop.
 */
#include "Foundation/MainQueue.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/UndoManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A value whose setter registers its own inverse, the way model objects do.
struct Register
{
    UndoManager &undo;
    int value = 0;

    void set(int newValue)
    {
        // Must be read before the assignment. Going from 1 to 2 registers set(1); replaying that
        // finds 2 and registers set(2), which is the redo.
        const int old = value;
        // The action captures this, so the object must stay alive and in place while it can be
        // replayed. The first argument is the target that removeAllActions matches.
        undo.registerUndo(this, [this, old] { set(old); });
        value = newValue;
    }
};

} // namespace

TEST(UndoManager, ExplicitGroupUndoesAndRedoesAsOneStep)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    Register a{undo};
    undo.beginUndoGrouping();
    a.set(1);
    a.set(2);
    // Names the group that is still open; the second group stays unnamed.
    undo.setActionName(QStringLiteral("Typing"));
    undo.endUndoGrouping();
    undo.beginUndoGrouping();
    a.set(3);
    undo.endUndoGrouping();

    EXPECT_TRUE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
    undo.undo();
    EXPECT_EQ(a.value, 2);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Typing"));
    // Inverses replay newest first, set(1) and then set(0). The opposite order would end at 1.
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Typing"));
    undo.redo();
    EXPECT_EQ(a.value, 2);
    undo.redo();
    EXPECT_EQ(a.value, 3);
    EXPECT_FALSE(undo.canRedo());
    // From 3 the two undos give 2 and 0, and the redo takes the group undone last, so it lands on
    // 2.
    undo.undo();
    undo.undo();
    undo.redo();
    EXPECT_EQ(a.value, 2) << "undo, undo, redo must land after the first group";
}

TEST(UndoManager, NestedGroupsCloseIntoTheirParent)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    Register a{undo};
    undo.beginUndoGrouping();
    a.set(1);
    undo.beginUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 2);
    a.set(2);
    undo.endUndoGrouping();
    a.set(3);
    undo.endUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 0);
    // The inner group's action keeps its place between the outer ones, so one undo goes 3, 2, 1,
    // 0.
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_FALSE(undo.canUndo());
    undo.redo();
    EXPECT_EQ(a.value, 3);
}

TEST(UndoManager, UndoWithNestedGroupsOpenDoesNothing)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    Register a{undo};
    undo.beginUndoGrouping();
    undo.beginUndoGrouping();
    a.set(1);
    // With two groups open, undo must neither replay the action nor close a group.
    undo.undo();
    EXPECT_EQ(a.value, 1);
    EXPECT_EQ(undo.groupingLevel(), 2);
}

TEST(UndoManager, OneAutomaticGroupPerPassOfTheEventLoop)
{
    MainQueueTestDriver driver;
    UndoManager undo;
    Register a{undo};
    a.set(1);
    a.set(2);
    // The first set opened the group and the second joined it, so the level is 1, not 2.
    EXPECT_EQ(undo.groupingLevel(), 1);
    EXPECT_TRUE(undo.canUndo()) << "an open automatic group with actions can be undone";
    // Runs the scheduled close, so the next set starts a group of its own.
    driver.runPending();
    EXPECT_EQ(undo.groupingLevel(), 0);
    a.set(3);
    driver.runPending();

    undo.undo();
    EXPECT_EQ(a.value, 2);
    undo.undo();
    EXPECT_EQ(a.value, 0);
}

TEST(UndoManager, AnAutomaticGroupClosedEarlyLeavesTheRestOfThePassAGroupOfItsOwn)
{
    MainQueueTestDriver driver;
    UndoManager undo;
    Register a{undo};
    a.set(1);
    undo.closeAutomaticGroup();
    EXPECT_EQ(undo.groupingLevel(), 0);
    a.set(2);
    a.set(3);
    driver.runPending(); // both scheduled closes run; the second finds its group, the first nothing
    EXPECT_EQ(undo.groupingLevel(), 0);

    // The sets to 2 and 3 share the group opened after the early close, so this goes from 3
    // straight to 1.
    undo.undo();
    EXPECT_EQ(a.value, 1);
    undo.undo();
    EXPECT_EQ(a.value, 0);

    // An explicit group is the caller's: it stays open.
    undo.beginUndoGrouping();
    a.set(4);
    undo.closeAutomaticGroup();
    EXPECT_EQ(undo.groupingLevel(), 1);
    undo.endUndoGrouping();
}

TEST(UndoManager, UndoClosesTheOpenAutomaticGroupFirst)
{
    MainQueueTestDriver driver;
    UndoManager undo;
    Register a{undo};
    a.set(1);
    a.set(2);
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(undo.groupingLevel(), 0);
    driver.runPending(); // the scheduled close finds nothing open
    // The late close must leave the redo recorded by the undo intact.
    EXPECT_TRUE(undo.canRedo());
    undo.redo();
    EXPECT_EQ(a.value, 2);
}

TEST(UndoManager, NewChangeClearsRedoButChangesMadeWhileUndoingDoNot)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    Register a{undo};
    undo.beginUndoGrouping();
    a.set(1);
    undo.endUndoGrouping();
    undo.undo();
    // The undo replayed set(0), whose own registration became the redo action.
    EXPECT_TRUE(undo.canRedo());
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    undo.beginUndoGrouping();
    a.set(5);
    undo.endUndoGrouping();
    // The set to 5 is a new change, so redoing the set to 1 is no longer offered.
    EXPECT_FALSE(undo.canRedo());
}

TEST(UndoManager, IsUndoingAndIsRedoingDuringReplayAndNotifications)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    std::vector<QString> seen;
    std::vector<ObserverRegistration> registrations;
    // The default center is shared, so the observers below are tied to this manager through &undo.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    for (const QString &name : {UndoManager::willUndoChangeNotification, UndoManager::didUndoChangeNotification,
                                UndoManager::willRedoChangeNotification, UndoManager::didRedoChangeNotification})
        registrations.emplace_back(center, center.addObserver(name, &undo, [&](const Notification &n) {
            seen.push_back(n.name);
        }));
    bool undoingSeen = false;
    bool redoingSeen = false;
    std::function<void()> action;
    // Captures itself by reference, which is why it is declared before it is assigned. Each run
    // registers it again, so the undo leaves something to redo.
    action = [&] {
        if (undo.isUndoing())
            undoingSeen = true;
        if (undo.isRedoing())
            redoingSeen = true;
        undo.registerUndo(&undo, action);
    };
    undo.beginUndoGrouping();
    undo.registerUndo(&undo, action);
    undo.endUndoGrouping();
    undo.undo();
    undo.redo();
    EXPECT_TRUE(undoingSeen);
    EXPECT_TRUE(redoingSeen);
    EXPECT_FALSE(undo.isUndoing());
    EXPECT_FALSE(undo.isRedoing());
    EXPECT_EQ(seen, (std::vector<QString>{UndoManager::willUndoChangeNotification, UndoManager::didUndoChangeNotification,
                                          UndoManager::willRedoChangeNotification, UndoManager::didRedoChangeNotification}));
}

TEST(UndoManager, DisabledRegistrationIsCounted)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    Register a{undo};
    undo.disableUndoRegistration();
    undo.disableUndoRegistration();
    // Two disables and one enable leave registration off, so the set to 1 below records nothing.
    undo.enableUndoRegistration();
    undo.beginUndoGrouping();
    a.set(1);
    undo.endUndoGrouping();
    // A closed group without actions does not count as something to undo.
    EXPECT_FALSE(undo.canUndo());
    undo.enableUndoRegistration();
    undo.beginUndoGrouping();
    a.set(2);
    undo.endUndoGrouping();
    // Goes back to 1, not 0, because the set to 1 was never recorded.
    undo.undo();
    EXPECT_EQ(a.value, 1);
}

TEST(UndoManager, RegistrationCountCountsWhatIsRecorded)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    Register a{undo};
    undo.beginUndoGrouping();
    a.set(1);
    a.set(2);
    undo.endUndoGrouping();
    EXPECT_EQ(undo.registrationCount(), 2u);
    undo.disableUndoRegistration();
    a.set(3);
    undo.enableUndoRegistration();
    EXPECT_EQ(undo.registrationCount(), 2u) << "nothing was recorded while registration was off";
    // Replays set(1) and set(0), and each registers its inverse: 2 + 2 = 4. The count grows and
    // does not fall when actions are used up.
    undo.undo();
    EXPECT_EQ(undo.registrationCount(), 4u) << "the undo recorded the two redo actions";
    undo.redo();
    EXPECT_EQ(undo.registrationCount(), 6u);
}

TEST(UndoManager, LevelsDropTheOldestGroups)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    // The limit counts groups, not actions. Of the four groups below, those for 3 and 4 remain, so
    // undoing stops at 2.
    undo.setLevelsOfUndo(2);
    Register a{undo};
    for (int i = 1; i <= 4; ++i) {
        undo.beginUndoGrouping();
        a.set(i);
        undo.endUndoGrouping();
    }
    undo.undo();
    undo.undo();
    EXPECT_EQ(a.value, 2);
    EXPECT_FALSE(undo.canUndo());
}

TEST(UndoManager, RemoveAllActionsOfOneTarget)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    Register a{undo};
    Register b{undo};
    undo.beginUndoGrouping();
    a.set(1);
    b.set(1);
    undo.endUndoGrouping();
    undo.beginUndoGrouping();
    b.set(2);
    undo.endUndoGrouping();

    // Only the actions targeting b go; the first group survives with a's action, so the undo below
    // leaves b at 2.
    undo.removeAllActions(&b);
    EXPECT_EQ(undo.undoStackDescription().size(), 1) << "the group holding only b's action is gone";
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(b.value, 2);
    EXPECT_FALSE(undo.canUndo());

    // Without a target it clears redo as well, here the group left by the undo just above.
    undo.removeAllActions();
    EXPECT_FALSE(undo.canRedo());
}
