/*
 * Saves pictures of the idea board in light and dark appearance for someone to look at; the only
 * check is that each picture could be written. ScreensBoard sets up one fixed plot board, a scene
 * changes its selection, zoom, grid or arrangement, and save() brings the view up to date before
 * grabbing it. Ten pictures are made for each appearance, their names ending in the appearance so
 * that the two sets do not overwrite each other.
 */
#include "IdeaBoardTestSupport.h"

#include "Storvane/Kit/ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QTest>

using namespace IdeaBoardTesting;

namespace {

using Kind = SelectionObjectsKind;

// A plot board: a title, four text cards around it, a picture card and a timeline, with arrows from
// the title to the cards and between two of them.
struct ScreensBoard
{
    BoardWorld board;
    Card *title = nullptr;
    std::vector<Card *> texts;
    Card *image = nullptr;
    Card *timeline = nullptr;

    ScreensBoard()
    {
        title = board.card({CardKind::title, QStringLiteral("The missing ledger"), 0, 280, 300, 120, 10});
        const std::vector<std::pair<QString, QPointF>> places{
            {QStringLiteral("Mara finds the ledger"), {-420, 40}},
            {QStringLiteral("The torn page"), {-140, 20}},
            {QStringLiteral("Jonas lies"), {150, 60}},
            {QStringLiteral("The harbour at night"), {430, 10}},
        };
        // The order fixes the indices used later: texts[0] and texts[1] get an arrow between them,
        // texts[3] one to the image above or below it at the same x of 430.
        for (const auto &[name, place] : places)
            texts.push_back(board.card({CardKind::vanilla, name, place.x(), place.y(), 220, 150, 10}));
        image = board.card({CardKind::image, QStringLiteral("Harbour photo"), 430, -240, 200, 220, 10});
        timeline = board.card({CardKind::timeline, QStringLiteral("Autumn"), -150, -250, 560, 60, 10});
        for (Card *text : texts)
            board.relate(title, text);
        board.relate(texts[0], texts[1]);
        board.relate(texts[3], image);
        // The size is set before the layers are built and the widget shown, and the queue runs
        // last, so the pending layout pass already works with 1400 by 900.
        board.view.resize(1400, 900);
        board.show();
        board.view.show();
        board.world.queue.runPending();
    }

    void zoomTo(qreal zoom)
    {
        // Setting the zoom through the base class is paired with zooming each layer, because the
        // layers already exist. Positions and arrows are left stale here; save() refreshes them.
        board.view.InfiniteView::setInfiniteViewZoom(zoom);
        for (IdeaComponent *layer : board.view.cardViews())
            layer->zoom(zoom);
    }

    void save(const QString &name)
    {
        // The cards in the middle of the picture.
        const QPointF middle = board.view.elementsBoundingBoxInInternalUnits().center();
        // The steps build on one another: the viewport decides how far the canvas must reach, the
        // canvas fixes the offset, the offset places the cards, and the arrows then read the card
        // frames. Refreshing arrows before moving the cards would draw them to the old places.
        board.view.viewportX = middle.x();
        board.view.viewportY = middle.y();
        board.view.resizeViewToContainAllElementsAndAMargin();
        board.view.centerViewPort();
        board.view.moveCardViewsToTheirPositions();
        board.view.refreshArrows();
        board.view.updateBorderOfSelectedElements();
        board.view.refreshResizeHandles();
        // Let the glides of an arrangement end before the picture is taken.
        board.world.queue.advance(Layer::glideMs + 50);
        // QVERIFY returns from save() only, so after a failed picture the calling test is marked
        // as failed but goes on to the remaining ones.
        QVERIFY(!saveScreen(board.view, name).isEmpty());
    }
};

QString ideaBoardScreensSuffix(Appearance appearance)
{
    return appearance == Appearance::Dark ? QStringLiteral("-dark") : QStringLiteral("-light");
}

} // namespace

class IdeaBoardScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boards()
    {
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            // The object is created before any board and lives to the end of the loop body, so all
            // scenes below are built and painted under this appearance.
            ApplicationAppearance look(appearance);
            const QString suffix = ideaBoardScreensSuffix(appearance);
            {
                // Each block starts from a new board, so a selection or zoom cannot leak into
                // another scene. Within this block the state builds up on purpose: the darker
                // picture still shows the selected card and arrow.
                ScreensBoard s;
                s.save(QStringLiteral("idea-board") + suffix);
                s.board.select(Kind::ideaCard, {s.texts[1]});
                // relations[0] is the arrow from the title to the first text card, the first one
                // the constructor makes.
                s.board.selection.select(SelectionObjectsCategory::select, Kind::ideaRelation,
                                         std::optional<SelectedObject>(static_cast<ManagedObject *>(s.board.relations[0])),
                                         true);
                s.save(QStringLiteral("idea-board-selected") + suffix);
                s.board.view.setDarker(true);
                s.save(QStringLiteral("idea-board-darker") + suffix);
            }
            {
                ScreensBoard s;
                s.board.collection->setGrid(true);
                // The grid flag is changed in the model after the board was shown, so the view is
                // told to lay itself out again.
                s.board.view.boundsChanged();
                s.save(QStringLiteral("idea-board-grid") + suffix);
            }
            {
                ScreensBoard s;
                s.zoomTo(0.5);
                s.save(QStringLiteral("idea-board-zoom-half") + suffix);
            }
            {
                ScreensBoard s;
                // Arranging works on the selected cards, so the selection comes first; the trees
                // below start from the selected title.
                s.board.select(Kind::ideaCard, s.texts);
                s.board.view.arranging().arrange(IdeaArrangement::cascade);
                s.save(QStringLiteral("idea-board-cascade") + suffix);
            }
            const QStringList directions{QStringLiteral("up"), QStringLiteral("right"), QStringLiteral("down"),
                                         QStringLiteral("left")};
            // Names and arrangements are paired by index, so directions must keep the order of
            // ideaTreeArrangements: style 2 is saved as "idea-board-tree-down" plus the suffix.
            for (int treeStyle = 0; treeStyle < 4; ++treeStyle) {
                ScreensBoard s;
                s.board.select(Kind::ideaTitleCard, {s.title});
                s.board.view.arranging().arrange(ideaTreeArrangements[treeStyle]);
                // A tree spreads wider than the scattered cards: small enough to be seen whole.
                s.zoomTo(0.7);
                s.save(QStringLiteral("idea-board-tree-") + directions[treeStyle] + suffix);
            }
        }
    }
};

STORVANE_QTEST(IdeaBoardScreensTest)

#include "IdeaBoardScreensTest.moc"
