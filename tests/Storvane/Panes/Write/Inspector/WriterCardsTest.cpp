/*
 * Qt tests for the column of cards that the writer shows for the scene holding the caret. Cards
 * are made in the model and tied to a scene, the caret is moved into it and the pane is shown; the
 * tests then examine the layers, the placeholder and the number of rebuilds. Layer frames are
 * y-up, so positions as seen go through the view's toView, which flips them. Rebuilds are measured
 * as a difference in refreshCount, which has to be read before the change under test. Two tests
 * use the views alone, without a world.
 */
#include "InspectorTestSupport.h"

#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"
#include "../../../Kit/ScreenGrab.h"

#include "Shell/Document/Document.h"
#include "Kit/CardStrip/CardStripLayers.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/TouchBar/TouchBarBuilder.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"
#include "Panes/Write/Inspector/WriterCardsController.h"
#include "Panes/Write/Inspector/WriterCardsView.h"

#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/EditorTyping.h"
#include "Layout/TextMetrics.h"
#include "Model/Card.h"
#include "Model/CardContent.h"
#include "Model/ContextFactories.h"
#include "Model/IdeaCollection.h"
#include "Model/Scene.h"
#include "ObjectStore/ObjectContext.h"
#include "Tree/TextSlice.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <cmath>
#include <functional>

using namespace InspectorTestSupport;

namespace {

// A script long enough for several scenes.
WriteWorld::Options cardsWithScenes()
{
    WriteWorld::Options options;
    options.pages = 8;
    return options;
}

ObjectContext &cardsContextOf(WriteWorld &world)
{
    // Cards, their contents and idea boards are all made in this one context, so they can be
    // linked to each other.
    return *world.writer()->paneDescription()->context();
}

// No position is given, so these cards keep the defaults of NewCard; a test about the order on the
// board needs cardOnBoardAt instead. Without a board the card belongs to no idea collection.
Card *card(WriteWorld &world, Scene *scene, CardKind kind, const QString &title, double width, double height,
           IdeaCollection *board = nullptr)
{
    NewCard values;
    values.title = title;
    values.kind = kind;
    values.width = width;
    values.height = height;
    values.ideaCollection = board;
    Card *made = newCard(cardsContextOf(world), &world.controller->revision(), values);
    made->setScene(scene);
    return made;
}

// A text card 216 × 100 at (x, y) on the idea board.
Card *cardOnBoardAt(WriteWorld &world, Scene *scene, const QString &title, double x, double y)
{
    // The kind is left unset, so this relies on a text card being the default of NewCard.
    NewCard values;
    values.title = title;
    values.x = x;
    values.y = y;
    values.width = WriterCardsController::textCardWidth;
    values.height = 100;
    Card *made = newCard(cardsContextOf(world), &world.controller->revision(), values);
    made->setScene(scene);
    return made;
}

// Selects offset 0 of the scene itself and then settles, so a pane already showing has followed
// the caret by the time this returns.
void moveCaretInto(WriteWorld &world, Scene &scene)
{
    world.controller->selecting().select(scene, 0, true);
    world.settle();
}

// Returns null when there is no placeholder, which is how the tests check its absence. findChild
// also finds hidden children, so a placeholder merely hidden would still count as present.
NothingToSeeHereView *placeholderOf(WriterCardsController &pane)
{
    return pane.scrollView()->viewport()->findChild<NothingToSeeHereView *>();
}

// Reads the order from the flipped positions and not from the order of the layers, which runs the
// other way. Cards with the same top would be sorted by title. Each layer must have a card.
QStringList titlesTopDown(WriterCardsController &pane)
{
    std::vector<std::pair<qreal, QString>> placed;
    for (const auto &layer : pane.cardsView()->sublayers())
        placed.emplace_back(pane.cardsView()->toView(layer->frame()).top(), layer->card()->title());
    std::sort(placed.begin(), placed.end());
    QStringList titles;
    for (const auto &entry : placed)
        titles << entry.second;
    return titles;
}

// A text card without text in the column: one empty line of the default text at the column's text
// width, and the title bar and margins around it.
qreal emptyTextCardHeight()
{
    // The text is laid out at 216 - 10 = 206 wide. Its height is measured because it depends on
    // the font, and it may be fractional, so callers round up where they compare with a widget's
    // size.
    TextMetrics metrics;
    return 50 + metrics.heightFor(TextSlice(AttributedString(), std::nullopt, Traits()), 216 - 10).height();
}

// The layers' frames as the view shows them, top first.
std::vector<QRectF> framesTopDown(WriterCardsController &pane)
{
    std::vector<QRectF> frames;
    for (const auto &layer : pane.cardsView()->sublayers())
        frames.push_back(pane.cardsView()->toView(layer->frame()));
    std::sort(frames.begin(), frames.end(), [](const QRectF &a, const QRectF &b) { return a.top() < b.top(); });
    return frames;
}

// A layer of the given y-up frame that writes its name down each time it is drawn.
class RecordingLayer final : public CardStripLayer
{
public:
    // The layer has no card, so it must not be passed to helpers that read titles. It is placed by
    // its centre, and its size is supplied through naturalSize.
    RecordingLayer(QString name, QRectF frame, QStringList &drawn)
        : CardStripLayer(nullptr)
        , m_name(std::move(name))
        , m_size(frame.size())
        , m_drawn(drawn)
    {
        position = frame.center();
    }

    bool isTextCard() const override { return true; }
    QSizeF naturalSize() const override { return m_size; }
    // Left empty so the size stays the one given, whatever scale the view asks for.
    void zoom(qreal) override { }
    void paint(QPainter &, const QRectF &) const override { m_drawn << m_name; }

private:
    QString m_name;
    QSizeF m_size;
    // Held by reference: the list must outlive the layer, and the const paint can still append to
    // it.
    QStringList &m_drawn;
};

// Counts the resize events of the watched widget.
class ResizeCounter final : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            ++count;
        // False lets the event go on to the widget, so counting does not alter how it behaves.
        return false;
    }
};

} // namespace

class WriterCardsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aSceneWithoutCardsShowsThePlaceholder()
    {
        WriteWorld world(cardsWithScenes());
        auto &pane = show<WriterCardsController>(world, 7);
        NothingToSeeHereView *placeholder = placeholderOf(pane);
        QVERIFY(placeholder);
        QVERIFY(pane.cardsView()->sublayers().empty());
        QVERIFY(placeholder->actionButton());
        QCOMPARE(placeholder->actionButton()->text(), loc(LocalizedString::WRITER_CARDS_ACTION_LABEL));
        bool switched = false;
        // Set after the placeholder was built, so the button has to look the callback up when it
        // is clicked. The flag is checked without settling, which means the callback must run
        // within click().
        pane.showCreativeCorner = [&switched] { switched = true; };
        placeholder->actionButton()->click();
        QVERIFY(switched);
    }

    void aScriptWithoutScenesShowsThePlaceholder()
    {
        WriteWorld::Options options;
        options.pages = 0;
        WriteWorld world(options);
        auto &pane = show<WriterCardsController>(world, 7);
        // Either outcome is accepted for a script of no pages: no scene at all, or a scene without
        // cards. The first half also keeps a null scene from being dereferenced.
        QVERIFY(!pane.lastScene() || Card::find(*pane.lastScene(), world.controller->revision()).empty());
        QVERIFY(placeholderOf(pane));
    }

    // Only the second scene has a card, so the placeholder and the title "two" tell which scene
    // the column was built for.
    void theColumnIsRebuiltOnlyWhenTheCaretEntersAnotherScene()
    {
        WriteWorld world(cardsWithScenes());
        const std::vector<Scene *> scenes = world.controller->storyBible().allScenes();
        card(world, scenes[1], CardKind::vanilla, QStringLiteral("two"), 8, 100);
        world.settle();
        moveCaretInto(world, *scenes[0]);
        auto &pane = show<WriterCardsController>(world, 7);
        QCOMPARE(pane.lastScene(), scenes[0]);
        QVERIFY(placeholderOf(pane));
        const int refreshed = pane.refreshCount();
        // Reports the scene the column already shows, which must not cost a rebuild.
        pane.selectionChanged(scenes[0], nullptr);
        QCOMPARE(pane.refreshCount(), refreshed);
        moveCaretInto(world, *scenes[1]);
        QCOMPARE(pane.lastScene(), scenes[1]);
        // Exactly one more: entering the scene must not rebuild the column twice.
        QCOMPARE(pane.refreshCount(), refreshed + 1);
        QVERIFY(!placeholderOf(pane));
        QCOMPARE(titlesTopDown(pane), QStringList{QStringLiteral("two")});
    }

    // The column is 250 wide: 210 for the cards and a gap of 20 on each side. Of the four cards
    // two get a layer; the title card and the card without a width are left out.
    void cardsStackInOneColumnScaledToItsWidth()
    {
        WriteWorld world(cardsWithScenes());
        Scene *scene = world.controller->storyBible().allScenes().at(0);
        card(world, scene, CardKind::image, QStringLiteral("image"), 420, 300);
        card(world, scene, CardKind::vanilla, QStringLiteral("text"), 8, 120);
        card(world, scene, CardKind::title, QStringLiteral("title"), 8, 50);
        card(world, scene, CardKind::image, QStringLiteral("no width"), 0, 80);
        world.settle();
        moveCaretInto(world, *scene);
        auto &pane = show<WriterCardsController>(world, 7);
        const auto &layers = pane.cardsView()->sublayers();
        QCOMPARE(int(layers.size()), 2);
        const CardStripLayer &image = *layers[0];
        // The image card is 420 wide and has to fit 210, so its scale is 210 / 420 = 0.5. A width
        // of 0 would give no usable scale.
        QCOMPARE(image.scale, 0.5);
        QCOMPARE(image.contentsScale, WriterCardsController::layerContentsScale);
        // Without a picture the card shows the square placeholder, as wide as the column.
        QCOMPARE(image.frame(), QRectF(20, 20, 210, 210));
        const CardStripLayer &text = *layers[1];
        const qreal textHeight = emptyTextCardHeight();
        // Text cards keep their width of 216, slightly more than the 210 of the column, and are
        // centred on 20 + 105 = 125, so the left edge is at 17. The bottom edge is at 20 + 210 +
        // 20 = 250, above the image. The height comes from the text, not from the 120 the card was
        // made with.
        QCOMPARE(text.frame(), QRectF(125 - 216 / 2.0, 20 + 210 + 20, 216, textHeight));
        // With a text height of 66.5, for example, the sum is 336.5 and the view becomes 337 high.
        QCOMPARE(pane.cardsView()->size(), QSize(250, int(std::ceil(20 + 210 + 20 + textHeight + 20))));
        // The view is not flipped: the last card in the order shows on top.
        QCOMPARE(titlesTopDown(pane), QStringList({QStringLiteral("text"), QStringLiteral("image")}));
        // The view's height is the column's rounded up to whole pixels: the top margin takes the fraction.
        QCOMPARE(pane.cardsView()->toView(text.frame()).top(),
                 pane.cardsView()->height() - (20 + 210 + 20 + textHeight));
    }

    // The placeholder depends on whether the scene has cards, not on whether any of them is shown.
    // With no layer to add, the height remains the first gap of 20.
    void onlyTitleCardsGiveAnEmptyColumnWithoutPlaceholder()
    {
        WriteWorld world(cardsWithScenes());
        Scene *scene = world.controller->storyBible().allScenes().at(0);
        card(world, scene, CardKind::title, QStringLiteral("title"), 8, 50);
        world.settle();
        moveCaretInto(world, *scene);
        auto &pane = show<WriterCardsController>(world, 7);
        QVERIFY(pane.cardsView()->sublayers().empty());
        QVERIFY(!placeholderOf(pane));
        QCOMPARE(pane.cardsView()->size(), QSize(250, 20));
    }

    void aDoubleClickOpensTheCardOnItsBoard()
    {
        WriteWorld world(cardsWithScenes());
        Scene *scene = world.controller->storyBible().allScenes().at(0);
        IdeaCollection *board =
            newIdeaCollection(cardsContextOf(world), &world.controller->revision(), QStringLiteral("Board"), 0);
        Card *onBoard = card(world, scene, CardKind::vanilla, QStringLiteral("on board"), 8, 100, board);
        world.settle();
        moveCaretInto(world, *scene);
        auto &pane = show<WriterCardsController>(world, 7);
        QCOMPARE(int(pane.cardsView()->sublayers().size()), 1);
        // The mouse event needs view coordinates, so the y-up frame is converted before its centre
        // is taken.
        const QRectF shown = pane.cardsView()->toView(pane.cardsView()->sublayers()[0]->frame());
        QTest::mouseDClick(pane.cardsView(), Qt::LeftButton, {}, shown.center().toPoint());
        PaneDescription *creativeCorner = world.document->paneDescription(3);
        QVERIFY(creativeCorner);
        SelectionObjects &selection = creativeCorner->selectionObjects();
        // Both the card and its board must be selected, so that the other pane opens the right
        // board and marks the card on it.
        QCOMPARE(selection.selected(SelectionObjectsKind::ideaCard),
                 SelectedObjects{SelectedObject(static_cast<ManagedObject *>(onBoard))});
        QCOMPARE(selection.selected(SelectionObjectsKind::kindIdeaCollection),
                 SelectedObjects{SelectedObject(static_cast<ManagedObject *>(board))});
        // A click beside the card opens nothing.
        std::vector<Card *> opened;
        // Replaced only now, as the double click above had to take the pane's own route to the
        // other pane.
        pane.jumpToCard = [&opened](Card *card) { opened.push_back(card); };
        // Misses the card whichever way y runs: the card starts at x = 17 and keeps a gap of about
        // 20 from the top and the bottom.
        pane.doubleClicked(QPointF(2, 2));
        QVERIFY(opened.empty());
    }

    // What the column shows decides whether a change rebuilds it: typing into a paragraph of the script
    // leaves it, typing into the scene's heading or a change of a card rebuilds it.
    void onlyAChangeTheColumnMayShowRebuildsIt()
    {
        WriteWorld world(cardsWithScenes());
        EditorController &controller = *world.controller;
        Scene *scene = controller.storyBible().allScenes().at(0);
        Card *shown = card(world, scene, CardKind::vanilla, QStringLiteral("one"), 8, 120);
        world.settle();
        moveCaretInto(world, *scene);
        auto &pane = show<WriterCardsController>(world, 7);
        BaseItem *heading = nullptr;
        BaseItem *paragraph = nullptr;
        // Takes the first heading and the first paragraph or dialogue among the scene's direct
        // children; the test needs both.
        for (BaseItem *child = scene->firstChild(); child; child = child->next()) {
            if (!heading && child->type() == ItemType::intExt)
                heading = child;
            if (!paragraph && (child->type() == ItemType::general || child->type() == ItemType::dialog))
                paragraph = child;
        }
        QVERIFY(heading && paragraph);
        // Puts the caret at the end of the item and lets that settle before typing. The move falls
        // within the counted span, so the expected 0 for a paragraph also says that moving the
        // caret inside the scene rebuilds nothing.
        const auto typeInto = [&](BaseItem &item) {
            controller.selecting().select(item, item.textString().value_or(QString()).size(), true);
            world.settle();
            controller.typing().insert(QStringLiteral("x"));
        };
        const struct
        {
            const char *change;
            std::function<void()> make;
            int rebuilds;
        } cases[] = {
            {"a character typed into a paragraph", [&] { typeInto(*paragraph); }, 0},
            {"a character typed into the heading", [&] { typeInto(*heading); }, 1},
            {"the card's title", [&] { shown->setTitle(QStringLiteral("renamed")); }, 1},
        };
        // The cases run one after another on the same world and their changes remain, so each
        // compares with a count taken just before it.
        for (const auto &each : cases) {
            const int before = pane.refreshCount();
            each.make();
            world.settle();
            QVERIFY2(pane.refreshCount() - before == each.rebuilds, each.change);
            QCOMPARE(pane.lastScene(), scene);
            // The title is read from the card after the change, so the renaming case expects
            // "renamed" in the column.
            QCOMPARE(titlesTopDown(pane), QStringList{shown->title()});
        }
    }

    // Typing in the scene rebuilds the column with the same cards: its height stays, so the view is not
    // resized on the way (the scroll view's range and its scroll bar stay as they are).
    void aRebuildOfTheSameCardsLeavesTheColumnsGeometry()
    {
        WriteWorld world(cardsWithScenes());
        Scene *scene = world.controller->storyBible().allScenes().at(0);
        card(world, scene, CardKind::vanilla, QStringLiteral("one"), 8, 120);
        card(world, scene, CardKind::image, QStringLiteral("two"), 420, 300);
        world.settle();
        moveCaretInto(world, *scene);
        auto &pane = show<WriterCardsController>(world, 7);
        const QRect before = pane.cardsView()->geometry();
        // Two cards with a gap below, between and above them: 20 + text + 20 + 210 + 20, rounded
        // up. The sum is the same whichever card is on top.
        QCOMPARE(before, QRect(0, 0, 250, int(std::ceil(20 + emptyTextCardHeight() + 20 + 210 + 20))));
        ResizeCounter resizes;
        // Installed once the first layout is done, so only resizes caused by the rebuild are
        // counted. Qt drops the filter by itself when the counter is destroyed.
        pane.cardsView()->installEventFilter(&resizes);
        const int refreshed = pane.refreshCount();
        pane.refresh();
        QCOMPARE(pane.refreshCount(), refreshed + 1);
        QCOMPARE(int(pane.cardsView()->sublayers().size()), 2);
        QCOMPARE(pane.cardsView()->geometry(), before);
        // Equal geometry alone would not reveal a view that shrank and grew back during the
        // rebuild; the counter does.
        QCOMPARE(resizes.count, 0);
    }

    // Only the cards that meet the region being drawn are drawn.
    void theColumnDrawsOnlyTheCardsInSight()
    {
        // Declared before the view, so the list is still there when the view destroys its layers.
        QStringList drawn;
        WriterCardsView view;
        view.resize(250, 1000);
        // y-up frames: "top" lies at the view's top edge, "bottom" at its bottom edge.
        view.addSublayer(std::make_unique<RecordingLayer>(QStringLiteral("top"), QRectF(20, 880, 210, 100), drawn));
        view.addSublayer(std::make_unique<RecordingLayer>(QStringLiteral("bottom"), QRectF(20, 20, 210, 100), drawn));
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        // In a view 1000 high the y-up frame from 880 to 980 lies at 20 to 120 from the top,
        // inside this region of 0 to 300. The other frame lies at 880 to 980 and is met by the
        // second region, 700 to 1000.
        view.render(&image, QPoint(), QRegion(0, 0, 250, 300));
        QCOMPARE(drawn, QStringList{QStringLiteral("top")});
        drawn.clear();
        view.render(&image, QPoint(), QRegion(0, 700, 250, 300));
        QCOMPARE(drawn, QStringList{QStringLiteral("bottom")});
        drawn.clear();
        view.render(&image);
        // Drawn whole, the view paints its layers in the order they were added.
        QCOMPARE(drawn, QStringList({QStringLiteral("top"), QStringLiteral("bottom")}));
    }

    void theRootViewKeepsTheScrollViewFillingIt()
    {
        ViewForScroller root;
        auto *scroll = new QScrollArea(&root);
        root.resize(250, 480);
        // A hidden widget gets its resize event only when it is shown, so the scroll view's
        // geometry is checked after show().
        root.show();
        QCOMPARE(scroll->geometry(), QRect(0, 0, 250, 480));
        QCOMPARE(root.makeTouchBar()->identifierText(), QStringLiteral("writerCards"));
        WriterCardsView view;
        // One internal unit is 30 pixels on both axes: 2 gives 60 and 3 gives 90. The two calls
        // below are the inverse.
        QCOMPARE(view.internalValToPx(2, 3), QPointF(60, 90));
        QCOMPARE(view.pxToInternalXVal(60), 2.0);
        QCOMPARE(view.pxToInternalYVal(90), 3.0);
    }

    // The column reads like the board: its top row left to right, then the row below; a card moved on
    // the board to another row takes its new place with the next change.
    void cardsFollowTheBoardsRowsTopDown()
    {
        // Cards at nearly the same height form a row: 310, 300 and 290 are the upper one, 5 and
        // -10 the lower. Within a row x decides, giving Arrival (0), The hotel (260), The call
        // (520), then Night (0), Dawn (250). Sorting by y alone would put The call first and Dawn
        // before Night.
        WriteWorld world(cardsWithScenes());
        Scene *scene = world.controller->storyBible().allScenes().at(1);
        // Made in an order that is neither the board's nor its reverse; y grows upwards on the board.
        cardOnBoardAt(world, scene, QStringLiteral("Dawn"), 250, 5);
        cardOnBoardAt(world, scene, QStringLiteral("The call"), 520, 310);
        cardOnBoardAt(world, scene, QStringLiteral("Night"), 0, -10);
        Card *moved = cardOnBoardAt(world, scene, QStringLiteral("Arrival"), 0, 300);
        cardOnBoardAt(world, scene, QStringLiteral("The hotel"), 260, 290);
        world.settle();
        moveCaretInto(world, *scene);
        auto &pane = show<WriterCardsController>(world, 7);
        world.settle();
        const QStringList before{QStringLiteral("Arrival"), QStringLiteral("The hotel"), QStringLiteral("The call"),
                                 QStringLiteral("Night"), QStringLiteral("Dawn")};
        QCOMPARE(titlesTopDown(pane), before);
        // The cards stand apart in one column, each below the last.
        qreal previousBottom = 0;
        for (const QRectF &frame : framesTopDown(pane)) {
            // 20 + 105 - 108 = 17, the same left edge for each card.
            QCOMPARE(frame.left(), WriterCardsController::gap + WriterCardsController::usableWidth / 2
                                       - WriterCardsController::textCardWidth / 2);
            // Heights measured from text are fractional; the y-up frames are flipped, so allow rounding.
            QVERIFY(frame.top() >= previousBottom + WriterCardsController::gap - 1e-9);
            previousBottom = frame.bottom();
        }
        QVERIFY(!saveScreen(*world.writer()->inspectorParentView(),
                            QStringLiteral("inspector-cards-board-order-before"))
                     .isEmpty());

        const int refreshed = pane.refreshCount();
        // Down to the right end of the lower row.
        moved->setX(520);
        moved->setY(0);
        world.settle();
        QCOMPARE(pane.refreshCount(), refreshed + 1);
        QCOMPARE(titlesTopDown(pane), QStringList({QStringLiteral("The hotel"), QStringLiteral("The call"),
                                                   QStringLiteral("Night"), QStringLiteral("Dawn"),
                                                   QStringLiteral("Arrival")}));
        QVERIFY(!saveScreen(*world.writer()->inspectorParentView(),
                            QStringLiteral("inspector-cards-board-order-after"))
                     .isEmpty());
    }

    // Saves the column in light and dark, once for a scene without cards and once for a scene with
    // two text cards and an image card that has no picture.
    void screens()
    {
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            ApplicationAppearance look(appearance);
            WriteWorld world(cardsWithScenes());
            const std::vector<Scene *> scenes = world.controller->storyBible().allScenes();
            Card *alibi = card(world, scenes[1], CardKind::vanilla, QStringLiteral("The alibi breaks"), 8, 90);
            Card *harbour = card(world, scenes[1], CardKind::image, QStringLiteral("Harbour at night"), 420, 280);
            Card *lies = card(world, scenes[1], CardKind::vanilla, QStringLiteral("She lies"), 8, 70);
            // As the board makes them: titles shown, text on the text cards.
            for (Card *each : {alibi, harbour, lies})
                each->setShowTitle(true);
            alibi->setCardContent(newCardContent(cardsContextOf(world), &world.controller->revision(),
                                                 QStringLiteral("The waiter saw him leave at ten, an hour before "
                                                                "the shot. The timetable says otherwise.")));
            lies->setCardContent(newCardContent(cardsContextOf(world), &world.controller->revision(),
                                                QStringLiteral("She tells the inspector she was home all night.")));
            world.settle();
            const QString suffix = appearance == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
            moveCaretInto(world, *scenes[0]);
            show<WriterCardsController>(world, 7);
            world.settle();
            QVERIFY(!saveScreen(*world.writer()->inspectorParentView(), QStringLiteral("inspector-cards-placeholder-") + suffix).isEmpty());
            // The pane is not shown again: the caret move alone has to replace the placeholder
            // with the cards.
            moveCaretInto(world, *scenes[1]);
            QVERIFY(!saveScreen(*world.writer()->inspectorParentView(), QStringLiteral("inspector-cards-") + suffix).isEmpty());
        }
    }
};

STORVANE_QTEST(WriterCardsTest)

#include "WriterCardsTest.moc"
