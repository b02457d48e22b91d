/*
 * Drives one board screen through its controller and compares three things that must agree: the
 * board's layers, the selection, and the document with its undo notches. Most tests start from a
 * small plot of cards that is opened and chosen, then act through a slider key, a menu entry, a
 * button or a direct controller call. After cards or relations change, a test calls settle()
 * before it reads the board's layers, while zoom and selection are read at once and undo() is
 * checked without a settle(). Zoom appears on three scales that have to match: the board's factor
 * from 0.2 to 2.0, the toolbar slider from 0 to 1000 and the touch bar item from 0 to 1.
 */
#include "IdeaCollectionTestSupport.h"

#include "Components/IdeaCards/CardTypes/AttributedStringWithLinesLayer.h"
#include "Components/IdeaCards/CardTypes/CardLayer.h"
#include "Components/IdeaCards/Misc/ResizeHandles.h"
#include "Kit/Menu/MenuManager.h"
#include "Kit/TouchBar/TouchBar.h"
#include "Kit/TouchBar/TouchBarBuilder.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/EditorRevisions.h"
#include "Editor/NotchKind.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include "Foundation/KeyedArchive.h"

#include "support/QtTestRegistry.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using namespace IdeaCollectionTesting;

namespace {

using Kind = SelectionObjectsKind;

// Plot with three cards (A, B and the title card T) and the arrow A → B.
struct IdeaControllerThreeCards
{
    // Declared first, so it is built before the pointers below are filled and outlives them. The
    // pointers own nothing: the objects live in the world's context, and a test that deletes one
    // may use its pointer again only after an undo.
    BoardScreenWorld w;
    Card *a = nullptr;
    Card *b = nullptr;
    Card *t = nullptr;
    CardRelation *aToB = nullptr;

    IdeaControllerThreeCards()
    {
        // The numbers are x, y and stacking position. A (20), T (30) and B (109) are deliberately
        // not in creation order and not evenly spaced, so a test can tell renumbering from values
        // left alone.
        a = w.card({CardKind::vanilla, QStringLiteral("A"), -300, 0, 20});
        b = w.card({CardKind::vanilla, QStringLiteral("B"), 0, 60, 109});
        t = w.card({CardKind::title, QStringLiteral("T"), 300, 0, 30});
        // Only A and B are joined. T stays without an arrow, which the toolbar tests need as their
        // unrelated card.
        aToB = w.relate(a, b);
        // The cards are settled before the screen opens, so tests start from a board filled by
        // choosing the plot and not by insert notices still on their way.
        w.settle();
        w.open();
        w.choose(w.plot);
    }
};

std::optional<double> ideaControllerTestMetadataZoom(BoardScreenWorld &w)
{
    // Reads the zoom from the document and not from the board, so a test can tell whether a zoom
    // was really written. An empty result means that no zoom is stored; callers that compare
    // numbers turn it into -1, which no zoom in the range 0.2 to 2.0 can match.
    const std::optional<ArchiveValue> value = w.world.package().metadata()->metadata(QStringLiteral("idea-zoom"));
    return value ? value->toDouble() : std::nullopt;
}

ManagedMenuEntry *ideaControllerTestEntry(BoardScreenWorld &w, MenuItemId item)
{
    // Gives null both when the host has no menu manager and when the manager holds no entry for
    // the item. Tests use that null to show that a hidden board has withdrawn its entries.
    MenuManager *menus = MenuManager::existing(*w.host);
    return menus ? menus->firstEntry(item) : nullptr;
}

// Opens the pop-up's menu as a click on the button would, and clicks the item.
void ideaControllerTestClickItem(QToolButton *button, QAction *action)
{
    // Uses popup(), which returns at once, where exec() would block the test until the menu
    // closed. The menu must be up before the click, because the click position comes from the
    // action's laid-out rectangle. QVERIFY leaves a function with a bare return, so this helper
    // has to return void.
    QMenu *menu = button->menu();
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    QVERIFY(QTest::qWaitForWindowExposed(menu) || menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

template<class T>
std::vector<T *> ideaControllerTestSorted(std::vector<T *> objects)
{
    // Orders by address, which means nothing in itself but is the same on both sides of a
    // comparison. Two lists with the same objects then compare equal whatever order the board
    // keeps them in, and a missing or doubled object still shows.
    std::sort(objects.begin(), objects.end());
    return objects;
}

std::vector<NothingToSeeHereView *> ideaControllerTestPlaceholders(QWidget &root)
{
    // Searches the whole tree below the root, because the two messages hang in different places:
    // one directly under the controller, the other beside the canvas under the board's parent.
    std::vector<NothingToSeeHereView *> found;
    for (NothingToSeeHereView *view : root.findChildren<NothingToSeeHereView *>())
        if (view->parent())
            found.push_back(view);
    return found;
}

} // namespace

// Qt Test runs each private slot as a test and calls a slot with the suffix _data first to fill
// the rows for its namesake. Each test builds its own world, so none depends on what another left
// behind or on the order they run in.
class IdeaCollectionControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- Zoom

    void sliderKeysZoomTheBoardAndWriteTheDocument_data()
    {
        // The slider's middle, 500, is zoom 1, and each half is linear on its own. Below the
        // middle 500 steps cover 0.8, so 400 gives 0.2 + 0.8 × 400 / 500 = 0.84. Above it they
        // cover 1.0, so 600 gives 1 + 100 / 500 = 1.2. The page keys move by 100 steps.
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("sliderValue");
        QTest::newRow("Home: left end") << int(Qt::Key_Home) << 0.2 << 0;
        QTest::newRow("End: right end") << int(Qt::Key_End) << 2.0 << 1000;
        QTest::newRow("Page Down from the middle") << int(Qt::Key_PageDown) << 0.84 << 400;
        QTest::newRow("Page Up from the middle") << int(Qt::Key_PageUp) << 1.2 << 600;
    }
    void sliderKeysZoomTheBoardAndWriteTheDocument()
    {
        QFETCH(int, key);
        QFETCH(double, zoom);
        QFETCH(int, sliderValue);
        IdeaControllerThreeCards s;
        // The rows count from the middle, so the start value is checked first; from another start
        // the page rows would expect the wrong numbers.
        QCOMPARE(s.w.controller->slider()->value(), 500);
        QTest::keyClick(s.w.controller->slider(), Qt::Key(key));
        QCOMPARE(s.w.controller->slider()->value(), sliderValue);
        // Slider steps are turned into a zoom by floating-point arithmetic, hence a tolerance here
        // and an exact comparison for the whole-numbered slider value.
        QVERIFY(qAbs(s.w.board().infiniteViewZoom() - zoom) < 1e-6);
        QVERIFY(qAbs(ideaControllerTestMetadataZoom(s.w).value_or(-1) - zoom) < 1e-6);
        // Every card layer took the zoom.
        for (IdeaComponent *layer : s.w.board().cardViews())
            QVERIFY(qAbs(layer->affineTransform().m11() - zoom) < 1e-6);
    }

    void aSliderMoveToTheCurrentZoomDoesNothing()
    {
        // Writing the zoom again would change the document although nothing moved. The test plants
        // 7.0, a value outside the zoom range, behind the controller's back: any write would
        // replace it, so finding it untouched proves that none took place.
        IdeaControllerThreeCards s;
        s.w.controller->assign(1.5);
        // A marker the next zoom change would overwrite.
        s.w.world.package().metadata()->set(ArchiveValue(7.0), QStringLiteral("idea-zoom"));
        // setSliderValue() takes a percentage: 75 is three quarters of the way, the same point as
        // 750 on the slider, and so the zoom 1.5 that is already set.
        s.w.controller->setSliderValue(75);
        s.w.controller->sliderMoved();
        QCOMPARE(ideaControllerTestMetadataZoom(s.w), std::optional<double>(7.0));
        QCOMPARE(s.w.board().infiniteViewZoom(), 1.5);
    }

    void ctrlWheelAndGesturesZoomWithClamping()
    {
        // Wheel and gesture multiply the current zoom instead of adding to it, and the result is
        // held between 0.2 and 2.0. The slider has to follow each of them, as 505 for 1.01 shows:
        // 500 + 0.01 × 500.
        IdeaControllerThreeCards s;
        QWidget *viewport = s.w.board().viewport();
        const QPoint at(200, 200);
        // One wheel notch is an angle delta of 120, and with Ctrl held it enlarges by one percent.
        // The event goes to the viewport, the widget that receives wheel events in a scroll area.
        QWheelEvent in(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &in);
        QVERIFY(qAbs(s.w.board().infiniteViewZoom() - 1.01) < 1e-9);
        QCOMPARE(s.w.controller->slider()->value(), 505);
        // A gesture of -500 halves the zoom: 1.01 becomes 0.505, then 0.2525. A third halving
        // would give 0.12625, which lies below the range, so the result is exactly 0.2 and can be
        // compared without a tolerance.
        s.w.controller->gesture(-500);
        QVERIFY(qAbs(s.w.board().infiniteViewZoom() - 0.505) < 1e-9);
        s.w.controller->gesture(-500);
        QVERIFY(qAbs(s.w.board().infiniteViewZoom() - 0.2525) < 1e-9);
        s.w.controller->gesture(-500);
        QCOMPARE(s.w.board().infiniteViewZoom(), 0.2);
        for (int i = 0; i < 5; ++i)
            s.w.controller->gesture(500);
        QCOMPARE(s.w.board().infiniteViewZoom(), 2.0);
        QCOMPARE(s.w.controller->slider()->value(), 1000);
    }

    void theTouchBarSliderAndTheToolbarSliderFollowEachOther()
    {
        // The touch bar item runs from 0 to 1 over the same track as the slider. Sliding it to
        // 0.25 means slider 250 and zoom 0.2 + 0.8 × 0.5 = 0.6; in the other direction, the
        // slider's right end must appear as 1.0.
        IdeaControllerThreeCards s;
        // The returned pointer is kept for the whole test, because it is what keeps the bar and
        // its slider item alive.
        const std::shared_ptr<TouchBarBuilder> bar = s.w.board().makeTouchBar();
        SliderTouchBarItem *item = s.w.board().input().sliderItem();
        QVERIFY(bar && item);
        QCOMPARE(item->value, 0.5);
        item->slide(0.25);
        QVERIFY(qAbs(s.w.board().infiniteViewZoom() - 0.6) < 1e-6);
        QCOMPARE(s.w.controller->slider()->value(), 250);
        QTest::keyClick(s.w.controller->slider(), Qt::Key_End);
        QCOMPARE(item->value, 1.0);
    }

    // The board lets go of its bar on a selection change; a bar still shown keeps following the slider, and
    // one that went with nobody showing it is never written to.
    void theSliderFollowsOnlyATouchBarThatStillLives()
    {
        IdeaControllerThreeCards s;
        // This pointer plays the part of whoever shows the bar. Once the board has dropped its own
        // hold, the bar lives exactly as long as this pointer does.
        std::shared_ptr<TouchBarBuilder> shown = s.w.board().makeTouchBar();
        SliderTouchBarItem *item = s.w.board().input().sliderItem();
        QVERIFY(item && s.w.board().input().liveSliderItem() == item);
        // Selecting everything is simply a handy selection change. Afterwards the board has no
        // builder any more, yet the item must still take the slider's 0.
        s.w.controller->selectedAll();
        QVERIFY(!s.w.board().input().touchbarBuilder());
        QTest::keyClick(s.w.controller->slider(), Qt::Key_Home);
        QCOMPARE(item->value, 0.0);
        // The last owner goes, so the raw item pointer dangles from here on. The remaining checks
        // ask liveSliderItem() instead, and the key press shows that the slider still works with
        // no bar to write to.
        shown.reset();
        QCOMPARE(s.w.board().input().liveSliderItem(), nullptr);
        QTest::keyClick(s.w.controller->slider(), Qt::Key_End);
        QCOMPARE(s.w.controller->slider()->value(), 1000);
    }

    void zoomMenuEntriesStepAndClamp()
    {
        // A step multiplies or divides by 1.1. One step in and two out therefore end at 1 / 1.1,
        // about 0.909, and not at 0.9 as fixed steps would. At 2.0 and 0.2 a further step leaves
        // the zoom where it is.
        IdeaControllerThreeCards s;
        ManagedMenuEntry *zoomIn = ideaControllerTestEntry(s.w, MenuItemId::menuZoomIn);
        ManagedMenuEntry *zoomOut = ideaControllerTestEntry(s.w, MenuItemId::menuZoomOut);
        QVERIFY(zoomIn && zoomOut && zoomIn->armed() && zoomOut->armed());
        zoomIn->action();
        QVERIFY(qAbs(s.w.board().infiniteViewZoom() - 1.1) < 1e-9);
        zoomOut->action();
        zoomOut->action();
        QVERIFY(qAbs(s.w.board().infiniteViewZoom() - 1 / 1.1) < 1e-9);
        s.w.controller->assign(2);
        zoomIn->action();
        QCOMPARE(s.w.board().infiniteViewZoom(), 2.0);
        s.w.controller->assign(0.2);
        zoomOut->action();
        QCOMPARE(s.w.board().infiniteViewZoom(), 0.2);
    }

    void menuEntriesOfTheBoardWhileShown()
    {
        // Two questions are kept apart here: armed() tells that the shown board has taken the
        // entry, checker() whether the entry is offered at this moment. Copy without a selection
        // is armed but not offered.
        IdeaControllerThreeCards s;
        // The board has the keyboard.
        s.w.board().setFocus();
        for (const MenuItemId item : {MenuItemId::menuCopy, MenuItemId::menuDuplicate, MenuItemId::menuPrint,
                                      MenuItemId::menuPaste}) {
            ManagedMenuEntry *entry = ideaControllerTestEntry(s.w, item);
            QVERIFY(entry && entry->armed());
            // Without selected cards or copied cards on the clipboard, only printing the board is offered.
            QCOMPARE(entry->checker(), item == MenuItemId::menuPrint);
        }
        // A text field keeps its own copy and paste.
        auto *field = new QLineEdit(s.w.host.get());
        field->show();
        field->setFocus();
        QApplication::setActiveWindow(s.w.host.get());
        // Whether the field really gets the keyboard depends on the platform the tests run on, so
        // these checks apply only where it did. Duplicate stays off even then, as a text field has
        // no use for it.
        if (QApplication::focusWidget() == field) {
            QVERIFY(ideaControllerTestEntry(s.w, MenuItemId::menuCopy)->checker());
            QVERIFY(ideaControllerTestEntry(s.w, MenuItemId::menuPaste)->checker());
            QVERIFY(!ideaControllerTestEntry(s.w, MenuItemId::menuDuplicate)->checker());
        }
        QCOMPARE(ideaControllerTestEntry(s.w, MenuItemId::menuCopy)->selector,
                 std::optional<QByteArray>(QByteArrayLiteral("copy")));
        ManagedMenuEntry *cut = ideaControllerTestEntry(s.w, MenuItemId::menuCut);
        QVERIFY(cut && cut->checker());
        QCOMPARE(cut->selector, std::optional<QByteArray>(QByteArrayLiteral("cut")));
        // Hiding must remove the entries altogether, not just disable them, or they would go on
        // acting for a board that nobody sees.
        s.w.controller->hide();
        for (const MenuItemId item : {MenuItemId::menuCopy, MenuItemId::menuZoomIn, MenuItemId::menuCut})
            QVERIFY(!ideaControllerTestEntry(s.w, item));
    }

    void zoomSurvivesInThePaneAndTheDocument()
    {
        // The zoom is kept in two places under the same key: in the pane's dynamic values, written
        // when the pane hides, and in the document. A pane shown again uses its own value; a new
        // pane has none and falls back on the document.
        IdeaControllerThreeCards s;
        s.w.controller->assign(0.6);
        s.w.controller->hide();
        QCOMPARE(s.w.description->dynamicValues.value(QStringLiteral("idea-zoom")).toDouble(), 0.6);
        // Hiding also empties the board, so showing it has to rebuild the three layers and not
        // only restore the zoom.
        QVERIFY(s.w.board().cardViews().empty());
        // Shown again: the pane's zoom comes back, the slider with it.
        s.w.board().setInfiniteViewZoom(1);
        s.w.controller->show();
        s.w.settle();
        QCOMPARE(s.w.board().infiniteViewZoom(), 0.6);
        QCOMPARE(s.w.controller->slider()->value(), 250);
        QCOMPARE(s.w.board().cardViews().size(), std::size_t(3));

        // A new screen on the same document takes the document's zoom.
        s.w.world.package().metadata()->set(ArchiveValue(1.5), QStringLiteral("idea-zoom"));
        CreativeCornerDescription other(s.w.world.package(), s.w.world.mainController(), s.w.world.context(),
                                        nullptr, nullptr, false);
        other.selectionObjects().activate();
        // Declared after its description and therefore destroyed before it, so the description and
        // its selection objects outlive the controller that was given them.
        IdeaCollectionViewController second(s.w.world.mainController(), s.w.world.package(), other.selectionObjects(),
                                            other);
        second.resize(800, 600);
        second.show();
        s.w.settle();
        QCOMPARE(second.ideaView()->infiniteViewZoom(), 1.5);
        QCOMPARE(second.slider()->value(), 750);
    }

    void withoutAStoredZoomTheBoardKeepsItsOwn()
    {
        // With nothing in the pane or the document, opening must not fall back on 1. The 0.8 set
        // before opening is there to expose such a reset.
        BoardScreenWorld w;
        QVERIFY(!ideaControllerTestMetadataZoom(w));
        w.board().setInfiniteViewZoom(0.8);
        w.open();
        QCOMPARE(w.board().infiniteViewZoom(), 0.8);
    }

    // --- Selection and model notices

    void choosingACollectionFillsAndCentresTheBoardOnce()
    {
        // The viewport moves to the middle of the cards when the first board fills, and only then.
        // A later board keeps the position even if its cards lie far outside, which the card at
        // 5000, 5000 makes plain.
        IdeaControllerThreeCards s;
        QCOMPARE(ideaControllerTestSorted(s.w.boardCards()), ideaControllerTestSorted(std::vector<Card *>{s.a, s.b, s.t}));
        QCOMPARE(s.w.boardRelations(), std::vector<CardRelation *>{s.aToB});
        const QPointF middle = s.w.board().elementsBoundingBoxInInternalUnits().center();
        const QPointF viewport(s.w.board().viewportX, s.w.board().viewportY);
        QVERIFY2(QLineF(viewport, middle).length() < 1,
                 qPrintable(QStringLiteral("%1, %2").arg(viewport.x()).arg(viewport.y())));
        // Another board afterwards keeps the viewport.
        IdeaCollection *other = newIdeaCollection(s.w.context(), &s.w.revision(), QStringLiteral("Other"), 1);
        Card *far = s.w.card({CardKind::vanilla, QStringLiteral("Far"), 5000, 5000, 10}, other);
        s.w.settle();
        s.w.choose(other);
        QCOMPARE(s.w.boardCards(), std::vector<Card *>{far});
        QVERIFY(QLineF(QPointF(s.w.board().viewportX, s.w.board().viewportY), middle).length() < 1);
    }

    void insertedCardsAndRelationsAddExactlyTheirLayers()
    {
        // New objects must add layers and leave the old ones alone: the earlier layers keep their
        // identity and their place in the list, and the new one is appended. A board rebuilt from
        // scratch would show the same cards and still fail here.
        IdeaControllerThreeCards s;
        const std::vector<IdeaComponent *> before = s.w.board().cardViews();
        Card *c = s.w.card({CardKind::image, QStringLiteral("C"), 100, -200, 40});
        // Neither a card of another board nor one of another revision.
        IdeaCollection *other = newIdeaCollection(s.w.context(), &s.w.revision(), QStringLiteral("Other"), 1);
        s.w.card({CardKind::vanilla, QStringLiteral("Elsewhere"), 0, 0, 10}, other);
        s.w.settle();
        QCOMPARE(s.w.board().cardViews().size(), std::size_t(4));
        for (std::size_t i = 0; i < before.size(); ++i)
            QCOMPARE(s.w.board().cardViews()[i], before[i]);
        QCOMPARE(s.w.board().cardViews().back()->card(), c);
        // A layer created later has to start with the board's current zoom, or the new card would
        // appear at a different scale from its neighbours.
        QCOMPARE(s.w.board().cardViews().back()->affineTransform().m11(), s.w.board().infiniteViewZoom());

        // Two arrows at once: both shown, none selected.
        CardRelation *bToT = s.w.relate(s.b, s.t);
        CardRelation *tToC = s.w.relate(s.t, c);
        s.w.settle();
        QCOMPARE(ideaControllerTestSorted(s.w.boardRelations()), ideaControllerTestSorted(std::vector<CardRelation *>{s.aToB, bToT, tToC}));
        QVERIFY(s.w.selected(Kind::ideaRelation).empty());
    }

    void oneNewArrowBecomesTheSelection()
    {
        // The counterpart to two arrows arriving together: a single new arrow is selected, and the
        // aggregation turns to 2, the value that goes with an arrow. The direction B to A matters,
        // because A to B already exists and would create nothing.
        IdeaControllerThreeCards s;
        s.w.selectCards(Kind::ideaCard, {s.a});
        s.w.controller->createRelation(s.b, s.a);
        s.w.settle();
        QCOMPARE(s.w.board().arrows().size(), std::size_t(2));
        CardRelation *made = s.w.board().arrows().back()->cardRelation();
        QCOMPARE(made->sourceCard(), s.b);
        QCOMPARE(made->targetCard(), s.a);
        QCOMPARE(s.w.selected(Kind::ideaRelation), SelectedObjects{SelectedObject(static_cast<ManagedObject *>(made))});
        QCOMPARE(s.w.aggregation(), std::optional<qint64>(2));
    }

    void updatedCardsAndContentRefreshTheirLayers()
    {
        // A change to a card goes into the layer it already has. The pointer comparison proves
        // this, and the count of three rules out a second layer beside the old one.
        IdeaControllerThreeCards s;
        IdeaComponent *layerA = s.w.board().cardViewOf(s.a);
        s.a->setZPosition(500);
        s.a->setX(-250);
        s.w.settle();
        QCOMPARE(s.w.board().cardViewOf(s.a), layerA);
        QCOMPARE(layerA->zPosition(), 500.0);
        QCOMPARE(s.w.board().cardViews().size(), std::size_t(3));

        // A twin of B shares its content; editing the content refreshes both layers.
        Card *twin = s.b->cloneCard();
        s.w.settle();
        QCOMPARE(s.w.board().cardViews().size(), std::size_t(4));
        // Made only to obtain its text in stored form. It belongs to no card; the edit itself goes
        // to the content that B and its twin share, which is why both layers must show the new
        // sentence.
        CardContent *replacement = newCardContent(s.w.context(), &s.w.revision(), QStringLiteral("The harbour burns."));
        s.b->cardContent()->setText(replacement->text());
        s.w.settle();
        for (Card *card : {s.b, twin}) {
            auto *layer = dynamic_cast<CardLayer *>(s.w.board().cardViewOf(card));
            QVERIFY(layer && layer->bodyText().attString());
            QCOMPARE(layer->bodyText().attString()->string(), QStringLiteral("The harbour burns."));
        }
    }

    void deletedCardsAndRelationsRemoveExactlyTheirLayersAndUndoBringsThemBack()
    {
        // Removal is exact in both directions: the layers of A and T survive as the same objects,
        // and after the undo A still has its first layer. B is only required to have a layer
        // again, not the same one.
        IdeaControllerThreeCards s;
        IdeaComponent *layerA = s.w.board().cardViewOf(s.a);
        IdeaComponent *layerT = s.w.board().cardViewOf(s.t);
        // Set before the two deletions, so that one undo brings back both the arrow and the card.
        s.w.world.mainController().addNotch(NotchKind::structural);
        // The arrow goes before the card it points to, so no relation is left with a deleted end.
        s.w.context().deleteObject(s.aToB);
        s.w.context().deleteObject(s.b);
        s.w.settle();
        QCOMPARE(ideaControllerTestSorted(s.w.board().cardViews()),
                 ideaControllerTestSorted(std::vector<IdeaComponent *>{layerA, layerT}));
        QVERIFY(s.w.board().arrows().empty());
        s.w.world.undo();
        QCOMPARE(s.w.board().cardViews().size(), std::size_t(3));
        QVERIFY(s.w.board().cardViewOf(s.b));
        QCOMPARE(s.w.boardRelations(), std::vector<CardRelation *>{s.aToB});
        QCOMPARE(s.w.board().cardViewOf(s.a), layerA);
    }

    void arrowClicksAndTheEmptyBoardSelect()
    {
        // A click on an arrow drops the selected cards, and a click on the background drops both
        // arrows and cards. The aggregation follows, with 2 for an arrow and 0 for the bare board.
        IdeaControllerThreeCards s;
        s.w.selectCards(Kind::ideaCard, {s.a});
        s.w.controller->selected(s.aToB);
        QVERIFY(s.w.selected(Kind::ideaCard).empty());
        QCOMPARE(s.w.selected(Kind::ideaRelation), SelectedObjects{SelectedObject(static_cast<ManagedObject *>(s.aToB))});
        QCOMPARE(s.w.aggregation(), std::optional<qint64>(2));
        QCOMPARE(s.w.board().input().associatedTab(), std::optional<int>(2));
        s.w.selectCards(Kind::ideaTitleCard, {s.t});
        s.w.controller->selectedBackground();
        QVERIFY(s.w.selected(Kind::ideaRelation).empty());
        QVERIFY(s.w.selected(Kind::ideaTitleCard).empty());
        QCOMPARE(s.w.aggregation(), std::optional<qint64>(0));
    }

    void aCardChosenElsewhereGetsItsResizeHandles()
    {
        // The handles belong to a single card. With no card chosen they are transparent, with one
        // opaque, and with two transparent again. The selection is set from outside the board, so
        // the board has to react to the notice and not to a click of its own.
        IdeaControllerThreeCards s;
        QCOMPARE(s.w.board().resizeHandles().handleLayer(0).opacity(), 0.0);
        s.w.selectCards(Kind::ideaCard, {s.a});
        QCOMPARE(s.w.board().resizeHandles().handleLayer(0).opacity(), 1.0);
        s.w.selectCards(Kind::ideaCard, {s.a, s.b});
        QCOMPARE(s.w.board().resizeHandles().handleLayer(0).opacity(), 0.0);
    }

    void selectAllSelectsEachKindAndNoArrow()
    {
        // One card of each of four kinds is enough to show that each lands under its own selection
        // kind. The arrow is selected beforehand and is still the one selected afterwards: the
        // call leaves the choice of arrows as it finds it.
        BoardScreenWorld w;
        Card *text = w.card({CardKind::vanilla, QStringLiteral("Text"), 0, 0});
        Card *title = w.card({CardKind::title, QStringLiteral("Title"), 300, 0});
        Card *timeline = w.card({CardKind::timeline, QStringLiteral("Line"), 0, 300, 30, 600, 45});
        Card *image = w.card({CardKind::image, QStringLiteral("Photo"), 300, 300});
        CardRelation *arrow = w.relate(text, title);
        w.settle();
        w.open();
        w.choose(w.plot);
        w.selection().select(SelectionObjectsCategory::select, Kind::ideaRelation,
                             std::optional<SelectedObject>(static_cast<ManagedObject *>(arrow)), true);
        w.controller->selectedAll();
        auto one = [](Card *card) { return SelectedObjects{SelectedObject(static_cast<ManagedObject *>(card))}; };
        QCOMPARE(w.selected(Kind::ideaCard), one(text));
        QCOMPARE(w.selected(Kind::ideaTitleCard), one(title));
        QCOMPARE(w.selected(Kind::ideaTimeline), one(timeline));
        QCOMPARE(w.selected(Kind::ideaImage), one(image));
        QCOMPARE(w.selected(Kind::ideaRelation), SelectedObjects{SelectedObject(static_cast<ManagedObject *>(arrow))});
    }

    void searchDimsTheCardsNotFound()
    {
        // A search consists of two entries in the search category: the text looked for and the
        // cards found. With both set the board darkens, and cards missing from the found list fail
        // the filter.
        IdeaControllerThreeCards s;
        s.w.selection().select(SelectionObjectsCategory::search, Kind::searchString,
                               std::optional<SelectedObject>(QStringLiteral("B")), true);
        s.w.selection().select(SelectionObjectsCategory::search, Kind::ideaCard,
                               std::optional<SelectedObject>(static_cast<ManagedObject *>(s.b)), true);
        QVERIFY(s.w.board().darker());
        QVERIFY(s.w.board().cardViewOf(s.b)->passesFilter);
        QVERIFY(!s.w.board().cardViewOf(s.a)->passesFilter);
        QVERIFY(!s.w.board().cardViewOf(s.t)->passesFilter);
        // The search ends: every card is shown plainly again.
        s.w.selection().select(SelectionObjectsCategory::search, Kind::ideaCard, SelectedObjects(), true);
        s.w.selection().select(SelectionObjectsCategory::search, Kind::searchString, SelectedObjects(), true);
        QVERIFY(!s.w.board().darker());
        for (IdeaComponent *layer : s.w.board().cardViews())
            QVERIFY(layer->passesFilter);
    }

    // --- Toolbar and messages

    void toolbarFollowsTheSelection_data()
    {
        // Grouping and editing need at least one selected card, a timeline included. A tree needs
        // each selected card to have an arrow, so A with T is refused although A alone is
        // accepted. Children need exactly one card that is not a timeline. Adding needs only a
        // board.
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("group");
        QTest::addColumn<bool>("tree");
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("children");
        QTest::addColumn<bool>("editing");
        QTest::newRow("board only") << "" << false << false << true << false << false;
        QTest::newRow("one related text card") << "A" << true << true << true << true << true;
        QTest::newRow("an unrelated title card") << "T" << true << false << true << true << true;
        QTest::newRow("two cards") << "AB" << true << true << true << false << true;
        QTest::newRow("a related and an unrelated card") << "AT" << true << false << true << false << true;
        QTest::newRow("a timeline") << "L" << true << false << true << false << true;
    }
    void toolbarFollowsTheSelection()
    {
        QFETCH(QString, selection);
        QFETCH(bool, group);
        QFETCH(bool, tree);
        QFETCH(bool, add);
        QFETCH(bool, children);
        QFETCH(bool, editing);
        IdeaControllerThreeCards s;
        Card *line = s.w.card({CardKind::timeline, QStringLiteral("L"), 0, -300, 10, 600, 45});
        s.w.settle();
        // Both callbacks are set to empty functions before the selection changes, so the buttons
        // are judged with an action behind them and nothing happens to the cards.
        s.w.controller->addChildren = [] {};
        s.w.controller->deleteSelected = [] {};
        std::vector<Card *> texts, titles, timelines;
        // Each letter names one card. The cards are sorted into separate lists because each kind
        // has its own selection; a list left empty passes an empty selection for that kind.
        for (const QChar letter : selection) {
            if (letter == u'A')
                texts.push_back(s.a);
            if (letter == u'B')
                texts.push_back(s.b);
            if (letter == u'T')
                titles.push_back(s.t);
            if (letter == u'L')
                timelines.push_back(line);
        }
        // The three calls must add up: a call for one kind has to leave the others alone.
        // Otherwise the row with A and T would end with T alone, and adding children would be
        // enabled.
        s.w.selectCards(Kind::ideaCard, texts);
        s.w.selectCards(Kind::ideaTitleCard, titles);
        s.w.selectCards(Kind::ideaTimeline, timelines);
        IdeaCollectionViewController &c = *s.w.controller;
        QCOMPARE(c.groupPopup()->isEnabled(), group);
        QCOMPARE(c.groupAction(IdeaArrangement::treeUp)->isEnabled(), tree);
        QCOMPARE(c.addButton()->isEnabled(), add);
        QCOMPARE(c.addAction(IdeaCollectionViewController::itemAddChildren)->isEnabled(), children);
        QCOMPARE(c.killButton()->isEnabled(), editing);
        QCOMPARE(c.upButton()->isEnabled(), editing);
        QCOMPARE(c.downButton()->isEnabled(), editing);
    }

    void anEarlierRevisionTurnsTheToolbarOff()
    {
        // Goes one revision forward and back again, so the plot shown belongs to a revision that
        // is no longer the last. The board and a card are then chosen once more, so that the
        // controls are off because of the revision and not for lack of a selection.
        IdeaControllerThreeCards s;
        s.w.controller->deleteSelected = [] {};
        EditorController &editor = s.w.world.mainController();
        QVERIFY(editor.revisions().newRevision().ok());
        s.w.settle();
        QVERIFY(editor.revisions().previousRevision().ok());
        s.w.settle();
        QVERIFY(!editor.revisions().isLastRevision());
        QCOMPARE(s.w.plot->revision(), &editor.revision());
        s.w.choose(s.w.plot);
        s.w.selectCards(Kind::ideaCard, {s.a});
        IdeaCollectionViewController &c = *s.w.controller;
        for (QWidget *control : std::initializer_list<QWidget *>{c.groupPopup(), c.addButton(), c.killButton(),
                                                                 c.upButton(), c.downButton()})
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        const std::size_t cards = s.w.board().cardViews().size();
        // Calls the controller directly, past the disabled button. The refusal has to sit in the
        // action as well, since other callers do not go through the toolbar.
        c.addComponent(IdeaCollectionViewController::itemTextCard);
        s.w.settle();
        QCOMPARE(s.w.board().cardViews().size(), cards);
    }

    void bothEmptyStateMessages()
    {
        // Exactly one message may be visible at a time. Moving from no collection to an empty
        // board must therefore take the first one away, not just put the second beside it.
        BoardScreenWorld w;
        w.open();
        std::vector<NothingToSeeHereView *> shown = ideaControllerTestPlaceholders(*w.host);
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(shown.front()->parentWidget(), static_cast<QWidget *>(w.controller));
        // The field holds rich text, so the expected words are escaped the same way; a title with
        // an ampersand would otherwise not be found.
        QVERIFY(shown.front()->textField()->text().contains(
            loc(LocalizedString::CREATIVE_CORNER_NO_COLLECTION_TITLE).toHtmlEscaped()));
        QVERIFY(shown.front()->imageView());
        QVERIFY(shown.front()->drawLineOnTop());

        // A board without cards: the cards message over the canvas, the slider off.
        w.choose(w.plot);
        shown = ideaControllerTestPlaceholders(*w.host);
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(shown.front()->geometry(), w.board().geometry());
        QCOMPARE(shown.front()->parentWidget(), w.board().parentWidget());
        QVERIFY(shown.front()->textField()->text().contains(
            loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_NO_CARDS_TEXT).toHtmlEscaped()));
        QVERIFY(!shown.front()->drawLineOnTop());
        QVERIFY(!w.controller->slider()->isEnabled());

        // The first card takes the message away and turns the slider on.
        w.controller->addComponent(IdeaCollectionViewController::itemTextCard);
        w.settle();
        QVERIFY(ideaControllerTestPlaceholders(*w.host).empty());
        QVERIFY(w.controller->slider()->isEnabled());
    }

    // --- Adding

    void aTextCardFromTheAddMenu()
    {
        // The existing card already has the default title and lies at stacking position 350. The
        // new card must therefore find a different title with the same beginning, and its position
        // is ten above the highest: 350 + 10 = 360.
        BoardScreenWorld w;
        w.card({CardKind::vanilla, loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_UNTITLED_CARD), 0, 0, 350});
        w.settle();
        w.open();
        w.choose(w.plot);
        // Moves the view far from the card at 0, 0. The new card can then lie exactly in the
        // middle, with no need to make way.
        w.board().viewportX = 1000;
        w.board().viewportY = -500;
        ideaControllerTestClickItem(w.controller->addButton(),
                                    w.controller->addAction(IdeaCollectionViewController::itemTextCard));
        // Checked before settle(): the undo step is set by the click itself, not by the notices
        // that follow it.
        QVERIFY(w.world.chunkUndo().lastKind() == NotchKind::structural);
        w.settle();
        QCOMPARE(w.board().cardViews().size(), std::size_t(2));
        Card *made = w.board().cardViews().back()->card();
        QCOMPARE(made->kind(), qint64(CardKind::vanilla));
        // The middle of what the writer sees is free: the card lies there.
        QCOMPARE(QPointF(made->x(), made->y()), QPointF(1000, -500));
        QCOMPARE(QSizeF(made->width(), made->height()), QSizeF(200, 160));
        QCOMPARE(made->zPosition(), 360.0);
        QVERIFY(made->title() != loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_UNTITLED_CARD));
        QVERIFY(made->title().startsWith(loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_UNTITLED_CARD)));
        // A new card holds no text: the invitation to write is a hint, never content.
        QVERIFY(!made->hasInfo());
        QVERIFY(made->cardContent());
        QCOMPARE(w.selected(Kind::ideaCard), SelectedObjects{SelectedObject(static_cast<ManagedObject *>(made))});
        QCOMPARE(w.aggregation(), std::optional<qint64>(1));

        // Undo takes the card and its layer away.
        w.world.undo();
        QCOMPARE(w.board().cardViews().size(), std::size_t(1));
    }

    void threeTextCardsGetThreeTitles()
    {
        // The three cards are made without a settle() in between, so each title has to take
        // account of cards the board may not show yet. Three new titles and the one already there
        // make four distinct ones.
        BoardScreenWorld w;
        w.card({CardKind::vanilla, loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_UNTITLED_CARD)});
        w.settle();
        w.open();
        w.choose(w.plot);
        for (int i = 0; i < 3; ++i)
            w.controller->addComponent(IdeaCollectionViewController::itemTextCard);
        w.settle();
        QSet<QString> titles;
        for (Card *card : w.boardCards())
            titles.insert(card->title());
        QCOMPARE(titles.size(), 4);
    }

    void theFirstCardOfAnEmptyRevisionLiesAt20()
    {
        // With no card to lie above, the position starts at 20 instead of ten above the highest.
        // The timeline also shows two defaults of its own kind: the size 600 × 45, and a title
        // that is null and not merely empty.
        BoardScreenWorld w;
        w.open();
        w.choose(w.plot);
        w.controller->addComponent(IdeaCollectionViewController::itemTimelineCard);
        w.settle();
        QCOMPARE(w.board().cardViews().size(), std::size_t(1));
        Card *line = w.boardCards().front();
        QCOMPARE(line->zPosition(), 20.0);
        QCOMPARE(QSizeF(line->width(), line->height()), QSizeF(600, 45));
        QVERIFY(line->title().isNull());
        QCOMPARE(w.selected(Kind::ideaTimeline), SelectedObjects{SelectedObject(static_cast<ManagedObject *>(line))});
        // An empty board: in the middle of what is visible.
        QCOMPARE(QPointF(line->x(), line->y()), QPointF(w.board().viewportX, w.board().viewportY));
    }

    // Every kind of new card finds a place of its own near the visible middle: a picture card does
    // not cover the text cards before it, and nothing lies under the timeline.
    void newCardsOfEveryKindCoverNoOtherCard()
    {
        // The first card sits exactly in the middle of the view, so each new one has to look for
        // another place. One card, five from the list and the picture make seven.
        BoardScreenWorld w;
        w.card({CardKind::vanilla, QStringLiteral("There"), 0, 0, 30});
        w.settle();
        w.open();
        w.choose(w.plot);
        w.board().viewportX = 0;
        w.board().viewportY = 0;
        const int kinds[] = {IdeaCollectionViewController::itemTextCard, IdeaCollectionViewController::itemTextCard,
                             IdeaCollectionViewController::itemTimelineCard, IdeaCollectionViewController::itemTitleCard,
                             IdeaCollectionViewController::itemTextCard};
        for (const int kind : kinds)
            w.controller->addComponent(kind);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("wide.png"));
        QImage image(1200, 800, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(path));
        // The chooser hands this path back as if the user had picked the file, so no dialog opens.
        w.chooser->answer = path;
        w.controller->addComponent(IdeaCollectionViewController::itemImageCard);
        w.settle();
        const std::vector<Card *> cards = w.boardCards();
        QCOMPARE(cards.size(), std::size_t(7));
        // A card's x and y are its centre, so the corner lies half the size up and to the left.
        const auto box = [](const Card *card) {
            return QRectF(card->x() - card->width() / 2, card->y() - card->height() / 2, card->width(), card->height());
        };
        // Each pair is compared once. QRectF does not count shared edges as an intersection, so
        // cards may touch but not overlap.
        for (std::size_t i = 0; i < cards.size(); ++i)
            for (std::size_t j = i + 1; j < cards.size(); ++j)
                QVERIFY2(!box(cards[i]).intersects(box(cards[j])),
                         qPrintable(QStringLiteral("%1 over %2").arg(cards[i]->title(), cards[j]->title())));
    }

    void aTitleCardHasAnEmptyTitleAndItsTextInTheContent()
    {
        // Unlike a timeline, whose title is null, a title card has a title that exists and is
        // empty. Its words live in the content, which the description shows after an opening
        // bracket; only the first ten characters of the localized text are compared.
        BoardScreenWorld w;
        w.open();
        w.choose(w.plot);
        w.controller->addComponent(IdeaCollectionViewController::itemTitleCard);
        w.settle();
        Card *title = w.boardCards().front();
        QCOMPARE(title->kind(), qint64(CardKind::title));
        QVERIFY(!title->title().isNull() && title->title().isEmpty());
        QVERIFY(title->description().startsWith(u'[' + loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_TITLE_CARD).left(10)));
        QCOMPARE(w.selected(Kind::ideaTitleCard), SelectedObjects{SelectedObject(static_cast<ManagedObject *>(title))});
    }

    void pictureCards_data()
    {
        // A picture is fitted into 400 × 400 with its proportions kept and is never enlarged. 1200
        // × 800 shrinks by a third of its width's worth to 400 × 266.67, 300 × 900 becomes 133.33
        // × 400, and 100 × 50 stays as it is. A PDF page counts one point as one unit.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<QSizeF>("card");
        QTest::newRow("wide PNG") << "png" << QSizeF(1200, 800) << QSizeF(400, 800 * 400 / 1200.0);
        QTest::newRow("tall JPEG") << "jpg" << QSizeF(300, 900) << QSizeF(300 * 400 / 900.0, 400);
        QTest::newRow("small PNG") << "png" << QSizeF(100, 50) << QSizeF(100, 50);
        QTest::newRow("PDF by its first page") << "pdf" << QSizeF(200, 300) << QSizeF(200, 300);
    }
    void pictureCards()
    {
        QFETCH(QString, kind);
        QFETCH(QSizeF, picture);
        QFETCH(QSizeF, card);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("picture.") + kind);
        if (kind == u"pdf") {
            QPdfWriter writer(path);
            writer.setPageSize(QPageSize(picture, QPageSize::Point));
            writer.setPageMargins(QMarginsF());
            QPainter painter(&writer);
            painter.drawText(QPointF(100, 100), QStringLiteral("Page one"));
            // A second page, so that the file has more than the page the card is measured by.
            writer.newPage();
            // Ending the painter completes the PDF; the controller must not read the file before
            // that.
            painter.end();
        } else {
            QImage image(picture.toSize(), QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            // QImage takes the format from the file's suffix, so the same lines write the PNG and
            // the JPEG rows.
            QVERIFY(image.save(path));
        }
        BoardScreenWorld w;
        w.open();
        w.choose(w.plot);
        w.chooser->answer = path;
        w.controller->addComponent(IdeaCollectionViewController::itemImageCard);
        w.settle();
        QCOMPARE(w.chooser->asked, 1);
        QCOMPARE(w.board().cardViews().size(), std::size_t(1));
        Card *made = w.boardCards().front();
        QCOMPARE(made->kind(), qint64(CardKind::image));
        QVERIFY2(qAbs(made->width() - card.width()) < 0.01 && qAbs(made->height() - card.height()) < 0.01,
                 qPrintable(QStringLiteral("%1 × %2").arg(made->width()).arg(made->height())));
        // The card stores a path relative to the package's assets folder and keeps the file's
        // suffix. The file must exist there, so the card does not depend on the temporary folder
        // the picture came from.
        QVERIFY(made->imagePath().endsWith(u'.' + kind));
        QVERIFY(QFileInfo::exists(w.world.package().assetsUrl() + u'/' + made->imagePath()));
        QCOMPARE(w.selected(Kind::ideaImage), SelectedObjects{SelectedObject(static_cast<ManagedObject *>(made))});
    }

    void pictureCardsThatAreNotMade()
    {
        // The name promises a PNG while the content is plain text, so the file can be turned down
        // only by trying to read it.
        QTemporaryDir folder;
        const QString broken = folder.filePath(QStringLiteral("broken.png"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no picture at all");
        file.close();
        BoardScreenWorld w;
        w.open();
        w.choose(w.plot);
        // Cancel.
        w.chooser->answer.reset();
        w.controller->addComponent(IdeaCollectionViewController::itemImageCard);
        w.settle();
        QVERIFY(w.board().cardViews().empty());
        // A file that is no picture: a message, no card.
        w.chooser->answer = broken;
        w.controller->addComponent(IdeaCollectionViewController::itemImageCard);
        w.settle();
        QVERIFY(w.board().cardViews().empty());
        // The message box is looked up after addComponent() has returned, so it must not block,
        // and it has to be a child of the host to be found here. It names the file that could not
        // be read.
        QMessageBox *box = w.host->findChild<QMessageBox *>();
        QVERIFY(box);
        QVERIFY(box->informativeText().contains(QStringLiteral("broken.png")));
        box->close();
        // Two questions in all: the cancelled one counts, and the failed picture does not make the
        // controller ask again.
        QCOMPARE(w.chooser->asked, 2);
    }

    // --- Arrows

    void relations()
    {
        IdeaControllerThreeCards s;
        ChunkUndoManager &undo = s.w.world.chunkUndo();
        // A → A: nothing, not even a notch.
        undo.addNotch(NotchKind::click);
        s.w.controller->createRelation(s.a, s.a);
        QVERIFY(undo.lastKind() == NotchKind::click);
        // A → B again: nothing new.
        s.w.controller->createRelation(s.a, s.b);
        s.w.settle();
        QCOMPARE(s.w.boardRelations(), std::vector<CardRelation *>{s.aToB});
        // B → A: a new arrow, its own undo step.
        s.w.controller->createRelation(s.b, s.a);
        QVERIFY(undo.lastKind() == NotchKind::structural);
        s.w.settle();
        QCOMPARE(s.w.board().arrows().size(), std::size_t(2));
        CardRelation *back = s.w.boardRelations().back();
        QCOMPARE(back->sourceCard(), s.b);
        QCOMPARE(back->name(), QString());
        QCOMPARE(back->ideaCollection(), s.w.plot);
        s.w.world.undo();
        QCOMPARE(s.w.boardRelations(), std::vector<CardRelation *>{s.aToB});
    }

    // --- Arrangements and stacking

    void arrangementItemsArrangeTheSelection()
    {
        // A starts at y 0 and B at 60. In a line both must have the same y, and B must have left
        // its old one, so the result cannot come from A moving down to B.
        IdeaControllerThreeCards s;
        s.w.selectCards(Kind::ideaCard, {s.a, s.b});
        const float before = s.b->y();
        ideaControllerTestClickItem(s.w.controller->groupPopup(),
                                    s.w.controller->groupAction(IdeaArrangement::lines));
        s.w.settle();
        QCOMPARE(s.a->y(), s.b->y());
        QVERIFY(s.b->y() != before);
        // A tree identifier outside 0 to 3 does nothing.
        const QPointF a(s.a->x(), s.a->y());
        s.w.controller->groupTree(QStringLiteral("4"));
        QCOMPARE(QPointF(s.a->x(), s.a->y()), a);
        // "1": the tree grows right from A.
        s.w.selectCards(Kind::ideaCard, {s.a});
        s.w.controller->treeActions()[1]->trigger();
        s.w.settle();
        QVERIFY(s.b->x() > s.a->x());
    }

    void stackingButtons()
    {
        // Either button renumbers the whole board in steps of ten from 0. Up puts the selected
        // card first and keeps the others in order: A 20, T 30, B 109 becomes B 0, A 10, T 20.
        // Down puts it last: with A selected, the result is B 0, T 10, A 20.
        IdeaControllerThreeCards s;
        // Board A (20), B (109), T (30).
        s.w.selectCards(Kind::ideaCard, {s.b});
        QTest::mouseClick(s.w.controller->upButton(), Qt::LeftButton);
        // The cards carry their new positions as soon as the click returns, while the layer is
        // read only after settle().
        QCOMPARE(s.a->zPosition(), 10.0);
        QCOMPARE(s.b->zPosition(), 0.0);
        QCOMPARE(s.t->zPosition(), 20.0);
        s.w.settle();
        QCOMPARE(s.w.board().cardViewOf(s.b)->zPosition(), 0.0);
        s.w.selectCards(Kind::ideaCard, {s.a});
        QTest::mouseClick(s.w.controller->downButton(), Qt::LeftButton);
        QCOMPARE(s.b->zPosition(), 0.0);
        QCOMPARE(s.t->zPosition(), 10.0);
        QCOMPARE(s.a->zPosition(), 20.0);
        s.w.settle();
        QCOMPARE(s.w.board().cardViewOf(s.a)->zPosition(), 20.0);
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so moc's output is
// included below it, where the full class is known. Without that include its meta-object would be
// missing at link time.
STORVANE_QTEST(IdeaCollectionControllerTest)

#include "IdeaCollectionControllerTest.moc"
