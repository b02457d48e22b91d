/*
 * Checks the band across the top of a document window: the frames of its parts, its pane and group
 * tabs, the new window and help buttons, and how long it all lives. A helper builds the window,
 * band, toolbar and pane container in the order they need and hooks them to a fake document.
 * Clicks on pane tabs go to that document, which answers the toolbar with a yes or no, while group
 * tabs and help go to the pane shown in the container. Expected frames are worked out from the
 * content view's width, so they hold at more than one window size.
 */
#include "Kit/Window/SVWindow.h"
#include "Kit/Controls/SVButton.h"
#include "Kit/ElidedLabel.h"
#include "Kit/Panes/PaneContainer.h"
#include "Kit/Panes/PaneRegistry.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/Toolbar/SVToolbar.h"
#include "Kit/Toolbar/ToolbarBackgroundView.h"
#include "Kit/Toolbar/ToolbarDocument.h"

#include "Text/AttributedString.h"

#include "../Panes/PaneTestSupport.h"
#include "../ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include <QApplication>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace {

// The document as the toolbar reaches it: it records the clicks and refuses switches when told to.
class FakeToolbarDocument : public QObject, public ToolbarDocument
{
public:
    QStringList log;
    // Null until the helper has finished the toolbar; until then clicks are only logged and not
    // answered.
    SVToolbar *toolbar = nullptr;
    bool refuses = false;

    // Answers while the click is still being handled: the chosen index accepts the switch, an
    // empty optional refuses it, and the toolbar marks its tabs by that answer.
    void segControlClicked(int selected) override
    {
        log << QStringLiteral("segControlClicked %1").arg(selected);
        if (toolbar)
            toolbar->paneSegmentClickWasAccepted(refuses ? std::nullopt : std::optional<int>(selected));
    }
    void secondaryWindow() override { log << QStringLiteral("secondaryWindow"); }
};

// A window with its band and toolbar over a pane container, as the document sets it up.
struct BandWindow
{
    // The container starts right below the band, 38 + 562 filling the height of 600. For a further
    // window, create() builds and installs band and toolbar in one call; for the main window this
    // is done by hand, with the band first because the toolbar takes it by reference, and setup()
    // last.
    explicit BandWindow(bool secondary, int width = 1100)
    {
        window.resize(width, 600);
        container = new PaneContainer(&window.contentView());
        container->setGeometry(0, 38, width, 562);
        if (secondary) {
            toolbar = SVToolbar::create(window, &document, container, AttributedString(QStringLiteral("Further")));
        } else {
            auto *band = new ToolbarBackgroundView(window);
            window.setToolbarBackgroundView(band);
            toolbar = new SVToolbar(window, &document, false, *band, AttributedString(QStringLiteral("My Script")));
            window.setSvToolbar(toolbar);
            toolbar->setup(container);
        }
        document.toolbar = toolbar;
        window.show();
    }

    // Declared before the window so that it is destroyed after it: the toolbar, which refers to
    // the document, goes down with the window while the document still exists.
    FakeToolbarDocument document;
    SVWindow window;
    // Not deleted here; the window's widgets own the container and the toolbar.
    PaneContainer *container;
    SVToolbar *toolbar;

    ToolbarBackgroundView &band() const { return toolbar->viewBehindToolbar(); }
    int width() const { return window.contentView().width(); }
};

// Lists all marked tabs, so a mark left behind by mistake is seen too: tabs 0 and 2 marked give
// "0,2", and none gives an empty string.
QString selectedTabs(const SimpleToolbar &bar)
{
    QStringList selected;
    for (int i = 0; i < bar.items().size(); ++i) {
        if (bar.items()[i]->selected)
            selected << QString::number(i);
    }
    return selected.join(u',');
}

// Sends a real press and release to the middle of the widget, so its own mouse handling is tested
// along with what follows.
void click(QWidget &widget)
{
    QTest::mouseClick(&widget, Qt::LeftButton, {}, widget.rect().center());
}

} // namespace

class SVToolbarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mainBandFrames()
    {
        BandWindow w(false);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        SVToolbar &toolbar = *w.toolbar;
        for (int width : {1100, 900}) {
            w.window.resize(width, 600);
            // Lets the resize reach the band and toolbar before their frames are read.
            QCoreApplication::processEvents();
            const int W = w.width();
            QCOMPARE(w.band().geometry(), QRect(0, 0, W, 38));
            SVButton &newWindow = *toolbar.popUpNewWindowButton();
            QVERIFY(newWindow.isVisible());
            QCOMPARE(newWindow.geometry(), QRect(70, 8, 40, 22));
            // The title's start goes by the button's size hint and not by the 40 it is wide on
            // screen, plus a gap of 20.
            const int titleX = 70 + newWindow.sizeHint().width() + 20;
            const QRect title = toolbar.toolbarTitle().geometry();
            QCOMPARE(title.x(), titleX);
            // The title stops 12 points before the first pane tab, which may reach past its bar's edge.
            int firstTab = W;
            // A tab's x counts from its bar, so the bar's own x is added to bring it into the
            // band's coordinates.
            for (const SimpleToolbarItem *tab : toolbar.simpleToolbar()->items())
                firstTab = std::min(firstTab, toolbar.simpleToolbar()->x() + tab->x());
            QCOMPARE(title.width(), firstTab - 12 - titleX);
            // The title's lower edge lies 11 above the band's: a title 16 high would sit at y 11.
            QCOMPARE(title.y(), 38 - 11 - title.height());
            // The bar is 500 wide and centred: a width of 1100 puts it at 300, and 900 at 200.
            QCOMPARE(toolbar.simpleToolbar()->geometry(), QRect(int(std::floor(W * 0.5 - 250)), 0, 500, 38));
            // Group tabs and help hang on the right edge: at a width of 1100 the group bar runs
            // from 870 to 1030 and help from 1050 to 1080.
            QCOMPARE(toolbar.groupSimpleToolbar()->geometry(), QRect(W - 70 - 160, 0, 160, 38));
            QCOMPARE(toolbar.help().geometry(), QRect(W - 50, 4, 30, 30));
        }
        QCOMPARE(toolbar.toolbarTitle().text(), QStringLiteral("My Script"));
        QCOMPARE(toolbar.help().text(), QStringLiteral("?"));
        // Four pane tabs, each as wide as its label needs; none is marked before the document selects.
        QCOMPARE(toolbar.simpleToolbar()->items().size(), 4);
        QCOMPARE(toolbar.simpleToolbar()->items()[0]->label, QStringLiteral("Write"));
        for (const SimpleToolbarItem *tab : toolbar.simpleToolbar()->items())
            QCOMPARE(tab->itemImage.size(), 2);
        QVERIFY(toolbar.popUpNewWindowButton()->hasImage());
        QCOMPARE(toolbar.simpleToolbar()->items()[3]->id, std::optional(SimpleToolbarItemIdentifier::toolbar4));
        QCOMPARE(selectedTabs(*toolbar.simpleToolbar()), QString());
        toolbar.select(2);
        QCOMPARE(selectedTabs(*toolbar.simpleToolbar()), QStringLiteral("2"));
        QCOMPARE(toolbar.indexOfSelectedPane(), 2);
        // The loop ended at the narrower width, so the window is widened again for the picture.
        w.window.resize(1100, 600);
        QCoreApplication::processEvents();
        QVERIFY(!saveScreen(w.window, QStringLiteral("WindowToolbarMain")).isEmpty());
    }

    void furtherBandLeavesOutPaneTabsAndNewWindowButton()
    {
        BandWindow w(true, 800);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        SVToolbar &toolbar = *w.toolbar;
        // create() must have installed both parts in the window, as the main window's setup does
        // by hand.
        QCOMPARE(w.window.svToolbar(), &toolbar);
        QCOMPARE(w.window.toolbarBackgroundView(), &w.band());
        QVERIFY(toolbar.inSecondaryWindow());
        QVERIFY(!toolbar.simpleToolbar()->isVisible());
        QVERIFY(!toolbar.popUpNewWindowButton()->isVisible());
        QVERIFY(toolbar.toolbarTitle().isVisible());
        QVERIFY(toolbar.groupSimpleToolbar()->isVisible());
        QVERIFY(toolbar.help().isVisible());
        const int W = w.width();
        QCOMPARE(w.band().geometry(), QRect(0, 0, W, 38));
        QCOMPARE(toolbar.help().geometry(), QRect(W - 50, 4, 30, 30));
        // The title starts where it does in the main window; the place of the hidden button is not
        // given up.
        QCOMPARE(toolbar.toolbarTitle().x(), 70 + toolbar.popUpNewWindowButton()->sizeHint().width() + 20);
        // With no pane tabs to mark, a selection changes nothing: the index stays 0 and no tab is
        // marked.
        toolbar.select(1);
        QCOMPARE(toolbar.indexOfSelectedPane(), 0);
        QCOMPARE(selectedTabs(*toolbar.simpleToolbar()), QString());
        QVERIFY(!saveScreen(w.window, QStringLiteral("WindowToolbarFurther")).isEmpty());
    }

    void aRefusedPaneTabClickMarksThePreviousTabAgain()
    {
        BandWindow w(false);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        SVToolbar &toolbar = *w.toolbar;
        // Gives the refusal a tab to fall back to.
        toolbar.select(0);
        w.document.refuses = true;
        click(*toolbar.simpleToolbar()->items()[2]);
        // The document was asked even though it refuses, and its refusal brings both the mark and
        // the index back to 0.
        QCOMPARE(w.document.log, QStringList({"segControlClicked 2"}));
        QCOMPARE(selectedTabs(*toolbar.simpleToolbar()), QStringLiteral("0"));
        QCOMPARE(toolbar.indexOfSelectedPane(), 0);
        w.document.refuses = false;
        // An accepted click moves both on to 1, so the earlier refusal has left nothing behind.
        click(*toolbar.simpleToolbar()->items()[1]);
        QCOMPARE(selectedTabs(*toolbar.simpleToolbar()), QStringLiteral("1"));
        QCOMPARE(toolbar.indexOfSelectedPane(), 1);
    }

    void newWindowButtonStaysOnUntilAllPopsClosed()
    {
        BandWindow w(false);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        SVButton &button = *w.toolbar->popUpNewWindowButton();
        QCOMPARE(button.toolTip(), QStringLiteral("Open another window on this document"));
        click(button);
        // A plain checkable button would be off again after the second click. This one stays on,
        // each click opens another window, and only allPopsClosed() switches it off.
        click(button);
        QCOMPARE(w.document.log, QStringList({"secondaryWindow", "secondaryWindow"}));
        QVERIFY(button.isChecked());
        w.toolbar->allPopsClosed();
        QVERIFY(!button.isChecked());
    }

    void callbacksDoNothingOnceTheDocumentIsGone()
    {
        auto document = std::make_unique<FakeToolbarDocument>();
        SVWindow window;
        auto *band = new ToolbarBackgroundView(window);
        auto *toolbar = new SVToolbar(window, document.get(), false, *band, AttributedString(QStringLiteral("x")));
        // The toolbar must also cope without a pane container.
        toolbar->setup(nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The document goes first here, the reverse of the helper's order, while the toolbar still
        // has its tabs and buttons on screen. The clicks below must not reach for it.
        document.reset();
        click(*toolbar->simpleToolbar()->items()[1]);
        click(*toolbar->popUpNewWindowButton());
        // Help without a pane container does nothing either.
        click(toolbar->help());
        // The click still switched the button on, although there was no document to open a window.
        QVERIFY(toolbar->popUpNewWindowButton()->isChecked());
    }

    void groupTabsFollowThePaneShown()
    {
        PaneWorld world;
        // The factories below capture this pointer by value and stay in the shared registry until
        // they are removed, so the list must live as long as they do.
        auto log = std::make_shared<QStringList>();
        PaneRegistry::shared().add(QStringLiteral("Test.Grouped"), [log] {
            return std::make_unique<RecordingPane>(
                QStringLiteral("Grouped"), log,
                TabGroups{{QStringLiteral("GroupA"), QStringLiteral("GroupB"), QStringLiteral("GroupC")}, {}});
        });
        PaneRegistry::shared().add(QStringLiteral("Test.Plain"),
                                   [log] { return std::make_unique<RecordingPane>(QStringLiteral("Plain"), log); });
        {
            BandWindow w(false);
            SVToolbar &toolbar = *w.toolbar;
            // Help while no pane is shown does nothing.
            click(toolbar.help());
            QVERIFY(log->isEmpty());

            NamedDescription grouped(QStringLiteral("Test.Grouped"), world, &w.window);
            NamedDescription plain(QStringLiteral("Test.Plain"), world, &w.window);
            // Showing a pane hands its group names to the toolbar passed in, which fills the group
            // tab bar; the queue is run before the bar is read.
            QVERIFY(w.container->show(grouped, world.chunkUndo(), world.dispatcher(), toolbar, 0));
            world.queue.runPending();
            SimpleToolbar &groups = *toolbar.groupSimpleToolbar();
            QCOMPARE(groups.items().size(), 3);
            QCOMPARE(selectedTabs(groups), QString());
            QVERIFY(!groups.withVerticalLines);
            QCOMPARE(groups.geometry(), QRect(w.width() - 70 - 160, 0, 160, 38));

            // Drops what showing the pane has logged, so that only the click's entry is compared.
            log->clear();
            click(*groups.items()[1]);
            QCOMPARE(*log, QStringList({"Grouped: select 1"}));
            QCOMPARE(w.container->pane()->selectedGroup(), 1);
            QCOMPARE(toolbar.indexOfSelectedGroup(), 1);
            QCOMPARE(selectedTabs(groups), QStringLiteral("1"));
            log->clear();
            // Unlike a click, highlight() only moves the mark: the pane is not told, so the log
            // stays empty. It serves a pane that has already changed its group.
            toolbar.highlight(2);
            QVERIFY(log->isEmpty());
            QCOMPARE(toolbar.indexOfSelectedGroup(), 2);
            QCOMPARE(selectedTabs(groups), QStringLiteral("2"));
            click(toolbar.help());
            QCOMPARE(*log, QStringList({"Grouped: showHelp"}));

            // A pane without groups leaves the group tab bar empty.
            QVERIFY(w.container->show(plain, world.chunkUndo(), world.dispatcher(), toolbar, 1));
            // Runs the clock through 21 ticks of the slide between the two panes before the group
            // tabs are counted.
            world.queue.advance(21 * PaneContainer::slideTickMs);
            QCOMPARE(groups.items().size(), 0);

            // A further window opened on the grouped pane gets its group tabs at once.
            SVWindow further;
            auto *container = new PaneContainer(&further.contentView());
            NamedDescription again(QStringLiteral("Test.Grouped"), world, &further);
            // The pane is shown while a stand-alone recording toolbar listens, before the window
            // has a real one. The toolbar made next has missed that notice and must fetch the
            // groups from the container itself.
            RecordingToolbar silent(*log);
            QVERIFY(container->show(again, world.chunkUndo(), world.dispatcher(), silent, 0));
            SVToolbar *furtherToolbar =
                SVToolbar::create(further, &w.document, container, AttributedString(QStringLiteral("x")));
            // Checked before the queue runs, so the three tabs must be there as soon as create()
            // returns.
            QCOMPARE(furtherToolbar->groupSimpleToolbar()->items().size(), 3);
            world.queue.runPending();
        }
        PaneRegistry::shared().remove(QStringLiteral("Test.Grouped"));
        PaneRegistry::shared().remove(QStringLiteral("Test.Plain"));
    }

    void platformToolbarsAreNumberedInOrder()
    {
        BandWindow first(false);
        BandWindow second(true);
        // The numbers run on through the whole process and other tests may have used some, so the
        // test reads the first one and expects the next: after "StorvaneToolbar7" comes
        // "StorvaneToolbar8".
        const QString name = first.toolbar->toolbar().objectName();
        QVERIFY(name.startsWith(QStringLiteral("StorvaneToolbar")));
        bool number = false;
        const int n = name.mid(QStringLiteral("StorvaneToolbar").size()).toInt(&number);
        QVERIFY(number);
        QCOMPARE(second.toolbar->toolbar().objectName(), QStringLiteral("StorvaneToolbar%1").arg(n + 1));
        // The platform toolbar belongs to the window but is not visible; the band is what the user
        // sees.
        QVERIFY(!first.toolbar->toolbar().isVisible());
        QCOMPARE(first.window.findChildren<QToolBar *>().contains(&first.toolbar->toolbar()), true);
    }

    void bandOpacityFollowsTheApplicationsState()
    {
        BandWindow w(false);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QCOMPARE(w.band().opacity(), 1.0);
        // The band fades to 0.7 when the application goes to the background and is full again on
        // return, both within the call, with no events processed between.
        w.toolbar->resignActive();
        QCOMPARE(w.band().opacity(), 0.7);
        w.toolbar->willBecomeActive();
        QCOMPARE(w.band().opacity(), 1.0);
    }

    void nothingOutlivesItsWindow()
    {
        // Declared outside the scope so they can be read after the window is gone. The helper
        // deletes neither object, so null pointers prove that the window's end took both along.
        QPointer<SVToolbar> toolbar;
        QPointer<ToolbarBackgroundView> band;
        {
            BandWindow w(true);
            toolbar = w.toolbar;
            band = &w.band();
        }
        QVERIFY(toolbar.isNull());
        QVERIFY(band.isNull());
    }
};

STORVANE_QTEST(SVToolbarTest)

#include "SVToolbarTest.moc"
