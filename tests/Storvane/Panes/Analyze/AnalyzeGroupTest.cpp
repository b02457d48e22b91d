/*
 * Shows the Analyze screen with a small test group in the characters' place and checks what the
 * screen does around it: selection, stored filters, list state, menu entries, dividers and
 * teardown. A GroupStage hands the screen a factory for that group, and the group pointer is null
 * until the screen has called it. Showing, selecting and filter changes put work on the world's
 * queue, so a test advances the queue before it looks at the result, and a report job ends when
 * finishAll() is called. The final pair of tests leaves the test group aside and opens two of the
 * standard groups through the toolbar.
 */
#include "AnalyzePaneTestSupport.h"

#include "Panes/Analyze/AnalyzeGroups.h"
#include "Panes/Analyze/AnalyzeViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeTextSizeFilterViewController.h"

#include "Kit/Lists/GenericListViewController.h"
#include "Kit/Menu/MenuManager.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"

#include "../../Kit/ScreenGrab.h"

#include "support/QtTestRegistry.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Foundation/KeyedArchive.h"
#include "Model/Charakter.h"
#include "Model/Revision.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Services/Constants.h"
#include "Services/DarkMode.h"
#include "Foundation/NotificationCenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>

using namespace AnalyzeTestSupport;

namespace {

// A list that reports its calls and hands out the elements it is given.
class GroupTestList final : public QWidget, public GenericListViewController
{
public:
    // Empty until a test fills shownElements, so a build that asks the list for its elements gets
    // none by default.
    std::vector<ManagedObject *> elements() override { return shownElements; }
    // A test changes state while the screen is shown and then looks for it in the description's
    // dynamic values, which proves that the list was asked on leaving.
    std::vector<QVariant> listSerialisation() override { return state; }
    // Records the call without touching state, so the size of restored counts the restores and its
    // last entry is the latest one.
    void restoreListState(const std::vector<QVariant> &serialisation) override { restored.push_back(serialisation); }
    void makeFirstResponder() override { ++focused; }
    void reload(Revision *revision) override { reloaded.push_back(revision); }

    std::vector<ManagedObject *> shownElements;
    std::vector<QVariant> state{QVariant(QStringLiteral("open")), QVariant(7)};
    std::vector<std::vector<QVariant>> restored;
    // One entry for each reload. The pointers are compared with the controller's current revision
    // and not followed.
    std::vector<Revision *> reloaded;
    int focused = 0;
};

// A group of characters with a list (or without, when asked), its first element the first character.
class CharacterTestGroup final : public AnalyzeGenericViewController
{
public:
    // The context is handed over and both panels are made before setUp() puts them together.
    // Without a list, null is passed on and the split view ends up with two panels instead of
    // three.
    CharacterTestGroup(const AnalyzeGroupContext &context, bool withList)
    {
        setController(context.controller);
        setPackageManager(context.packageManager);
        setPaneDescription(context.paneDescription);
        list = withList ? new GroupTestList : nullptr;
        report = new TestReportPanel(context.renderer());
        setUp(list, report, new AnalyzeTextSizeFilterViewController);
    }
    // The filters are stored in the package's metadata under this key. The list state goes into
    // the description's dynamic values under the same key with "-outline" added.
    QString keyNameForSerialisation() const override { return QStringLiteral("_testvc"); }
    SelectionObjectsKind selectionObjectsKind() const override { return SelectionObjectsKind::character; }
    // Looks the characters up in the current revision at each call, so the answer follows a
    // revision switch. Null means there is nothing to select: either the revision has no
    // characters or the test has turned offerFirst off.
    ManagedObject *firstElement() const override
    {
        const std::vector<Charakter *> all = Charakter::find(&controller()->revision());
        return all.empty() || !offerFirst ? nullptr : all.front();
    }

    GroupTestList *list = nullptr;
    TestReportPanel *report = nullptr;
    bool offerFirst = true;
};

// The Analyze screen on the test group (in the characters' place) inside the world's window.
struct GroupStage
{
    // The factory has to be in the groups before the screen is made, because the groups are moved
    // into it. With pages at 0 and offerFirst false the stage has nothing to report.
    explicit GroupStage(bool withList = true, int pages = 3, bool offerFirst = true)
        : world(QStringLiteral("Screenplay"), pages)
    {
        AnalyzeGroups groups = AnalyzeGroups::standard();
        // The flags are captured by value because the factory can run after this constructor has
        // returned. It also captures this, so the stage has to stay where it was built.
        groups.set(QStringLiteral("AnalyzeCharacters"), [this, withList, offerFirst](const AnalyzeGroupContext &context) {
            auto *made = new CharacterTestGroup(context, withList);
            made->offerFirst = offerFirst;
            group = made;
            return made;
        });
        world.window().resize(1100, 700);
        screen = new AnalyzeViewController(world.description(), world.fakeRenderers(), &world.window(),
                                           std::move(groups));
        screen->resize(1100, 700);
        world.window().show();
    }
    // Runs before the members are destroyed, so the screen goes while the world it uses still
    // exists. A test that has left the screen itself causes a second viewWillDisappear() here, and
    // a test that has deleted it must set the pointer to null.
    ~GroupStage()
    {
        if (screen)
            screen->viewWillDisappear();
        delete screen;
    }
    // Also used to enter the screen again after viewWillDisappear(). Advancing the queue lets the
    // work put off by the showing run before the test looks.
    void show()
    {
        screen->viewWillAppear();
        world.queue.advance(5);
    }
    AnalyzeGenericFilterViewController *filter() const { return group->filterViewController(); }
    // Empty in two cases: nothing is stored under the key, or the stored value is not data.
    std::optional<QByteArray> storedFilters() const
    {
        const std::optional<ArchiveValue> stored = world.package().metadata()->metadata(QStringLiteral("_testvc"));
        return stored ? stored->toData() : std::nullopt;
    }

    AnalyzeWorld world;
    // The expected start of the footnote box. One click must store the opposite, so the test
    // expects true.
    bool filters_defaultFootnote = false; // as the panel loads
    // Set by the factory and not deleted here. It must not be used before the screen has asked for
    // the group or after the screen is gone.
    CharacterTestGroup *group = nullptr;
    AnalyzeViewController *screen = nullptr;
};

} // namespace

// Each test builds a world of its own, so no selection, stored filter or revision carries over
// from one to the next.
class AnalyzeGroupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withNothingSelectedTheFirstElementIsSelectedAndReported()
    {
        GroupStage stage;
        stage.show();
        SelectionObjects &selection = stage.world.description().selectionObjects();
        const SelectedObjects &chosen = selection.selected(SelectionObjectsKind::character);
        QCOMPARE(int(chosen.size()), 1);
        QCOMPARE(std::get<ManagedObject *>(chosen.front()), stage.group->firstElement());
        // Asked before finishAll(), while the job is still running. Afterwards the progress
        // display would prove nothing.
        QVERIFY(stage.group->report->progressShown());
        QCOMPARE(stage.group->report->selectedElements(),
                 QList<ManagedObject *>{stage.group->firstElement()});
        // Exactly one job: selecting the first element during the showing must not lead to a
        // second build.
        QCOMPARE(stage.world.finishAll(), 1);
        QVERIFY(!stage.group->report->messageCover() || !stage.group->report->messageCover()->isVisible());
    }

    void withNothingToSelectTheMessageStaysBesideTheCoveredFilters()
    {
        // No pages and no first element, so the showing finds nothing to select. The test then
        // calls selected() itself to have the group react to the empty selection.
        GroupStage stage(true, 0, false);
        stage.show();
        stage.group->selected();
        stage.world.queue.advance(5);
        NothingToSeeHereView *message = stage.group->report->messageCover();
        QVERIFY(message && message->isVisible());
        const QList<NothingToSeeHereView *> covers =
            stage.group->splitView()->findChildren<NothingToSeeHereView *>();
        // The search goes through the whole split view, so it finds the message in the report as
        // well as the cover over the filters. Their order is not relied on: the one that is not
        // the message is taken as the filter cover.
        QCOMPARE(covers.size(), 2);
        // The report's own build adds no second request; the filter cover lies over the filter panel.
        const NothingToSeeHereView *filterCover = covers.front() == message ? covers.back() : covers.front();
        QCOMPARE(filterCover->geometry(), stage.filter()->geometry());
    }

    void aGroupWithNothingToShowScreen()
    {
        GroupStage stage(true, 0, false);
        stage.show();
        stage.group->selected();
        stage.world.queue.advance(5);
        // Lets the pending layout and paint events run, since the grab and the geometry checks
        // below need the final sizes.
        QApplication::processEvents();
        QVERIFY(!saveScreen(stage.world.window(), QStringLiteral("AnalyzePaneNothingToShow")).isEmpty());
        // The message fills the report between the 250-point list and the covered filter panel.
        NothingToSeeHereView *message = stage.group->report->messageCover();
        QVERIFY(message && message->isVisible());
        const QRect report = stage.group->report->geometry();
        // QRect::right() is left + width - 1, hence the extra 1 for the space on the right. With a
        // split view 1100 wide and a handle of 1, the report starts at 251 and is 598 wide, its
        // right is 848, and 1100 - 848 - 1 gives 251 again.
        QCOMPARE(report.left(), 250 + stage.group->splitView()->handleWidth());
        QCOMPARE(stage.group->splitView()->width() - report.right() - 1,
                 250 + stage.group->splitView()->handleWidth());
        QVERIFY(message->geometry().width() >= report.width() - 20);
        // QRect::bottom() is the last row inside the rectangle, so the view directly below the
        // toolbar starts one further down.
        QCOMPARE(stage.screen->mainView()->geometry().top(), stage.screen->simpleToolbar()->geometry().bottom() + 1);
    }

    void aFilterChangeIsStoredAtOnceAndForcesABuild()
    {
        GroupStage stage;
        stage.show();
        // The first report is finished before the jobs are counted, so the later difference comes
        // from the filter change alone.
        QCOMPARE(stage.world.finishAll(), 1);
        const int jobs = stage.world.jobsStarted();
        // The list shows the selected element, as the report does.
        stage.group->list->shownElements = {stage.group->firstElement()};
        stage.filter()->footnote()->click();
        // Read before the queue is advanced: the click itself must have stored the filters, not
        // some later queued work.
        const std::optional<QByteArray> stored = stage.storedFilters();
        QVERIFY(stored);
        const QJsonObject json = QJsonDocument::fromJson(*stored).object();
        QCOMPARE(json.value(QStringLiteral("footnote")).toBool(), !stage.filters_defaultFootnote);
        // The same element again, and still built anew.
        stage.world.queue.advance(50);
        QCOMPARE(stage.world.jobsStarted(), jobs + 1);
        QVERIFY(stage.group->report->htmlCalls.size() >= 2);
    }

    void leavingAndReenteringRestoresFiltersAndListState()
    {
        GroupStage stage;
        stage.show();
        stage.filter()->fontSize()->setCurrentIndex(2);
        stage.filter()->footnote()->setChecked(true);
        // Changed after the showing, so the value found below can only have been read from the
        // list on leaving.
        stage.group->list->state = {QVariant(QStringLiteral("row 4"))};
        stage.screen->viewWillDisappear();
        QCOMPARE(stage.world.description().dynamicValues.value(QStringLiteral("_testvc-outline")).toList(),
                 QVariantList{QVariant(QStringLiteral("row 4"))});
        stage.show();
        QCOMPARE(stage.filter()->fontSize()->currentIndex(), 2);
        QVERIFY(stage.filter()->footnote()->isChecked());
        // Restored when shown and again after showing.
        QCOMPARE(int(stage.group->list->restored.size()), 2);
        QCOMPARE(stage.group->list->restored.back(), std::vector<QVariant>{QVariant(QStringLiteral("row 4"))});
        QVERIFY(stage.group->list->focused >= 1);
    }

    // Each row gives the stored bytes and the controls expected after entering again. The first
    // row lacks its closing brace, so even its readable footnote entry must not count.
    void storedFiltersThatMakeNoSenseAreIgnoredOrClamped_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<bool>("footnote");
        // Ignored: the controls stay as the panel loads them (middle size, no page numbers).
        QTest::newRow("not JSON") << QByteArray("{\"footnote\": true, \"fontSize\": 2") << 1 << false;
        QTest::newRow("an array") << QByteArray("[2, true]") << 1 << false;
        // The two entries are judged separately: 9 is no valid size and leaves index 1, while the
        // number 1 still switches the footnote on.
        QTest::newRow("size out of range") << QByteArray(R"({"fontSize": 9, "footnote": 1})") << 1 << true;
        // Strings are not converted: neither "true" nor "2" changes its control.
        QTest::newRow("strings for Booleans") << QByteArray(R"({"footnote": "true", "fontSize": "2"})") << 1 << false;
        QTest::newRow("fine") << QByteArray(R"({"footnote": true, "fontSize": 2})") << 2 << true;
    }
    void storedFiltersThatMakeNoSenseAreIgnoredOrClamped()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, fontSize);
        QFETCH(bool, footnote);
        GroupStage stage;
        stage.show();
        // Index 0 is expected by no row, so a size simply left over from before the screen was
        // left would fail the test.
        stage.filter()->fontSize()->setCurrentIndex(0);
        stage.filter()->footnote()->setChecked(false);
        stage.screen->viewWillDisappear();
        // Written while the screen is away and after it was left, so the group's own storing
        // cannot replace it before the next showing reads it.
        stage.world.package().metadata()->set(ArchiveValue(stored), QStringLiteral("_testvc"));
        stage.show();
        QCOMPARE(stage.filter()->fontSize()->currentIndex(), fontSize);
        QCOMPARE(stage.filter()->footnote()->isChecked(), footnote);
    }

    void aStoredEntryThatIsNoDataIsIgnored()
    {
        GroupStage stage;
        // The same JSON as data would select index 2. It is stored as a string here, so index 1
        // shows that it was not read.
        stage.world.package().metadata()->set(ArchiveValue(QStringLiteral("{\"fontSize\": 2}")),
                                              QStringLiteral("_testvc"));
        stage.show();
        QCOMPARE(stage.filter()->fontSize()->currentIndex(), 1);
    }

    void aRevisionSwitchReloadsTheListAndTheMenuFollows()
    {
        GroupStage stage;
        stage.show();
        MenuManager *menus = MenuManager::existing(stage.world.window());
        QVERIFY(menus);
        ManagedMenuEntry *next = menus->firstEntry(MenuItemId::menuNextRevision);
        ManagedMenuEntry *previous = menus->firstEntry(MenuItemId::menuPreviousRevision);
        // The checkers are called as functions below, so they have to be set as well as the
        // entries present.
        QVERIFY(next && previous && next->checker && previous->checker);
        // One revision: it is both the first and the last.
        QCOMPARE(next->checker(), false);
        QCOMPARE(previous->checker(), false);
        QVERIFY(menus->firstEntry(MenuItemId::menuCut)->selector == QByteArray("cut"));

        EditorController &controller = stage.world.controller();
        Revision *first = &controller.revision();
        // The new revision also becomes the current one and is the last, so going back is possible
        // and going on is not.
        QVERIFY(controller.revisions().newRevision().ok());
        stage.world.queue.advance(50);
        QVERIFY(&controller.revision() != first);
        QVERIFY(!stage.group->list->reloaded.empty());
        QCOMPARE(stage.group->list->reloaded.back(), &controller.revision());
        QCOMPARE(next->checker(), false);
        QCOMPARE(previous->checker(), true);
        // The menu item itself goes back.
        const size_t reloads = stage.group->list->reloaded.size();
        previous->action();
        stage.world.queue.advance(50);
        QCOMPARE(&controller.revision(), first);
        QVERIFY(stage.group->list->reloaded.size() > reloads);
        QCOMPARE(stage.group->list->reloaded.back(), first);
        QCOMPARE(next->checker(), true);
        QCOMPARE(previous->checker(), false);

        // Leaving the screen takes its menu entries away while the window and its menu manager
        // live on.
        stage.screen->viewWillDisappear();
        QVERIFY(!menus->firstEntry(MenuItemId::menuNextRevision));
    }

    void twoPanelsMeanNoListAndNoElements()
    {
        GroupStage stage(false);
        stage.show();
        QVERIFY(!stage.group->genericListVC());
        QCOMPARE(stage.group->splitView()->count(), 2);
        // The selected character is reported; a filter change reports the list's elements: none.
        QCOMPARE(stage.group->report->selectedElements().size(), 1);
        QCOMPARE(stage.world.finishAll(), 1);
        stage.filter()->footnote()->click();
        stage.world.queue.advance(50);
        QVERIFY(stage.group->report->messageCover() && stage.group->report->messageCover()->isVisible());
        // Still the one job from the showing: with no elements the filter change shows the message
        // and starts nothing.
        QCOMPARE(stage.world.jobsStarted(), 1);
        stage.screen->viewWillDisappear();
        // Without a list there is no state to keep, so leaving must not even write an empty entry.
        QVERIFY(!stage.world.description().dynamicValues.contains(QStringLiteral("_testvc-outline")));
    }

    void theDividersStayWhereTheGroupPutsThem()
    {
        GroupStage stage;
        stage.show();
        QApplication::processEvents();
        QSplitter *split = stage.group->splitView();
        // Handle 0 is included, although QSplitter keeps it hidden; the handles that can be seen
        // are 1 and 2.
        for (int index = 0; index < split->count(); ++index)
            QVERIFY(!split->handle(index)->isEnabled());
        QCOMPARE(split->widget(0)->width(), 250);
        QCOMPARE(split->widget(2)->width(), 250);
        const int reportWidth = split->widget(1)->width();
        // Tries to drag the divider between list and report 80 to the right. A divider that gave
        // way would show as a changed list width below.
        QTest::mousePress(split->handle(1), Qt::LeftButton, Qt::NoModifier, QPoint(0, 10));
        QTest::mouseMove(split->handle(1), QPoint(80, 10));
        QTest::mouseRelease(split->handle(1), Qt::LeftButton, Qt::NoModifier, QPoint(80, 10));
        // The extra 200 must go to the report, as both side panels are expected to stay at 250.
        stage.world.window().resize(1300, 700);
        stage.screen->resize(1300, 700);
        QApplication::processEvents();
        QCOMPARE(split->widget(0)->width(), 250);
        QCOMPARE(split->widget(2)->width(), 250);
        QVERIFY(split->widget(1)->width() > reportWidth);
    }

    void registrationsEndWhenTheGroupGoes()
    {
        GroupStage stage;
        SelectionObjects &selection = stage.world.description().selectionObjects();
        // Counted before the showing, so the later comparison shows that what was added was taken
        // away again.
        const int delegatesBefore = selection.delegateCount();
        stage.show();
        QVERIFY(selection.delegateCount() > delegatesBefore);
        // The screen goes without being left first, as a window torn down at once.
        delete stage.screen;
        // Keeps the stage's destructor from leaving and deleting the screen a second time.
        stage.screen = nullptr;
        QCOMPARE(selection.delegateCount(), delegatesBefore);
        MenuManager *menus = MenuManager::existing(stage.world.window());
        QVERIFY(!menus || !menus->firstEntry(MenuItemId::menuPrint));
        // Nothing reaches the group any more.
        NotificationCenter::defaultCenter().post(darkModeByUserNotification, nullptr);
        // Apart from the new revision succeeding, nothing is checked from here on. The calls would
        // reach a destroyed group if it were still registered for appearance, selection or
        // revision changes.
        selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::character, SelectedObjects{}, true);
        QVERIFY(stage.world.controller().revisions().newRevision().ok());
        stage.world.queue.advance(50);
    }

    // The tab is an index into the toolbar's items, counted from 0, and the title is the heading
    // expected in the report's HTML.
    void theCastAndScenesReportsAreBuiltAtEveryShowing_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::newRow("cast") << 4 << QStringLiteral("_acavc") << QStringLiteral("<h1>Cast Report</h1>");
        QTest::newRow("scenes") << 5 << QStringLiteral("_asvc") << QStringLiteral("<h1>Scenes Report</h1>");
    }
    void theCastAndScenesReportsAreBuiltAtEveryShowing()
    {
        QFETCH(int, tab);
        QFETCH(QString, key);
        QFETCH(QString, title);
        AnalyzeWorld world;
        world.window().resize(1100, 700);
        // Made without groups of its own, so the screen uses its built-in ones. Declared after the
        // world, it is also destroyed before it.
        auto screen = std::make_unique<AnalyzeViewController>(world.description(), world.fakeRenderers(),
                                                              &world.window());
        screen->resize(1100, 700);
        world.window().show();
        screen->viewWillAppear();
        screen->simpleToolbar()->clicked(screen->simpleToolbar()->items()[tab]);
        world.queue.advance(5);
        auto *group = qobject_cast<AnalyzeGenericViewController *>(screen->currentGroup());
        QVERIFY(group);
        QCOMPARE(group->keyNameForSerialisation(), key);
        QVERIFY(!group->genericListVC());
        QCOMPARE(group->reporterVC()->sideMargin(), 125.0);
        QVERIFY(!world.renderers.empty());
        // The renderer made last is the one that belongs to the group just opened; the tab shown
        // first may have made one too.
        const AnalyzeWorld::Kept &kept = *world.renderers.back();
        QCOMPARE(int(kept.fake.started.size()), 1);
        QVERIFY2(kept.fake.started.front().html.contains(title), qPrintable(kept.fake.started.front().html.left(300)));
        QCOMPARE(world.finishAll(), 1);
        // A change in the selection neither covers the filters of a report about the whole document.
        world.description().selectionObjects().select(SelectionObjectsCategory::select,
                                                      SelectionObjectsKind::character, SelectedObjects{}, true,
                                                      SelectionMode::set, true);
        world.queue.advance(5);
        // A cover could lie inside the filter panel or beside it as a sibling, so the panel and
        // its parent are both searched.
        QVERIFY(group->filterViewController()->findChildren<NothingToSeeHereView *>().isEmpty());
        QVERIFY(group->filterViewController()->parentWidget()->findChildren<NothingToSeeHereView *>().isEmpty());
        QVERIFY(!group->reporterVC()->messageCover() || !group->reporterVC()->messageCover()->isVisible());
        screen->viewWillDisappear();
        QVERIFY(world.package().metadata()->metadata(key).has_value());
        screen->viewWillAppear();
        world.queue.advance(5);
        QCOMPARE(int(world.renderers.back()->fake.started.size()), 1);
        QVERIFY(world.renderers.size() >= 2);
        screen->viewWillDisappear();
    }
};

STORVANE_QTEST(AnalyzeGroupTest)
#include "AnalyzeGroupTest.moc"
