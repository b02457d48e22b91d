/*
 * Draws parts of the idea board in light and dark appearance and saves the pictures for a person
 * to look at. A pass sets the appearance, builds a fresh world and a fake board, places layers
 * made from cards on it, and grabs a sheet that shows the board. Apart from one check on the
 * snapping, a test fails just when a picture could not be saved, so a wrong look does not turn it
 * red.
 */
#include "BoardPartsTestSupport.h"

#include "Components/IdeaCards/CardTypes/CardLayer.h"
#include "Components/IdeaCards/CardTypes/TimeLineLayer.h"
#include "Components/IdeaCards/Misc/IdeaArrow.h"
#include "Components/IdeaCards/Misc/ResizeHandles.h"
#include "Model/CardRelation.h"

#include "Storvane/Kit/ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QTest>

using namespace BoardPartsTesting;
using namespace IdeaCardsTesting;

namespace {

// The point becomes the card's position and stands for its centre, not its corner: a card 200 wide
// at x = 180 has its left edge at 80. Only vanilla cards get a text, so a timeline shows nothing
// but its title and labels.
Card *boardScreensCard(PaneWorld &world, CardKind kind, const QString &title, QPointF centre, QSizeF size)
{
    CardValues values;
    values.kind = kind;
    values.title = title;
    values.width = size.width();
    values.height = size.height();
    values.zPosition = 10;
    if (kind == CardKind::vanilla)
        values.text = AttributedString(QStringLiteral(
            "Mara finds the ledger under the floorboards. The numbers do not add up, and the last page is torn out."));
    Card *card = makeCard(world, values);
    card->setX(float(centre.x()));
    card->setY(float(centre.y()));
    return card;
}

QString boardScreensSuffix(Appearance appearance)
{
    return appearance == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
}

} // namespace

// Q_OBJECT inside a .cpp file needs the .moc include at the end; without it the meta-object code
// for this class is missing at link time.
class BoardPartsScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timelines()
    {
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            // Declared before the world, the board and the layers, so the appearance is in place
            // when they are built and is destroyed after them.
            ApplicationAppearance look(appearance);
            PaneWorld world;
            FakeBoard board;
            board.sizePx = QSizeF(1300, 440);
            struct Row
            {
                QString title;
                qint64 subKind;
                QPointF centre;
                qreal width;
                QString labels;
            };
            // The sub kinds are those of the label tests: 0 percent, 1 own lines, 2 months, 3
            // years. The last row has a title that does not fit its 120 units, to show how the
            // layer copes with too little room.
            const Row rows[] = {
                {QString(), 0, {320, 380}, 600, {}},
                {QString(), 2, {960, 380}, 600, {}},
                {QString(), 3, {320, 300}, 600, {}},
                {QStringLiteral("Her life"), 1, {960, 300}, 600, QStringLiteral("Born in the harbour town\nSchool\nThe war\nMarried\nThe long night")},
                {QStringLiteral("Reign"), 3, {380, 200}, 720, {}},
                {QStringLiteral("A title wider than its card"), 0, {1000, 200}, 120, {}},
            };
            for (const Row &row : rows) {
                Card *card = boardScreensCard(world, CardKind::timeline, row.title, row.centre, QSizeF(row.width, 45));
                card->setSubKind(row.subKind);
                // Untitled rows run from 1950 to 2003, a range that ends between two five-year
                // steps; titled ones run from 1837 to 1901.
                card->setFirstYear(row.title.isEmpty() ? 1950 : 1837);
                card->setLastYear(row.title.isEmpty() ? 2003 : 1901);
                if (!row.labels.isEmpty())
                    card->setLabels(row.labels);
                board.place(std::make_unique<TimeLineLayer>(&board, card, 2, 0));
            }
            FakeBoardSheet sheet(board);
            QVERIFY(!saveScreen(sheet, QStringLiteral("board-timelines-") + boardScreensSuffix(appearance)).isEmpty());
        }
    }

    void arrowHandlesAndGuide()
    {
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            ApplicationAppearance look(appearance);
            PaneWorld world;
            FakeBoard board;
            board.sizePx = QSizeF(1000, 560);
            // The board takes over the layer and gives back a plain pointer, which is used further
            // down for the arrow, the snapping and the handles.
            auto *ledger = board.place(std::make_unique<CardLayer>(
                &board, boardScreensCard(world, CardKind::vanilla, QStringLiteral("The ledger"), {180, 400}, {200, 160}), 2, 0, testDisc()));
            auto *brother = board.place(std::make_unique<CardLayer>(
                &board, boardScreensCard(world, CardKind::vanilla, QStringLiteral("Her brother"), {560, 420}, {200, 160}), 2, 0, testDisc()));
            auto *moving = board.place(std::make_unique<CardLayer>(
                &board, boardScreensCard(world, CardKind::vanilla, QStringLiteral("Moving"), {190, 150}, {200, 160}), 2, 0, testDisc()));
            auto *timeline = board.place(std::make_unique<TimeLineLayer>(
                &board, boardScreensCard(world, CardKind::timeline, QString(), {640, 150}, {480, 45}), 2, 0));

            CardRelation *relation = newCardRelation(*world.context(), nullptr, nullptr, ledger->card(), brother->card(), QString());
            relation->setColor(3);
            IdeaArrow arrow(&board, board.root, relation, QString(), 0, 2);
            arrow.refresh(relation, 2);
            // The arrow gets its end points from the layers' positions, so both cards have to be
            // placed before this.
            arrow.moveTo(ledger->position().x(), ledger->position().y(), brother->position().x(), brother->position().y());
            arrow.select();

            // The moving card's left edge 10 pixels right of the ledger's: the guide shows.
            SnapLineContainer snap(board);
            // The flag separates the two sides of the snapping: false adds the ledger's lines as
            // resting ones, true adds the lines of the card being moved.
            ledger->addSnapLinesMoving(false, snap, {});
            moving->addSnapLinesMoving(true, snap, {});
            const SnapCorrection correction = snap.calcCorrection();
            // The ledger's left edge is 180 - 200 / 2 = 80 and the moving card's is 190 - 100 =
            // 90. The pointer is tested first because there may be no resting line to snap to.
            QVERIFY(correction.xstat && correction.xstat->coordinate == 80);

            ResizeHandles handles(board.root);
            handles.refresh({brother});
            FakeBoardSheet sheet(board);
            QVERIFY(!saveScreen(sheet, QStringLiteral("board-arrow-guide-text-handle-") + boardScreensSuffix(appearance)).isEmpty());
            // The same handles move on to the timeline and the same sheet is grabbed again, so the
            // second picture differs from the first in the handles alone.
            handles.refresh({timeline});
            QVERIFY(!saveScreen(sheet, QStringLiteral("board-timeline-handles-") + boardScreensSuffix(appearance)).isEmpty());
        }
    }
};

STORVANE_QTEST(BoardPartsScreensTest)

#include "BoardPartsScreensTest.moc"
