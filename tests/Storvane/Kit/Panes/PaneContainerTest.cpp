/*
 * Exercises the container that swaps the panes of a window: the first showing, the slide between
 * two panes, the pool that keeps panes for reuse, and the switches it turns down. The tests drive
 * time by advancing the world's queue; a slide takes 21 ticks, 20 that place the views and one
 * that removes the old pane and the separator. Panes and toolbar record their calls in string
 * lists, which the tests compare with the expected sequence. Only one slide may run across all
 * containers, so a test has to end its own, by ticks or by destroying the container.
 */
#include "PaneTestSupport.h"

#include "Kit/Panes/PaneContainer.h"
#include "Kit/Panes/PaneDescriptions.h"
#include "Kit/Panes/PaneRegistry.h"
#include "Kit/Panes/StandInPane.h"

#include "../ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

namespace {

// Recording pane classes registered for one test under their names, removed at its end.
class RegisteredPanes
{
public:
    // Shared with the factories, which hold their own pointer to it.
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();

    // Registers a factory, not a pane, so a container gets a new object whenever its pool has none
    // of that class. rootY is the y at which the pane's root view is expected in the container.
    void add(const QString &name, TabGroups groups = {}, int rootY = 0)
    {
        // The values and the shared pointer are captured, not this, so the factory does not depend
        // on this object.
        PaneRegistry::shared().add(name, [log = log, name, groups, rootY] {
            auto pane = std::make_unique<RecordingPane>(name, log, groups);
            pane->rootY = rootY;
            return pane;
        });
        m_names << name;
    }
    // The registry is shared by the whole test program; a name left behind would still answer in
    // later tests.
    ~RegisteredPanes()
    {
        for (const QString &name : m_names)
            PaneRegistry::shared().remove(name);
    }

private:
    QStringList m_names;
};

// A window holding one container at its top-left corner, W × H.
struct ContainerWindow
{
    // The container is a child of the window and is deleted with it. The default size is the one
    // behind the tests that expect a root view of 1000 x 700.
    explicit ContainerWindow(int width = 1000, int height = 700)
    {
        window.resize(width, height);
        container = new PaneContainer(&window);
        container->setGeometry(0, 0, width, height);
    }
    QWidget window;
    PaneContainer *container;
};

// Where the three moving views lie after one tick, in the container's coordinates.
struct Frames
{
    QRect newRoot;
    QRect oldRoot;
    QRect separator;
};

// The frames after each of the 20 placing ticks of a slide in a container at x = 0: 19 steps that move
// every view by the step and widen it to whole points (left edge down, right edge up), then the exact
// end positions.
std::vector<Frames> expectedSlide(int width, int height, bool fromRight, int rootY)
{
    // The separator is two points wide, so it is out of sight at both ends of its way: from W + 2
    // to -2 when coming from the right, from -2 to W when coming from the left.
    const int separatorStart = fromRight ? width + 2 : -2;
    const int separatorEnd = fromRight ? -2 : width;
    // All three views use the separator's step. For a width of 1,000 it is 1004 / 20 = 50.2 from
    // the right and -1002 / 20 = -50.1 from the left, where subtracting the negative step moves
    // the views to the right.
    const double step = double(separatorStart - separatorEnd) / 20;
    // Works from the rounded left edge of the tick before but from the view's nominal width, so
    // rounding adds up in the position and not in the width. From the right at 1,000 points, 1000
    // - 50.2 = 949.8 becomes 949, then 949 - 50.2 = 898.8 becomes 898: 51 points a tick.
    auto moved = [&](int x, int w) {
        const double left = x - step;
        const int l = int(std::floor(left));
        return QRect(l, rootY, int(std::ceil(left + w)) - l, height);
    };
    std::vector<Frames> frames;
    // The starting places, which are not put in the list. The old view lies at y 0 here, but
    // moved() gives rootY to all three, so from the first tick the old view is expected at the new
    // pane's y.
    Frames now{QRect(fromRight ? width : -width, rootY, width, height), QRect(0, 0, width, height),
               QRect(separatorStart, rootY, 2, height)};
    for (int tick = 0; tick < 19; ++tick) {
        now = {moved(now.newRoot.x(), width), moved(now.oldRoot.x(), width), moved(now.separator.x(), 2)};
        frames.push_back(now);
    }
    // The twentieth frame is set outright because the rounded steps miss the end. From the right
    // at 1,000 points, nineteen moves of 51 leave the new view at 31, and one more would put it at
    // -20 instead of 0.
    frames.push_back({QRect(0, rootY, width, height), QRect(fromRight ? -width : width, rootY, width, height),
                      QRect(separatorEnd, rootY, 2, height)});
    return frames;
}

// Gives text such as (949,0 1001x700), to which a caller can add the tick.
QString frameText(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class PaneContainerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row. The slide state belongs to the
    // class, not to one container, so a slide left running would make show() return false in the
    // next test.
    void cleanup() { QVERIFY(!PaneContainer::animationInProgress()); }

    // The calls on both panes and the toolbar over a first showing, a slide and its end, and a reuse.
    void lifecycleOverShowSlideAndFinish()
    {
        PaneWorld world;
        RegisteredPanes panes;
        panes.add(QStringLiteral("Test.Write"), {{QStringLiteral("SubA"), QStringLiteral("SubB")},
                                                 {QStringLiteral("tipA"), QStringLiteral("tipB")}});
        panes.add(QStringLiteral("Test.Organize"));
        QStringList &log = *panes.log;
        // The toolbar writes to the panes' log, so the comparisons also fix the order between
        // toolbar calls and pane calls.
        RecordingToolbar toolbar(log);
        ContainerWindow box;
        box.window.show();
        NamedDescription write(QStringLiteral("Test.Write"), world, &box.window);
        NamedDescription organize(QStringLiteral("Test.Organize"), world, &box.window);
        PaneContainer &container = *box.container;

        // On a first showing the tab groups are read and handed to the toolbar before the pane
        // hears that it will appear.
        QVERIFY(container.show(write, world.chunkUndo(), world.dispatcher(), toolbar, 0));
        QCOMPARE(log, (QStringList{
                          QStringLiteral("Test.Write: tabGroups"),
                          QStringLiteral("toolbar tabs [SubA,SubB] [tipA,tipB]"),
                          QStringLiteral("Test.Write: willAppear Test.Write reuse=false undo=set at=(0,0)"),
                          QStringLiteral("Test.Write: didAppear Test.Write reuse=false inContainer=yes"),
                      }));
        Pane *writePane = container.pane();
        QVERIFY(writePane);
        QCOMPARE(writePane->chunkUndoManager(), &world.chunkUndo());
        QCOMPARE(writePane->rootView().geometry(), QRect(0, 0, 1000, 700));
        QCOMPARE(container.lastOffset(), std::optional<int>(0));
        // The first showing does not slide and leaves no separator behind.
        QVERIFY(!PaneContainer::animationInProgress());
        QCOMPARE(container.separator(), nullptr);
        QCOMPARE(container.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 1);
        QCOMPARE(box.window.focusWidget(), &writePane->rootView());

        log.clear();
        QVERIFY(container.show(organize, world.chunkUndo(), world.dispatcher(), toolbar, 1));
        // The outgoing pane updates its description before the new one is asked for its tabs, but
        // its willDisappear waits for the end of the slide. A pane without tab groups still makes
        // a toolbar call, with empty lists.
        QCOMPARE(log, (QStringList{
                          QStringLiteral("Test.Write: updatePaneDescription"),
                          QStringLiteral("Test.Organize: tabGroups"),
                          QStringLiteral("toolbar tabs [] []"),
                          QStringLiteral("Test.Organize: willAppear Test.Organize reuse=false undo=set at=(0,0)"),
                          QStringLiteral("Test.Organize: didAppear Test.Organize reuse=false inContainer=yes"),
                      }));
        Pane *organizePane = container.pane();
        QVERIFY(organizePane != writePane);
        QVERIFY(PaneContainer::animationInProgress());
        // The focus moves when the slide starts, not when it ends.
        QCOMPARE(box.window.focusWidget(), &organizePane->rootView());
        // The separator lies above the incoming root view.
        const auto children = container.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // The old root view, the new one and the separator.
        QCOMPARE(children.size(), 3);
        QCOMPARE(children.back(), container.separator());

        log.clear();
        // All 20 placing ticks pass without a call to either pane; the next tick finishes. The old
        // view leaves the container between willDisappear and didDisappear, which is why
        // inContainer changes from yes to no.
        world.queue.advance(20 * PaneContainer::slideTickMs);
        QVERIFY(log.isEmpty());
        QVERIFY(PaneContainer::animationInProgress());
        world.queue.advance(PaneContainer::slideTickMs);
        QCOMPARE(log, (QStringList{
                          QStringLiteral("Test.Write: willDisappear true inContainer=yes"),
                          QStringLiteral("Test.Write: didDisappear true inContainer=no"),
                      }));
        QVERIFY(!PaneContainer::animationInProgress());
        QCOMPARE(container.separator(), nullptr);
        QCOMPARE(container.findChildren<QWidget *>(Qt::FindDirectChildrenOnly),
                 QList<QWidget *>{&organizePane->rootView()});

        // Shown again, the Write pane comes from the pool, its root view back at the origin.
        log.clear();
        QVERIFY(container.show(write, world.chunkUndo(), world.dispatcher(), toolbar, 0));
        QCOMPARE(container.pane(), writePane);
        // The slide out had left this view at x = -1000. It is put back before willAppear, so the
        // pane does not see the old position there.
        QVERIFY(log.contains(QStringLiteral("Test.Write: willAppear Test.Write reuse=true undo=set at=(0,0)")));
        QVERIFY(log.contains(QStringLiteral("Test.Write: didAppear Test.Write reuse=true inContainer=yes")));
        // Two classes, two entries: showing Write a second time adds none.
        QCOMPARE(container.reusablePane().size(), std::size_t(2));
        world.queue.advance(21 * PaneContainer::slideTickMs);

        log.clear();
        // Help goes to the pane on show, which is Write again since the last switch.
        container.showHelp();
        QCOMPARE(log, QStringList{QStringLiteral("Test.Write: showHelp")});
    }

    // Where the new root view and the separator start, by the offsets of the last and the new pane.
    void slideDirection_data()
    {
        // fromRight is true just when the new offset is greater than the last one; an equal offset
        // counts as from the left. The distance makes no difference, as the row from 0 to 2 shows.
        QTest::addColumn<int>("lastOffset");
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("fromRight");
        QTest::newRow("Organize after Write") << 0 << 1 << true;
        QTest::newRow("Write after Organize") << 1 << 0 << false;
        QTest::newRow("Analyze after Creative Corner") << 3 << 2 << false;
        QTest::newRow("Creative Corner after Analyze") << 2 << 3 << true;
        QTest::newRow("Analyze after Write") << 0 << 2 << true;
        QTest::newRow("same offset") << 1 << 1 << false;
    }
    void slideDirection()
    {
        QFETCH(int, lastOffset);
        QFETCH(int, offset);
        QFETCH(bool, fromRight);
        PaneWorld world;
        RegisteredPanes panes;
        panes.add(QStringLiteral("Test.First"));
        panes.add(QStringLiteral("Test.Second"));
        QStringList toolbarLog;
        RecordingToolbar toolbar(toolbarLog);
        ContainerWindow box(600, 400);
        NamedDescription first(QStringLiteral("Test.First"), world, &box.window);
        NamedDescription second(QStringLiteral("Test.Second"), world, &box.window);
        PaneContainer &container = *box.container;
        // This showing is only there to leave lastOffset behind for the next one to be compared
        // with.
        QVERIFY(container.show(first, world.chunkUndo(), world.dispatcher(), toolbar, lastOffset));
        QVERIFY(container.show(second, world.chunkUndo(), world.dispatcher(), toolbar, offset));
        // Read before the first tick, so these are the starting places: at a width of 600 the new
        // view waits at 600 or -600 and the separator at 602 or -2.
        QCOMPARE(container.pane()->rootView().geometry(), QRect(fromRight ? 600 : -600, 0, 600, 400));
        QCOMPARE(container.separator()->geometry(), QRect(fromRight ? 602 : -2, 0, 2, 400));
        // The container takes over the new offset when the slide starts, not when it ends.
        QCOMPARE(container.lastOffset(), std::optional<int>(offset));
        world.queue.advance(21 * PaneContainer::slideTickMs);
    }

    // The frames of the three views after every tick, for an even and an odd width.
    void framesAtEveryTick_data()
    {
        // The two widths give steps with different fractions: from the right 1004 / 20 = 50.2 and
        // 1003 / 20 = 50.15, from the left -50.1 and -50.05. One row also places the new pane at y
        // 3, which the old view and the separator have to follow.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("fromRight");
        QTest::addColumn<int>("rootY");
        QTest::newRow("W 1000 from the right") << 1000 << true << 0;
        QTest::newRow("W 1000 from the left") << 1000 << false << 0;
        QTest::newRow("W 999 from the left, placed lower") << 999 << false << 3;
        QTest::newRow("W 999 from the right") << 999 << true << 0;
    }
    void framesAtEveryTick()
    {
        QFETCH(int, width);
        QFETCH(bool, fromRight);
        QFETCH(int, rootY);
        const int height = 700;
        PaneWorld world;
        RegisteredPanes panes;
        panes.add(QStringLiteral("Test.Old"));
        panes.add(QStringLiteral("Test.New"), {}, rootY);
        QStringList toolbarLog;
        RecordingToolbar toolbar(toolbarLog);
        ContainerWindow box(width, height);
        NamedDescription oldDescription(QStringLiteral("Test.Old"), world, &box.window);
        NamedDescription newDescription(QStringLiteral("Test.New"), world, &box.window);
        PaneContainer &container = *box.container;
        QVERIFY(container.show(oldDescription, world.chunkUndo(), world.dispatcher(), toolbar, 1));
        QWidget &oldRoot = container.pane()->rootView();
        // The old pane was shown at offset 1, so 2 brings the new one in from the right and 0 from
        // the left.
        QVERIFY(container.show(newDescription, world.chunkUndo(), world.dispatcher(), toolbar, fromRight ? 2 : 0));
        QWidget &newRoot = container.pane()->rootView();
        // This pointer is good for the 20 placing ticks only. The tick after them drops the
        // separator, so it is not read below the loop.
        QWidget *separator = container.separator();

        const std::vector<Frames> expected = expectedSlide(width, height, fromRight, rootY);
        for (std::size_t tick = 0; tick < expected.size(); ++tick) {
            world.queue.advance(PaneContainer::slideTickMs);
            // Holds after the twentieth tick too, when the views already lie at their end
            // positions, because finishing takes a tick of its own.
            QVERIFY(PaneContainer::animationInProgress());
            const QString at = QStringLiteral(" after tick %1").arg(tick);
            // The tick is added to both sides, so it cannot change the result but names the tick
            // when a comparison fails.
            QCOMPARE(frameText(newRoot.geometry()) + at, frameText(expected[tick].newRoot) + at);
            QCOMPARE(frameText(oldRoot.geometry()) + at, frameText(expected[tick].oldRoot) + at);
            QCOMPARE(frameText(separator->geometry()) + at, frameText(expected[tick].separator) + at);
        }
        world.queue.advance(PaneContainer::slideTickMs);
        QVERIFY(!PaneContainer::animationInProgress());
        QCOMPARE(newRoot.geometry(), QRect(0, rootY, width, height));
    }

    // The numbers of the slide of a 1,000-point container from the right, written out.
    void thousandPointsFromTheRight()
    {
        PaneWorld world;
        RegisteredPanes panes;
        panes.add(QStringLiteral("Test.Old"));
        panes.add(QStringLiteral("Test.New"));
        QStringList toolbarLog;
        RecordingToolbar toolbar(toolbarLog);
        ContainerWindow box(1000, 700);
        NamedDescription oldDescription(QStringLiteral("Test.Old"), world, &box.window);
        NamedDescription newDescription(QStringLiteral("Test.New"), world, &box.window);
        PaneContainer &container = *box.container;
        QVERIFY(container.show(oldDescription, world.chunkUndo(), world.dispatcher(), toolbar, 0));
        QVERIFY(container.show(newDescription, world.chunkUndo(), world.dispatcher(), toolbar, 1));
        QWidget &newRoot = container.pane()->rootView();
        QCOMPARE(container.separator()->x(), 1002);
        world.queue.advance(PaneContainer::slideTickMs);
        // 1000 - 50.2 and 1002 - 50.2, widened to whole points.
        QCOMPARE(newRoot.geometry(), QRect(949, 0, 1001, 700));
        // The left edge 951.8 goes down to 951 and the right edge 953.8 up to 954, which makes the
        // two-point separator three points wide. The root view gains its extra point the same way,
        // from 949.8 and 1949.8 to 949 and 1950.
        QCOMPARE(container.separator()->geometry(), QRect(951, 0, 3, 700));
        // The twentieth tick sets the exact end positions and gives the views their true widths
        // back, 1000 and 2.
        world.queue.advance(19 * PaneContainer::slideTickMs);
        QCOMPARE(newRoot.geometry(), QRect(0, 0, 1000, 700));
        QCOMPARE(container.separator()->geometry(), QRect(-2, 0, 2, 700));
        world.queue.advance(PaneContainer::slideTickMs);
    }

    // While the first window slides, show() returns false in the second container and in the first
    // one too. A refused call leaves pane, offset and toolbar as they were.
    void secondContainerWaitsForTheSlide()
    {
        PaneWorld world;
        RegisteredPanes panes;
        panes.add(QStringLiteral("Test.A"));
        panes.add(QStringLiteral("Test.B"));
        QStringList toolbarLog;
        RecordingToolbar toolbar(toolbarLog);
        ContainerWindow first;
        ContainerWindow second;
        NamedDescription a(QStringLiteral("Test.A"), world, &first.window);
        NamedDescription b(QStringLiteral("Test.B"), world, &first.window);
        // Names the same class as a pane in the first window, so that the end of the test can
        // compare the two pools.
        NamedDescription inSecond(QStringLiteral("Test.A"), world, &second.window);
        QVERIFY(first.container->show(a, world.chunkUndo(), world.dispatcher(), toolbar, 0));
        QVERIFY(first.container->show(b, world.chunkUndo(), world.dispatcher(), toolbar, 1));

        toolbarLog.clear();
        QVERIFY(!second.container->show(inSecond, world.chunkUndo(), world.dispatcher(), toolbar, 0));
        QVERIFY(!first.container->show(a, world.chunkUndo(), world.dispatcher(), toolbar, 0));
        QCOMPARE(second.container->pane(), nullptr);
        QCOMPARE(second.container->lastOffset(), std::nullopt);
        // Still the offset of the showing that started the slide, not the 0 that was just refused.
        QCOMPARE(first.container->lastOffset(), std::optional<int>(1));
        QVERIFY(toolbarLog.isEmpty());

        // Twenty ticks are not enough, although the views have arrived; the 21st lets the next
        // switch through.
        world.queue.advance(20 * PaneContainer::slideTickMs);
        QVERIFY(!second.container->show(inSecond, world.chunkUndo(), world.dispatcher(), toolbar, 0));
        world.queue.advance(PaneContainer::slideTickMs);
        // This is the second container's first showing, so it starts no slide of its own and needs
        // no ticks after it.
        QVERIFY(second.container->show(inSecond, world.chunkUndo(), world.dispatcher(), toolbar, 0));

        // Each container has its own pool: the same class, two pane objects.
        QVERIFY(second.container->pane());
        QVERIFY(second.container->pane() != first.container->reusablePane().at(QStringLiteral("Test.A")).get());
        QCOMPARE(second.container->reusablePane().size(), std::size_t(1));
    }

    // A pane joins the chunked undo once however often it is shown; a destroyed container takes its
    // panes off the manager.
    void oneUndoAfterThreeShowingsCallsEachHookOnce()
    {
        PaneWorld world;
        RegisteredPanes panes;
        panes.add(QStringLiteral("Test.Write"));
        panes.add(QStringLiteral("Test.Organize"));
        QStringList toolbarLog;
        RecordingToolbar toolbar(toolbarLog);
        // Held by pointer so that the window can be destroyed in the middle of the test while the
        // world and the descriptions live on.
        auto box = std::make_unique<ContainerWindow>();
        NamedDescription write(QStringLiteral("Test.Write"), world, &box->window);
        NamedDescription organize(QStringLiteral("Test.Organize"), world, &box->window);
        QVERIFY(box->container->show(write, world.chunkUndo(), world.dispatcher(), toolbar, 0));
        QVERIFY(box->container->show(organize, world.chunkUndo(), world.dispatcher(), toolbar, 1));
        world.queue.advance(21 * PaneContainer::slideTickMs);
        // The third showing takes Write from the pool. Joining the undo manager again at this
        // point would double its two lines below.
        QVERIFY(box->container->show(write, world.chunkUndo(), world.dispatcher(), toolbar, 0));
        world.queue.advance(21 * PaneContainer::slideTickMs);

        QStringList &log = *panes.log;
        log.clear();
        world.undo();
        // Sorted because the order between the panes is not what is checked; a hook called twice
        // would still show as a repeated line. Organize is called as well, although it is off
        // screen by now.
        log.sort();
        QCOMPARE(log, (QStringList{
                          QStringLiteral("Test.Organize: didUndoChunk"),
                          QStringLiteral("Test.Organize: willUndoChunk"),
                          QStringLiteral("Test.Write: didUndoChunk"),
                          QStringLiteral("Test.Write: willUndoChunk"),
                      }));

        log.clear();
        // The log belongs to panes and outlives the window, so it can still be read after the
        // second undo.
        box.reset();
        world.undo();
        QVERIFY(log.isEmpty());
    }

    void unknownClassKeepsTheCurrentPane()
    {
        PaneWorld world;
        RegisteredPanes panes;
        panes.add(QStringLiteral("Test.Write"));
        QStringList &log = *panes.log;
        RecordingToolbar toolbar(log);
        ContainerWindow box;
        NamedDescription write(QStringLiteral("Test.Write"), world, &box.window);
        NamedDescription missing(QStringLiteral("Test.Missing"), world, &box.window);
        QVERIFY(box.container->show(write, world.chunkUndo(), world.dispatcher(), toolbar, 0));
        Pane *shown = box.container->pane();

        log.clear();
        // Has to come before the call that warns. Qt Test also fails the test if the announced
        // warning does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Test\\.Missing")));
        // The unknown class is noticed before anything changes: no slide starts, the pool gains no
        // entry, the old pane stays in the container and the offset stays 0 instead of becoming 1.
        QVERIFY(!box.container->show(missing, world.chunkUndo(), world.dispatcher(), toolbar, 1));
        QVERIFY(!PaneContainer::animationInProgress());
        QCOMPARE(box.container->pane(), shown);
        QCOMPARE(box.container->lastOffset(), std::optional<int>(0));
        QCOMPARE(box.container->reusablePane().size(), std::size_t(1));
        QCOMPARE(shown->rootView().parentWidget(), box.container);
        // Empty also means that the shown pane was not asked to update its description, which is
        // the first call of a switch that goes through.
        QVERIFY(log.isEmpty());
        // The next switch works.
        panes.add(QStringLiteral("Test.Missing"));
        // The same description works as soon as its name is registered, so the container does not
        // hold on to the earlier failure.
        QVERIFY(box.container->show(missing, world.chunkUndo(), world.dispatcher(), toolbar, 1));
        world.queue.advance(21 * PaneContainer::slideTickMs);
    }

    void showingTheShownPaneChangesNothing()
    {
        PaneWorld world;
        RegisteredPanes panes;
        panes.add(QStringLiteral("Test.Write"));
        QStringList &log = *panes.log;
        RecordingToolbar toolbar(log);
        ContainerWindow box;
        NamedDescription write(QStringLiteral("Test.Write"), world, &box.window);
        QVERIFY(box.container->show(write, world.chunkUndo(), world.dispatcher(), toolbar, 0));
        QWidget &root = box.container->pane()->rootView();

        log.clear();
        // Returns true, unlike a refused switch, because the pane asked for is on show. The log is
        // shared with the toolbar, so its staying empty covers the tabs as well as the pane's
        // hooks.
        QVERIFY(box.container->show(write, world.chunkUndo(), world.dispatcher(), toolbar, 0));
        QVERIFY(log.isEmpty());
        QVERIFY(!PaneContainer::animationInProgress());
        QCOMPARE(root.parentWidget(), box.container);
        QCOMPARE(root.geometry(), QRect(0, 0, 1000, 700));
        QCOMPARE(box.container->lastOffset(), std::optional<int>(0));
    }

    void containerDestroyedMidSlideStopsIt()
    {
        PaneWorld world;
        RegisteredPanes panes;
        panes.add(QStringLiteral("Test.A"));
        panes.add(QStringLiteral("Test.B"));
        QStringList toolbarLog;
        RecordingToolbar toolbar(toolbarLog);
        auto box = std::make_unique<ContainerWindow>();
        NamedDescription a(QStringLiteral("Test.A"), world, &box->window);
        NamedDescription b(QStringLiteral("Test.B"), world, &box->window);
        QVERIFY(box->container->show(a, world.chunkUndo(), world.dispatcher(), toolbar, 0));
        QVERIFY(box->container->show(b, world.chunkUndo(), world.dispatcher(), toolbar, 1));
        // Five of 21 ticks, so the slide is under way and the outgoing pane has not been taken out
        // yet.
        world.queue.advance(5 * PaneContainer::slideTickMs);
        // A QPointer turns null when its widget is destroyed, so the roots can still be asked
        // about afterwards. The pool holds both panes, the outgoing one included.
        QList<QPointer<QWidget>> roots;
        for (const auto &[name, pane] : box->container->reusablePane())
            roots << &pane->rootView();
        box.reset();
        // If the destroyed container left the shared slide state set, no other window could switch
        // panes any more.
        QVERIFY(!PaneContainer::animationInProgress());
        // The panes went with their container, and their root views with them.
        QCOMPARE(roots.size(), 2);
        QVERIFY(!roots[0] && !roots[1]);
        // Thirty ticks are longer than a whole slide, so a tick still due for the destroyed
        // container would fall within them.
        QCOMPARE(world.queue.advance(30 * PaneContainer::slideTickMs), 0);

        // Another window can switch panes again.
        ContainerWindow other;
        NamedDescription inOther(QStringLiteral("Test.A"), world, &other.window);
        QVERIFY(other.container->show(inOther, world.chunkUndo(), world.dispatcher(), toolbar, 0));
    }

    // The four names are registered with stand-ins until the panes' own classes replace them.
    void standInsAnswerTheFourNames()
    {
        struct Row
        {
            QString name;
            QString title;
            // Expected number of entries in both the images and the tooltips.
            int groups;
        };
        // The framework knows no pane: until the shell registers the panes' own classes, every name,
        // the Write pane's too, answers a stand-in.
        const Row rows[] = {{QStringLiteral("Storvane.Writer"), QStringLiteral("Write"), 4},
                            {QStringLiteral("Storvane.OrganizerPane"), QStringLiteral("Organize"), 0},
                            {QStringLiteral("Storvane.AnalyzePane"), QStringLiteral("Analyze"), 0},
                            {QStringLiteral("Storvane.CreativeCornerPane"), QStringLiteral("Creative Corner"), 0}};
        for (const Row &row : rows) {
            const auto pane = PaneRegistry::shared().create(row.name);
            // The cast gives null for a pane of another class as well as for no pane at all, so
            // the next check covers both.
            auto *standIn = dynamic_cast<StandInPane *>(pane.get());
            QVERIFY2(standIn, qPrintable(row.name));
            QCOMPARE(standIn->rootView().findChild<QLabel *>()->text(), row.title);
            const TabGroups groups = standIn->tabGroups();
            QCOMPARE(groups.images.size(), row.groups);
            QCOMPARE(groups.tooltips.size(), row.groups);
        }
        QCOMPARE(PaneRegistry::shared().create(QStringLiteral("Storvane.Nothing")), nullptr);
    }

    // Pictures for a reviewer: each stand-in pane shown, and a slide half done. Geometry is checked.
    void screensOfTheStandInPanes()
    {
        PaneWorld world;
        QStringList toolbarLog;
        RecordingToolbar toolbar(toolbarLog);
        ContainerWindow box(800, 500);
        box.window.show();
        PaneContainer &container = *box.container;
        ObjectContext *context = world.context();
        NamedDescription write(QStringLiteral("Storvane.Writer"), world, &box.window);
        OrganizerDescription organize(world.package(), world.mainController(), context, &box.window, nullptr, true);
        AnalyzeDescription analyze(world.package(), world.mainController(), context, &box.window, nullptr, true);
        CreativeCornerDescription creativeCorner(world.package(), world.mainController(), context, &box.window, nullptr,
                                                 true);
        const std::pair<PaneDescription *, QString> shown[] = {{&write, QStringLiteral("PaneStandInWrite")},
                                                               {&organize, QStringLiteral("PaneStandInOrganize")},
                                                               {&analyze, QStringLiteral("PaneStandInAnalyze")},
                                                               {&creativeCorner,
                                                                QStringLiteral("PaneStandInCreativeCorner")}};
        // The offsets rise from 0 to 3, so each switch after the first slides in from the right.
        int offset = 0;
        for (const auto &[description, screen] : shown) {
            QVERIFY(container.show(*description, world.chunkUndo(), world.dispatcher(), toolbar, offset++));
            // Lets the slide finish, so the picture and the geometry show the pane at rest. The
            // first showing does not slide and would not need the ticks.
            world.queue.advance(21 * PaneContainer::slideTickMs);
            QCOMPARE(container.pane()->rootView().geometry(), container.rect());
            QVERIFY(!saveScreen(box.window, screen).isEmpty());
        }
        QCOMPARE(toolbarLog.first().count(QStringLiteral("SubToolbar")), 4);

        // Goes from offset 3 back to 0, hence in from the left.
        QVERIFY(container.show(write, world.chunkUndo(), world.dispatcher(), toolbar, 0));
        world.queue.advance(10 * PaneContainer::slideTickMs);
        // Half way in from the left; the separator covers the incoming pane's two right-most points.
        const QRect incoming = container.pane()->rootView().geometry();
        // At a width of 800 the step is -802 / 20 = -40.1, and rounding the left edge down makes
        // that 40 points a tick: from -800 to -400 after ten ticks. The view is 801 points wide at
        // that moment, so right() is 400.
        QVERIFY(incoming.right() > 300 && incoming.right() < 500);
        // The separator also advances 40 points a tick, from -2 to 398, and 398 + 400 = 798.
        QCOMPARE(container.separator()->x() - incoming.x(), 800 - 2);
        QVERIFY(!saveScreen(box.window, QStringLiteral("PaneContainerMidSlide")).isEmpty());
        // Eleven more ticks make 21 and finish the slide before the container is deleted.
        world.queue.advance(11 * PaneContainer::slideTickMs);
        // As a document does: the panes go before the descriptions whose selection objects they joined.
        delete box.container;
    }
};

STORVANE_QTEST(PaneContainerTest)

#include "PaneContainerTest.moc"
