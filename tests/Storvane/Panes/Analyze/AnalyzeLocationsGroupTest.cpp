/*
 * Shows the locations group alone in a window over a small tree and checks which locations end up
 * in its report. A LocationsStage creates the locations, selects rows in the outline, runs the
 * report jobs to their end and reads the order of the headings from the HTML handed to the fake
 * renderer. That HTML is worth reading only once the jobs are drained, because a request made
 * during a running job is tried again later. The filter panel and the empty message are tested on
 * panels built without a stage.
 */
#include "AnalyzePaneTestSupport.h"

#include "Panes/Analyze/Locations/AnalyzeLocationsViewController.h"
#include "Panes/Analyze/Characters/AnalyzeEmptyPictures.h"

#include "Components/Locations/LocationOutlineViewController.h"
#include "Kit/Outline/OutlineView.h"

#include "../../Kit/ScreenGrab.h"

#include "support/QtTestRegistry.h"

#include "Editor/EditorController.h"
#include "Model/ContextFactories.h"
#include "Model/Location.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Services/DarkMode.h"
#include "Services/Localization.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QPalette>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace AnalyzeTestSupport;

namespace {

// The locations group alone in the world's window, shown, over a small tree of locations:
// Harbour (Pier, Quay), Lighthouse, Market.
struct LocationsStage
{
    // Without locations the five pointers stay null, so such a stage must not be used with click()
    // or rowOf().
    explicit LocationsStage(const QString &templateName = QStringLiteral("Screenplay"), bool withLocations = true)
        : world(templateName, 3)
    {
        if (withLocations) {
            ObjectContext &context = *world.package().objectContext();
            Revision *revision = &world.controller().revision();
            // The last argument is the parent: Pier and Quay go under Harbour, and null puts a
            // location at the top level.
            harbour = newLocation(context, revision, QStringLiteral("Harbour"), true, nullptr);
            pier = newLocation(context, revision, QStringLiteral("Pier"), true, harbour);
            quay = newLocation(context, revision, QStringLiteral("Quay"), true, harbour);
            lighthouse = newLocation(context, revision, QStringLiteral("Lighthouse"), true, nullptr);
            market = newLocation(context, revision, QStringLiteral("Market"), true, nullptr);
            // This sentence serves as a marker: it must be missing from the report until the
            // details filter is on.
            harbour->setDetails(QStringLiteral("Salt on every rope."));
            // The new locations are processed before the group is made, so its first showing
            // already finds them.
            context.processPendingChanges();
        }
        world.window().resize(1100, 700);
        AnalyzeGroupContext groupContext{&world.controller(), &world.package(), &world.description(),
                                         world.fakeRenderers()};
        group = new AnalyzeLocationsViewController(groupContext, &world.window());
        group->resize(1100, 700);
        world.window().show();
        // No Analyze screen surrounds the group here, so the stage makes the calls for showing
        // itself, in order, and then lets the resulting work run.
        group->show();
        group->viewWillAppear();
        group->viewDidAppear();
        settle();
    }
    // Leaves the group before deleting it. This happens ahead of the members' destruction, so the
    // window that is the group's parent still exists.
    ~LocationsStage()
    {
        group->viewWillDisappear();
        delete group;
    }

    LocationOutlineViewController &tree() const { return *dynamic_cast<LocationOutlineViewController *>(group->tree()); }
    OutlineView &outline() const { return *group->tree()->outline(); }
    AnalyzeElementFilterViewController &filter() const { return *group->elementFilter(); }
    // Searches the rows as they are now, because expanding or collapsing shifts them. A location
    // without a row gives -1: once Harbour is collapsed, that is the answer for Quay.
    int rowOf(Location *location) const
    {
        for (int row = 0; row < outline().numberOfRows(); ++row)
            if (LocationOutlineViewController::locationOf(outline().itemAtRow(row)) == location)
                return row;
        return -1;
    }
    // Selects the rows one after the other, as a user adding them with the control key.
    void click(std::initializer_list<Location *> locations)
    {
        // The first row replaces the old selection and the following ones are added to it, so each
        // call to click() starts afresh.
        bool extend = false;
        for (Location *location : locations) {
            const int row = rowOf(location);
            // A failing check returns from this helper and not from the test, which then carries
            // on with the rows selected so far.
            QVERIFY2(row >= 0, qPrintable(location->name()));
            outline().selectRowIndexes({row}, extend);
            extend = true;
            // At a person's pace: each report is built before the next click.
            drain();
        }
    }
    // The order matters: changed objects are announced first, then the events run, and at last the
    // queued work that both may have caused.
    void settle()
    {
        world.package().objectContext()->processPendingChanges();
        QApplication::processEvents();
        world.queue.advance(50);
    }
    // Finishes report jobs until none is left running or waiting: a request made while one runs
    // tries again a little later.
    void drain()
    {
        // One idle round is not enough, because a request that was put off may still be waiting.
        // If the rounds finish 1, 0, 1, 0 and 0 jobs, the counter goes 0, 1, 0, 1, 2 and the fifth
        // round returns.
        int idleRounds = 0;
        for (int round = 0; round < 16; ++round) {
            settle();
            // Comes on top of the 50 in settle(), so that a delayed request is due before
            // finishAll() looks for jobs.
            world.queue.advance(200);
            idleRounds = world.finishAll() == 0 ? idleRounds + 1 : 0;
            if (idleRounds == 2)
                return;
        }
        QFAIL("the report panel keeps starting jobs");
    }
    // The HTML of the last report started; empty when none was.
    QString lastReport() const
    {
        // Goes from the newest renderer back and skips those that have started nothing, since a
        // renderer can exist without a job.
        for (auto it = world.renderers.rbegin(); it != world.renderers.rend(); ++it)
            if (!(*it)->fake.started.empty())
                return (*it)->fake.started.back().html;
        return {};
    }
    // The names the report heads its elements with, in the order they appear in it, once every job
    // has run.
    QStringList reportedOrder(std::initializer_list<Location *> candidates)
    {
        drain();
        const QString html = lastReport();
        std::vector<std::pair<qsizetype, QString>> found;
        for (Location *location : candidates) {
            // Matches the name as the whole text of a heading, as in char_name">Harbour<. The same
            // word in running text or at the start of a longer name does not count, and escaping
            // keeps special characters in a name literal.
            const QRegularExpression heading(QStringLiteral("char_name[^>]*>\\s*") +
                                             QRegularExpression::escape(location->name()) + QStringLiteral("\\s*<"));
            const qsizetype at = html.indexOf(heading);
            if (at >= 0)
                found.emplace_back(at, location->name());
        }
        // Pairs are compared by position first, which turns the order of the candidates into the
        // order in the report.
        std::sort(found.begin(), found.end());
        QStringList names;
        for (const auto &entry : found)
            names << entry.second;
        return names;
    }

    AnalyzeWorld world;
    AnalyzeLocationsViewController *group = nullptr;
    Location *harbour = nullptr;
    Location *pier = nullptr;
    Location *quay = nullptr;
    Location *lighthouse = nullptr;
    Location *market = nullptr;
};

// The dark appearance with a palette to match while it lives.
class LocationsStageDarkAppearance
{
public:
    // The palette is saved before anything is changed. With dark false, neither the palette nor
    // the appearance setting is touched, here or in the destructor.
    explicit LocationsStageDarkAppearance(bool dark) : m_palette(QApplication::palette()), m_dark(dark)
    {
        if (!dark)
            return;
        QPalette palette = m_palette;
        palette.setColor(QPalette::Window, QColor(0x2a, 0x2a, 0x2c));
        palette.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
        palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x20));
        palette.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
        palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3c));
        palette.setColor(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
        QApplication::setPalette(palette);
        DarkMode::shared().setAppearanceSetting(AppearanceSetting::Dark);
    }
    ~LocationsStageDarkAppearance()
    {
        if (!m_dark)
            return;
        DarkMode::shared().setAppearanceSetting(AppearanceSetting::System);
        QApplication::setPalette(m_palette);
    }
    // A copy would put the palette back a second time, and possibly too early.
    LocationsStageDarkAppearance(const LocationsStageDarkAppearance &) = delete;
    LocationsStageDarkAppearance &operator=(const LocationsStageDarkAppearance &) = delete;

private:
    QPalette m_palette;
    bool m_dark;
};

} // namespace

// Tests that need rows or a report build a LocationsStage; those about the filter panel or the
// message text build just that panel.
class AnalyzeLocationsGroupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theTreeSelectsSeveralRowsAndNeitherCreatesNorInserts()
    {
        LocationsStage stage;
        LocationOutline &tree = *stage.group->tree();
        QVERIFY(tree.allowsMultiple);
        QVERIFY(!tree.allowsCreate);
        QVERIFY(!tree.allowsInsert);
        QVERIFY(tree.accentIsStrong);
        QCOMPARE(stage.outline().selectionMode(), QAbstractItemView::ExtendedSelection);
        // Either is fine: no button at all, or one that is hidden.
        QVERIFY(!stage.tree().createButton() || stage.tree().createButton()->isHidden());
        QCOMPARE(stage.group->keyNameForSerialisation(), QStringLiteral("_alvc"));
        // QCOMPARE wants the same type on both sides, hence the cast to the base class.
        QCOMPARE(stage.group->firstElement(), static_cast<ManagedObject *>(stage.harbour));
    }

    void theReportFollowsTheTreesOrderNotTheClicks()
    {
        LocationsStage stage;
        // Finishes the report of the location selected at the start, so that it is not running
        // when the clicks begin.
        stage.world.finishAll();
        // Market is clicked first, Harbour (shown above it) last.
        stage.click({stage.market, stage.lighthouse, stage.harbour});
        // Pier is asked for although it was not clicked: its absence shows that choosing Harbour
        // does not bring in its children.
        QCOMPARE(stage.reportedOrder({stage.harbour, stage.lighthouse, stage.market, stage.pier}),
                 (QStringList{"Harbour", "Lighthouse", "Market"}));
        QCOMPARE(stage.group->tree()->elements(),
                 (std::vector<Location *>{stage.harbour, stage.lighthouse, stage.market}));
        QApplication::processEvents();
        QVERIFY(!saveScreen(stage.world.window(), QStringLiteral("AnalyzeLocationsReport")).isEmpty());
    }

    void aCollapsedParentIsReportedAloneThenWithAnAddedChild()
    {
        LocationsStage stage;
        // Takes the rows of Pier and Quay away, so Harbour is chosen while its children are out of
        // sight. They must not slip into the report.
        stage.outline().collapseItem(stage.outline().itemAtRow(stage.rowOf(stage.harbour)));
        stage.click({stage.harbour});
        QCOMPARE(stage.reportedOrder({stage.harbour, stage.pier, stage.quay}), QStringList{"Harbour"});

        stage.outline().expandItem(stage.outline().itemAtRow(stage.rowOf(stage.harbour)));
        // Let the expansion take effect before the rows are looked up; without a row for Quay the
        // click below would fail.
        stage.settle();
        QVERIFY(stage.rowOf(stage.quay) > stage.rowOf(stage.harbour));
        stage.click({stage.harbour, stage.quay});
        QCOMPARE(stage.reportedOrder({stage.harbour, stage.pier, stage.quay}), (QStringList{"Harbour", "Quay"}));
    }

    void showingTheGroupAgainWithTheSameSelectionBuildsNothing()
    {
        LocationsStage stage;
        stage.click({stage.harbour});
        QCOMPARE(stage.reportedOrder({stage.harbour, stage.lighthouse}), QStringList{"Harbour"});
        // Counted after reportedOrder() has drained the jobs, so a late one cannot be mistaken for
        // a build caused by the second showing.
        const int jobs = stage.world.jobsStarted();
        stage.group->viewWillDisappear();
        stage.group->viewWillAppear();
        stage.group->viewDidAppear();
        stage.settle();
        QCOMPARE(stage.world.jobsStarted(), jobs);
        // A filter change still builds the same selection anew.
        QVERIFY(!stage.lastReport().contains(QStringLiteral("Salt on every rope.")));
        // The selection is unchanged, so the one additional job comes from the filter, and the
        // details text proves that the new value reached the report.
        stage.filter().option(FilterNames::details)->click();
        stage.drain();
        QCOMPARE(stage.world.jobsStarted(), jobs + 1);
        QVERIFY(stage.lastReport().contains(QStringLiteral("Salt on every rope.")));
        QCOMPARE(stage.reportedOrder({stage.harbour, stage.lighthouse}), QStringList{"Harbour"});
    }

    void theLocationFiltersWriteTheirFourteenOptions()
    {
        // Built from the locations' filter description alone; no window, selection or report is
        // needed to read the options.
        AnalyzeElementFilterViewController panel(AnalyzeLocationsViewController::kind().filter);
        panel.option(FilterNames::locationArcs)->setChecked(true);
        panel.fontSize()->setCurrentIndex(2);
        const FilterObject::Names names = panel.filters().names();
        // The count and the loop belong together: fourteen different names are looked for, so
        // finding them all leaves no room for an unexpected one.
        QCOMPARE(names.size(), 14);
        for (FilterNames name : {FilterNames::newPageAfterEachElement, FilterNames::showMedia, FilterNames::details,
                                 FilterNames::locationArcs, FilterNames::showSummary, FilterNames::footnote,
                                 FilterNames::showCharacterPictures, FilterNames::fontSize, FilterNames::showCards,
                                 FilterNames::showGray, FilterNames::showScenes, FilterNames::onlyChapters,
                                 FilterNames::alsoSections, FilterNames::maxDetails})
            QVERIFY2(names.contains(name), qPrintable(rawValue(name)));
        QCOMPARE(names.value(FilterNames::locationArcs), QVariant(true));
        // Not touched above, so this is the start value; it shows that options which are off are
        // written too.
        QCOMPARE(names.value(FilterNames::details), QVariant(false));
        QCOMPARE(names.value(FilterNames::fontSize), QVariant(2));
    }

    void restoringTheLocationsPanel_data()
    {
        QTest::addColumn<QByteArray>("stored");
        // scenes, details enabled, only chapters, max details, location arcs, details box, font size
        QTest::addColumn<QString>("expected");
        // Entries that are absent differ in effect: locationArcs is switched off although the test
        // had set it, while the font size stays at index 1.
        QTest::newRow("max details kept") << QByteArray(R"({"showScenes":1,"maxDetails":1,"onlyChapters":0})")
                                          << QStringLiteral("1 1 0 1 0 0 1");
        // With scenes off, onlyChapters is expected to be checked and locked, even though 0 is
        // stored for it.
        QTest::newRow("all off: only chapters")
            << QByteArray(R"({"showScenes":0,"maxDetails":0,"onlyChapters":0,"alsoSections":0,"locationArcs":1,"details":1,"fontSize":0})")
            << QStringLiteral("0 0 1 0 1 1 0");
        // The missing showScenes counts as off, which again leads to onlyChapters checked and
        // locked. The unusable size leaves index 1.
        QTest::newRow("no whole text size keeps the size") << QByteArray(R"({"fontSize":"big","details":true})")
                                                           << QStringLiteral("0 0 1 0 0 1 1");
        // Nothing stored to read: the controls keep the start they had (scenes on, details enabled).
        QTest::newRow("not an object") << QByteArray("[1]") << QStringLiteral("1 1 0 1 1 0 1");
    }
    void restoringTheLocationsPanel()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, expected);
        AnalyzeElementFilterViewController panel(AnalyzeLocationsViewController::kind().filter);
        // Starts with several boxes on, so that one switched off by restore() can be told from one
        // left alone.
        panel.scenes()->setChecked(true);
        panel.maxDetails()->setChecked(true);
        panel.option(FilterNames::locationArcs)->setChecked(true);
        panel.fontSize()->setCurrentIndex(1);
        panel.restore(stored);
        const auto bit = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
        // The second figure tells whether onlyChapters can be changed, the third whether it is
        // checked. The last is the index of the text size and not a yes or no.
        const QString state =
            QStringList{bit(panel.scenes()->isChecked()), bit(panel.onlyChapters()->isEnabled()),
                        bit(panel.onlyChapters()->isChecked()), bit(panel.maxDetails()->isChecked()),
                        bit(panel.option(FilterNames::locationArcs)->isChecked()), bit(panel.option(FilterNames::details)->isChecked()),
                        QString::number(panel.fontSize()->currentIndex())}
                .join(QLatin1Char(' '));
        QCOMPARE(state, expected);
    }

    void theEmptyMessageNamesLocations()
    {
        // The panel gets a fake renderer of its own, as no report is built here; just the message
        // for an empty selection is asked for.
        AnalyzeElementReporterViewController panel(AnalyzeLocationsViewController::kind().report,
                                                     std::make_unique<FakeReportRenderer>());
        const auto message = panel.messageText({}, {});
        QCOMPARE(message.title, loc(LocalizedString::ANALYZE_LOCATIONS_EMPTY_TITLE));
        QCOMPARE(message.text, loc(LocalizedString::ANALYZE_LOCATIONS_EMPTY_TEXT));
        // The picture is optional, so it is checked before it is followed. The light version is
        // expected because this test leaves the appearance alone.
        QVERIFY(message.image);
        QCOMPARE(*message.image, AnalyzeEmptyPictures::picture(AnalyzeEmptyPictures::Kind::locations, false));
    }

    void screens_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("empty");
        QTest::newRow("light") << false << false;
        QTest::newRow("dark") << true << false;
        QTest::newRow("empty") << false << true;
    }
    void screens()
    {
        QFETCH(bool, dark);
        QFETCH(bool, empty);
        // Set before the stage is built, so the group is created in the right appearance. The
        // inner block ends the stage first, and the palette is put back after the window is gone.
        const LocationsStageDarkAppearance appearance(dark);
        {
            LocationsStage stage(QStringLiteral("Screenplay"), !empty);
            if (!empty) {
                stage.click({stage.harbour, stage.market});
                QCOMPARE(stage.reportedOrder({stage.harbour, stage.market}), (QStringList{"Harbour", "Market"}));
            } else {
                // No row can be clicked in an empty tree, so this case checks that the group has
                // no elements and then grabs the window as it stands.
                QVERIFY(stage.group->tree()->elements().empty());
            }
            // Any job still waiting is run to its end and the events are handled, so the grab
            // shows the finished state.
            stage.drain();
            QApplication::processEvents();
            const QString name = empty ? QStringLiteral("AnalyzeLocationsEmpty")
                                       : dark ? QStringLiteral("AnalyzeLocationsDark")
                                              : QStringLiteral("AnalyzeLocationsLight");
            QVERIFY(!saveScreen(stage.world.window(), name).isEmpty());
        }
    }
};

STORVANE_QTEST(AnalyzeLocationsGroupTest)
#include "AnalyzeLocationsGroupTest.moc"
