/*
 * Drives Replace All from the Find panel and follows it as a chain of queued passes. The click
 * only queues the work. A dispatcher pass then makes at most one replacement and hands the changed
 * paragraph to the world's recording handler, and the chain goes on when the handler runs the
 * continuation it was given. Tests step the chain with pass() or let it run with settle(), then
 * read the remaining matches, the script and the handler's record.
 */
#include "FindToolsTestSupport.h"

#include "support/QtTestRegistry.h"

#include "Editor/Dispatcher.h"
#include "Editor/EditorController.h"
#include "Editor/EditorFind.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorTyping.h"
#include "Model/BaseItem.h"
#include "Model/Location.h"
#include "Model/Scene.h"
#include "EditorView/EditorView.h"
#include "EditorView/Find.h"
#include "EditorView/ItemChangedHandler.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const FindOptions anyCase{};

// Replace All of the search text by the replacement from the Find panel in find-and-replace mode.
void startReplaceAll(FindWorld &world, const QString &search, const QString &replacement)
{
    // The mode is set before the fields are filled, and the click comes last because the chain
    // works with the texts in the fields.
    Find &find = world.find();
    find.show();
    find.findAndReplace();
    find.searchField->setText(search);
    find.replaceField->setText(replacement);
    find.replaceAllButton->click();
}

bool replaceAllQueued(const FindWorld &world)
{
    // The chain shows up among the dispatcher's posted actions under its key. False means that it
    // has ended or that a handler is holding its continuation.
    const std::vector<QString> names = world.controller->dispatcher().postActionNames();
    return std::find(names.begin(), names.end(), Find::replaceAllKey) != names.end();
}

} // namespace

class FindReplaceAllTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneReplacementPerPass()
    {
        FindWorld world(henScript);
        startReplaceAll(world, u"hen"_s, u"cow"_s);
        // Nothing happens before the dispatcher's pass.
        QCOMPARE(world.controller->find().countAll(u"hen"_s, anyCase), 6);
        QList<int> counts;
        int passes = 0;
        while (replaceAllQueued(world) && passes < 200) {
            world.pass();
            ++passes;
            counts << world.controller->find().countAll(u"hen"_s, anyCase);
        }
        QVERIFY(!replaceAllQueued(world));
        int previous = 6;
        // A pass may replace nothing, so the count may stand still, but it must not rise or fall
        // by two. It has to go from 6 to 0 in single steps.
        for (int count : counts) {
            QVERIFY2(previous - count == 0 || previous - count == 1, "at most one replacement per pass");
            previous = count;
        }
        QCOMPARE(previous, 0);
        QVERIFY(passes >= 6);
        QCOMPARE(world.handler.changed,
                 (QStringList{u"INT. KITCcow - DAY"_s, u"The cow pecks. The Hen sleeps."_s,
                              u"The cow pecks. The cow sleeps."_s, u"A cowhouse stands by the hen."_s,
                              u"A cowhouse stands by the cow."_s, u"cow"_s}));
        QCOMPARE(world.script(), u"INT. KITCcow - DAY\nThe cow pecks. The cow sleeps.\nA cowhouse stands by the cow.\n"
                                 u"EXT. YARD - NIGHT\nNothing here.\ncow"_s);
    }

    // Text typed beforehand marks where the undo step must begin: the first undo restores all six
    // matches and keeps " Yet.", and only the second removes it.
    void oneUndoTakesBackAllTheReplacementsAndNothingBefore()
    {
        FindWorld world(henScript);
        BaseItem &nothing = *world.itemWithText(u"Nothing here."_s);
        world.select(nothing, 13, 13);
        world.controller->typing().insert(u" Yet."_s);
        world.settle();
        startReplaceAll(world, u"hen"_s, u"cow"_s);
        for (int pass = 0; pass < 100 && replaceAllQueued(world); ++pass)
            world.pass();
        world.settle();
        QCOMPARE(world.controller->find().countAll(u"hen"_s, anyCase), 0);
        world.controller->undo();
        world.settle();
        QCOMPARE(world.script(), u"INT. KITCHEN - DAY\nThe hen pecks. The Hen sleeps.\nA henhouse stands by the hen.\n"
                                 u"EXT. YARD - NIGHT\nNothing here. Yet.\nhen"_s);
        world.controller->undo();
        world.settle();
        QVERIFY(world.itemWithText(u"Nothing here."_s));
        world.controller->redo();
        world.settle();
        QVERIFY(world.itemWithText(u"Nothing here. Yet."_s));
        QCOMPARE(world.controller->find().countAll(u"hen"_s, anyCase), 6);
    }

    // "hens" contains "hen", so the chain has to resume behind the text it put in, or it would
    // find its own replacement again and again. The bound of 100 passes turns such a loop into a
    // failure.
    void aReplacementHoldingTheSearchTextEnds()
    {
        FindWorld world(henScript);
        startReplaceAll(world, u"hen"_s, u"hens"_s);
        for (int pass = 0; pass < 100 && replaceAllQueued(world); ++pass)
            world.pass();
        QVERIFY(!replaceAllQueued(world));
        QCOMPARE(world.handler.changed.size(), 6);
        QCOMPARE(world.script(), u"INT. KITChens - DAY\nThe hens pecks. The hens sleeps.\n"
                                 u"A henshouse stands by the hens.\nEXT. YARD - NIGHT\nNothing here.\nhens"_s);
    }

    void theChainNeverWrapsToTheStart()
    {
        FindWorld world(henScript);
        Find &find = world.find();
        find.searchField->setText(u"hen"_s);
        find.replaceField->setText(u"cow"_s);
        // Offset 5 lies just behind the "hen" of "henhouse", so the matches at 25 and in the last
        // paragraph are replaced. The four before that point must stay.
        find.continueReplaceAll(world.item(ItemType::general, 1), 5);
        world.settle();
        world.settle();
        QCOMPARE(world.script(), u"INT. KITCHEN - DAY\nThe hen pecks. The Hen sleeps.\nA henhouse stands by the cow.\n"
                                 u"EXT. YARD - NIGHT\nNothing here.\ncow"_s);
    }

    void aChangedParagraphWaitsForTheHandlersAnswer()
    {
        FindWorld world(henScript);
        world.handler.answerAtOnce = false;
        startReplaceAll(world, u"hen"_s, u"cow"_s);
        world.settle();
        QCOMPARE(world.handler.changed, QStringList{u"INT. KITCcow - DAY"_s});
        // However long the answer takes, nothing more is replaced.
        world.settle();
        world.settle();
        QCOMPARE(world.controller->find().countAll(u"hen"_s, anyCase), 5);
        // The continuation sits in the handler and not in the dispatcher's queue, so passing time
        // can't move the chain on.
        QVERIFY(!replaceAllQueued(world));
        QVERIFY(world.handler.answer());
        world.settle();
        QCOMPARE(world.controller->find().countAll(u"hen"_s, anyCase), 4);
        QCOMPARE(world.handler.changed.size(), 2);
        int answers = 0;
        while (world.handler.answer()) {
            ++answers;
            world.settle();
        }
        // Each of the six replacements leaves one continuation. The first was answered above,
        // which leaves five, and the last of these finds no further match.
        QCOMPARE(answers, 5);
        QCOMPARE(world.controller->find().countAll(u"hen"_s, anyCase), 0);
    }

    void aClosedWindowStopsTheChain()
    {
        FindWorld world(henScript);
        startReplaceAll(world, u"hen"_s, u"cow"_s);
        // Runs up to the first replacement, so that the window closes in the middle of the chain.
        while (world.controller->find().countAll(u"hen"_s, anyCase) == 6)
            world.pass();
        world.window.reset();
        world.settle();
        world.settle();
        QCOMPARE(world.controller->find().countAll(u"hen"_s, anyCase), 5);
        QVERIFY(!replaceAllQueued(world));
    }

    // The world has a second revision, so stepping back makes the shown one no longer the last.
    // Replace All must then change nothing, call no handler and leave nothing queued.
    void anOlderRevisionRefusesAndEndsTheChain()
    {
        FindWorld world(henScript, 1);
        QVERIFY(world.controller->revisions().previousRevision().ok());
        world.settle();
        QVERIFY(!world.controller->revisions().isLastRevision());
        const QString before = world.script();
        startReplaceAll(world, u"hen"_s, u"cow"_s);
        world.settle();
        QCOMPARE(world.script(), before);
        QVERIFY(world.handler.changed.isEmpty());
        QVERIFY(!replaceAllQueued(world));
    }

    void theStandInUpdatesAHeadingsLocationsThenGoesOn()
    {
        FindWorld world(henScript);
        LocationsItemChangedHandler standIn(*world.controller);
        BaseItem &heading = *world.item(ItemType::intExt, 1);
        BaseItem &general = *world.item(ItemType::general, 0);
        Scene *scene = dynamic_cast<Scene *>(world.item(ItemType::scene, 1));
        QVERIFY(scene);
        const Location *before = scene->location();
        int runs = 0;
        // For a paragraph that is not a heading the continuation runs at once and the scene's
        // location stays the same object.
        standIn.itemChanged(general, [&runs] { ++runs; });
        QCOMPARE(runs, 1);
        QCOMPARE(scene->location(), before);

        // In "EXT. YARD - NIGHT" the range 5 to 9 is YARD. The location's full name leaves out the
        // "EXT. " in front, hence "BARN - NIGHT".
        world.select(heading, 5, 9);
        QVERIFY(world.controller->find().replace(u"BARN"_s));
        standIn.itemChanged(heading, [&runs] { ++runs; });
        QCOMPARE(runs, 2);
        QVERIFY(scene->location());
        QCOMPARE(scene->location()->fullName(), u"BARN - NIGHT"_s);
    }
};

STORVANE_QTEST(FindReplaceAllTest)

#include "FindReplaceAllTest.moc"
