/*
 * Tests the props group of the Analyze pane: how its list orders and labels props, what its filter
 * panel writes and restores, and which props reach the report. Tests that need the whole group
 * build a PropsStage, which shows it alone in a world's window with fake renderers. They add props
 * to the world's object context and call settle() where the list has to show them. The report test
 * then changes the table's selection, moves the virtual queue on and reads the HTML handed to the
 * fake renderer. Tests of stored settings and of the empty message build their panel directly,
 * without a stage.
 */
#include "AnalyzePaneTestSupport.h"

#include "Panes/Analyze/Props/AnalyzePropsViewController.h"

#include "Kit/Lists/ListView.h"
#include "Kit/Lists/PropsListViewController.h"
#include "Kit/Lists/SVTableView.h"
#include "Kit/Controls/SVButton.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"

#include "../../Kit/ScreenGrab.h"

#include "support/QtTestRegistry.h"

#include "Editor/EditorController.h"
#include "Model/ContextFactories.h"
#include "Model/Props.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Services/Localization.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QItemSelectionModel>
#include <QTest>
#include <QTimeZone>

#include <algorithm>

using namespace AnalyzeTestSupport;

namespace {

// The props group alone in the world's window, shown.
struct PropsStage
{
    // The group is sized and shown before the two appear calls, in a window that is already
    // visible. The queue then moves on by 5 virtual milliseconds, so work due within that time has
    // run before the test's first line.
    explicit PropsStage(const QString &templateName = QStringLiteral("Screenplay"))
        : world(templateName, 3)
    {
        world.window().resize(1100, 700);
        // The context holds pointers into the world, so the world has to outlive the group. The
        // fake renderers keep each report job open until a test finishes it.
        AnalyzeGroupContext context{&world.controller(), &world.package(), &world.description(), world.fakeRenderers()};
        group = new AnalyzePropsViewController(context, &world.window());
        group->resize(1100, 700);
        world.window().show();
        group->show();
        group->viewWillAppear();
        group->viewDidAppear();
        world.queue.advance(5);
    }
    // The body runs before the members are destroyed, so the group goes while the controller and
    // the package it points to still exist. Deleting it here also takes it out of the window's
    // children, so the window does not delete it a second time.
    ~PropsStage()
    {
        group->viewWillDisappear();
        delete group;
    }

    ListView<Props> &list() const { return *group->propsList()->listView; }
    AnalyzeElementFilterViewController &filter() const { return *group->elementFilter(); }
    // Makes a prop with a fixed creation time, so the order under test does not depend on the
    // clock. With std::nullopt the name given at creation is cleared again by storing an invalid
    // QVariant, which differs from storing an empty string. A list shows the prop only after
    // settle().
    Props *props(const std::optional<QString> &name, qint64 createdMs)
    {
        Props *made = newProps(*world.package().objectContext(), &world.controller().revision(), QStringLiteral("x"));
        if (name)
            made->setName(*name);
        else
            made->setValue(QVariant(), QStringLiteral("name"));
        made->setCreatedAt(QDateTime::fromMSecsSinceEpoch(createdMs, QTimeZone::utc()));
        return made;
    }

    // The model's changes reach the list: they are posted as an event, then dispatched on the queue.
    void settle()
    {
        world.package().objectContext()->processPendingChanges();
        QApplication::processEvents();
        world.queue.advance(50);
    }

    AnalyzeWorld world;
    AnalyzePropsViewController *group = nullptr;
};

} // namespace

class AnalyzePropsGroupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void propsSortByNameThenCreation_data()
    {
        // name@created, "-" for no name; made in this order.
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QStringList>("expected");
        // Upper and lower case count as equal, so apple (1) and APPLE (3) are ordered by creation
        // and both come before Banana (2). An order by character codes would give APPLE, Banana,
        // apple.
        QTest::newRow("case variants by creation")
            << QStringList{"apple@1", "Banana@2", "APPLE@3"} << QStringList{"apple@1", "APPLE@3", "Banana@2"};
        // The unnamed prop is the newer one, 9 against 1, and still comes first: the name decides
        // before the creation time does.
        QTest::newRow("unnamed first") << QStringList{"apple@1", "-@9"} << QStringList{"-@9", "apple@1"};
        // One name in three spellings, made in the order 30, 10, 20, comes out as 10, 20, 30.
        QTest::newRow("older first among equal names")
            << QStringList{"Rope@30", "rope@10", "ROPE@20"} << QStringList{"rope@10", "ROPE@20", "Rope@30"};
    }
    // Sorts with the delegate's own comparison instead of reading rows from the list, so it needs
    // no settle(). The sorted props are written back in the notation of the data rows, which lets
    // one string list comparison cover names and times.
    void propsSortByNameThenCreation()
    {
        QFETCH(QStringList, made);
        QFETCH(QStringList, expected);
        PropsStage stage;
        std::vector<Props *> props;
        for (const QString &entry : made) {
            const QStringList parts = entry.split(QLatin1Char('@'));
            // "-" becomes std::nullopt, a prop with no name at all, not a prop named "-".
            props.push_back(stage.props(parts[0] == QLatin1String("-") ? std::nullopt : std::optional(parts[0]),
                                        parts[1].toLongLong()));
        }
        // std::sort needs a strict ordering here: if isSmaller answered true both ways for one
        // pair, the behaviour would be undefined.
        std::sort(props.begin(), props.end(),
                  [&stage](Props *a, Props *b) { return stage.group->listViewD()->isSmaller(a, b); });
        QStringList sorted;
        for (Props *one : props)
            sorted << QStringLiteral("%1@%2")
                          .arg(one->name().isEmpty() ? QStringLiteral("-") : one->name())
                          .arg(one->createdAt().toMSecsSinceEpoch());
        QCOMPARE(sorted, expected);
    }

    // Cup and CUP, both created at 4, tie on name and on time. Exactly one of the two calls must
    // answer true: two false answers would leave their order open, two true answers would
    // contradict each other.
    void equalPropsStillHaveOneOrder()
    {
        PropsStage stage;
        Props *first = stage.props(QStringLiteral("Cup"), 4);
        Props *second = stage.props(QStringLiteral("CUP"), 4);
        AnalyzePropsListDelegate &delegate = *stage.group->listViewD();
        QVERIFY(delegate.isSmaller(first, second) != delegate.isSmaller(second, first));
    }

    // A name that was cleared and a name set to a null string must give the same label, while a
    // named prop is labelled with its name.
    void anUnnamedPropIsLabelledE1112()
    {
        PropsStage stage;
        AnalyzePropsListDelegate &delegate = *stage.group->listViewD();
        QCOMPARE(delegate.labelValue(stage.props(std::nullopt, 1)), QStringLiteral("E1112"));
        QCOMPARE(delegate.labelValue(stage.props(QString(), 1)), QStringLiteral("E1112"));
        QCOMPARE(delegate.labelValue(stage.props(QStringLiteral("Lamp"), 1)), QStringLiteral("Lamp"));
        QCOMPARE(delegate.noIcon(), std::optional<QString>(QStringLiteral("IconSmallProps")));
    }

    // Knife is made before Hat, so finding Hat higher up shows that the rows follow the name and
    // not the order of creation.
    void theListShowsThePropsAndHasNoCreateButton()
    {
        PropsStage stage;
        stage.props(QStringLiteral("Knife"), 1);
        stage.props(QStringLiteral("Hat"), 2);
        stage.settle();
        QApplication::processEvents();
        QStringList labels;
        for (Props *one : stage.list().rows())
            labels << one->name();
        // Only the relative position is checked, so further rows would do no harm. The first
        // condition is needed because indexOf answers -1 for a missing Hat, which would count as
        // being above Knife.
        QVERIFY2(labels.indexOf(QStringLiteral("Hat")) >= 0 &&
                     labels.indexOf(QStringLiteral("Hat")) < labels.indexOf(QStringLiteral("Knife")),
                 qPrintable(labels.join(QLatin1Char(','))));
        // The button may be absent or merely hidden; both count as no create button.
        QVERIFY(!stage.list().createButton || !stage.list().createButton->isVisible());
        QVERIFY(stage.list().filter);
    }

    // Sets two controls and leaves the rest as built. The keys are compared as a whole list, so an
    // option added, dropped or moved makes the test fail.
    void thePropsFiltersWriteTheirFourteenOptions()
    {
        AnalyzeElementFilterViewController panel(AnalyzePropsViewController::kind().filter);
        panel.option(FilterNames::showWebLinks)->setChecked(true);
        panel.fontSize()->setCurrentIndex(0);
        const FilterObject::Names names = panel.filters().names();
        const QList<FilterNames> expected{
            FilterNames::newPageAfterEachElement, FilterNames::showCharacterPictures, FilterNames::footnote,
            FilterNames::showWebLinks, FilterNames::showScenes, FilterNames::onlyChapters, FilterNames::maxDetails,
            FilterNames::alsoSections, FilterNames::showSummary, FilterNames::showMedia, FilterNames::showCards,
            FilterNames::chDescription, FilterNames::showGray, FilterNames::fontSize};
        QCOMPARE(names.keys(), expected);
        QCOMPARE(names.value(FilterNames::showWebLinks), QVariant(true));
        // An option that is off is still written, as false, and font size index 0 is written as 0
        // instead of being left out.
        QCOMPARE(names.value(FilterNames::showSummary), QVariant(false));
        QCOMPARE(names.value(FilterNames::fontSize), QVariant(0));
    }

    void restoringThePropsPanel_data()
    {
        QTest::addColumn<QByteArray>("stored");
        // scenes, details enabled, only chapters, max details, web links, font size
        QTest::addColumn<QString>("expected");
        // Scenes off also disables the detail buttons, which gives the first two zeros. No detail
        // is stored, so the check moves from max details to only chapters. Web links is 1 and the
        // font size index 2, as stored.
        QTest::newRow("scenes off, no detail") << QByteArray(R"({"showScenes":0,"showWebLinks":1,"fontSize":2})")
                                               << QStringLiteral("0 0 1 0 1 2");
        // Keys that are absent do not keep the panel's earlier state: web links goes from on to
        // off. The absent font size reads as index 1.
        QTest::newRow("max details kept") << QByteArray(R"({"showScenes":1,"maxDetails":1,"onlyChapters":0})")
                                          << QStringLiteral("1 1 0 1 0 1");
        // Nothing stored to read: the controls keep the start they had (scenes on, details enabled).
        QTest::newRow("not an object") << QByteArray("[]") << QStringLiteral("1 1 0 1 1 1");
    }
    // The controls are first put in a known state, with scenes, max details and web links on and
    // font size index 1. A row can then tell a control that was reset from one left alone. Whether
    // the details are enabled is read from the only chapters button.
    void restoringThePropsPanel()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, expected);
        AnalyzeElementFilterViewController panel(AnalyzePropsViewController::kind().filter);
        panel.scenes()->setChecked(true);
        panel.maxDetails()->setChecked(true);
        panel.option(FilterNames::showWebLinks)->setChecked(true);
        panel.fontSize()->setCurrentIndex(1);
        panel.restore(stored);
        const auto bit = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
        const QString state =
            QStringList{bit(panel.scenes()->isChecked()), bit(panel.onlyChapters()->isEnabled()),
                        bit(panel.onlyChapters()->isChecked()), bit(panel.maxDetails()->isChecked()),
                        bit(panel.option(FilterNames::showWebLinks)->isChecked()), QString::number(panel.fontSize()->currentIndex())}
                .join(QLatin1Char(' '));
        QCOMPARE(state, expected);
    }

    // isHidden() looks at the button's own hidden flag, so the check holds whether or not the
    // widgets around it are on screen.
    void inABookTheScenesBoxReadsSection()
    {
        PropsStage book(QStringLiteral("Novel"));
        QCOMPARE(book.filter().scenes()->text(), loc(LocalizedString::SECTION));
        QVERIFY(!book.filter().alsoSections()->isHidden());
    }

    void pickingTwoPropsReportsBothInListOrder()
    {
        PropsStage stage;
        Props *knife = stage.props(QStringLiteral("Knife"), 1);
        Props *hat = stage.props(QStringLiteral("Hat"), 2);
        stage.settle();
        stage.world.finishAll();
        // Earlier jobs are finished before the count is taken, so a higher count later can only
        // come from the clicks below.
        const int jobs = stage.world.jobsStarted();
        // Knife is clicked first, Hat (listed above it) second: the report follows the list.
        const std::vector<Props *> rows = stage.list().rows();
        SVTableView &table = *stage.list().tableView;
        // Starts from no selected row, because the list may have selected one by itself.
        table.clearSelection();
        for (Props *clicked : {knife, hat}) {
            const int row = int(std::find(rows.begin(), rows.end(), clicked) - rows.begin());
            // A prop missing from the list gives a row equal to rows.size(), which is caught here
            // before it is used as a table index.
            QVERIFY(row < int(rows.size()));
            // Select without Clear adds the row to the selection. With ClearAndSelect the second
            // click would leave Hat alone selected.
            table.selectionModel()->select(table.model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        stage.world.queue.advance(30);
        QVERIFY(stage.world.jobsStarted() > jobs);
        // Reads the job started last on the newest renderer, which is the one that saw both
        // clicks.
        const QString html = stage.world.renderers.back()->fake.started.back().html;
        QVERIFY(html.indexOf(QStringLiteral("Hat")) >= 0);
        QVERIFY(html.indexOf(QStringLiteral("Hat")) < html.indexOf(QStringLiteral("Knife")));
        stage.world.finishAll();
        QApplication::processEvents();
        QVERIFY(!saveScreen(stage.world.window(), QStringLiteral("AnalyzePropsReport")).isEmpty());
    }

    // The cover depends on the selection and not on the document's content: it returns at the end
    // although Hat still exists.
    void theFilterPanelIsCoveredOnlyWhileNoPropIsSelected()
    {
        PropsStage stage;
        QWidget &panelParent = *stage.filter().parentWidget();
        // Counts visible covers only, since a cover that was hidden may still be among the
        // children. The tests expect exactly one, so two stacked covers would fail as well.
        const auto covers = [&panelParent] {
            int shown = 0;
            for (NothingToSeeHereView *cover : panelParent.findChildren<NothingToSeeHereView *>())
                shown += cover->isVisible() ? 1 : 0;
            return shown;
        };
        // A document without props: nothing to set for a report.
        QCOMPARE(covers(), 1);
        Props *hat = stage.props(QStringLiteral("Hat"), 1);
        stage.settle();
        stage.group->selectionObjects()->select(SelectionObjectsCategory::select, SelectionObjectsKind::organizeProps,
                                                SelectedObjects{SelectedObject(static_cast<ManagedObject *>(hat))},
                                                true, SelectionMode::set, false);
        stage.settle();
        QCOMPARE(covers(), 0);
        QVERIFY(stage.filter().isVisible());
        stage.group->selectionObjects()->select(SelectionObjectsCategory::select, SelectionObjectsKind::organizeProps,
                                                SelectedObjects{}, true, SelectionMode::set, false);
        stage.settle();
        QCOMPARE(covers(), 1);
    }

    // The message is asked for with two empty element lists, so nothing is rendered. Comparing
    // through loc() keeps the test independent of the language.
    void theEmptyMessageNamesProps()
    {
        AnalyzeElementReporterViewController panel(AnalyzePropsViewController::kind().report,
                                                   std::make_unique<FakeReportRenderer>());
        const auto message = panel.messageText({}, {});
        QCOMPARE(message.title, loc(LocalizedString::ANALYZE_PROPS_LIST_TITLE));
        QCOMPARE(message.text, loc(LocalizedString::ANALYZE_PROPS_LIST_TEXT));
    }
};

STORVANE_QTEST(AnalyzePropsGroupTest)
#include "AnalyzePropsGroupTest.moc"
