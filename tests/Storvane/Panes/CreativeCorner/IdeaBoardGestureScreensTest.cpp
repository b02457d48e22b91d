/*
 * Draws the idea board in the middle of mouse gestures, and its touch strip for three tabs, and
 * saves a picture of each in light and dark. GestureScreensBoard sets up the same small plot every
 * time, so the pictures differ only by gesture and appearance. A gesture is pressed and dragged
 * but never released, because the guide, the temporary arrow or the band is wanted on screen. The
 * checks only ask that a picture was saved; its content isn't compared.
 */
#include "IdeaBoardMouseSupport.h"

#include "Components/IdeaCards/CardTypes/CardLayer.h"
#include "Kit/TouchBar/TouchBarBuilder.h"
#include "Kit/TouchStrip/TouchBarView.h"

#include "Storvane/Kit/ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QVBoxLayout>

using namespace IdeaBoardTesting;

namespace {

using Kind = SelectionObjectsKind;

QString gestureScreensSuffix(Appearance appearance)
{
    return appearance == Appearance::Dark ? QStringLiteral("-dark") : QStringLiteral("-light");
}

// A board of five cards of a plot, a picture and a timeline, caught in the middle of a gesture.
struct GestureScreensBoard
{
    MouseBoard m;
    // The gestures pick cards by index, so the order in the constructor matters: 0 Mara, 1 the
    // torn page, 2 Jonas, 3 the harbour.
    std::vector<Card *> texts;
    Card *title = nullptr;

    // Cards and relations are created before the board is shown, and the size is fixed first so
    // that the pictures keep the same extent.
    GestureScreensBoard()
    {
        title = m.board.card({CardKind::title, QStringLiteral("The missing ledger"), -80, 240, 300, 100});
        const std::vector<std::pair<QString, QPointF>> places{
            {QStringLiteral("Mara finds the ledger"), {-380, 20}},
            {QStringLiteral("The torn page"), {-60, -20}},
            {QStringLiteral("Jonas lies"), {300, 60}},
            {QStringLiteral("The harbour at night"), {300, -220}},
        };
        for (const auto &[name, place] : places)
            texts.push_back(m.board.card({CardKind::vanilla, name, place.x(), place.y(), 220, 150}));
        m.board.card({CardKind::timeline, QStringLiteral("Autumn"), -300, -250, 440, 60});
        m.board.relate(title, texts[0]);
        m.board.relate(title, texts[2]);
        m.board.relate(texts[0], texts[1]);
        m.board.view.resize(1200, 800);
        m.showBoard();
        m.board.view.updateBorderOfSelectedElements();
    }

    // Borders are brought up to date again because the gesture may have moved or selected cards
    // since the board was built. A failing QVERIFY leaves only this helper; the test is marked as
    // failed but goes on to its next picture.
    void save(const QString &name)
    {
        m.board.view.updateBorderOfSelectedElements();
        QVERIFY(!saveScreen(m.board.view, name).isEmpty());
    }
};

} // namespace

class IdeaBoardGestureScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gestures()
    {
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            // Holds the appearance for one round of the loop. It is declared before the boards, so
            // they are both built and destroyed under it.
            ApplicationAppearance look(appearance);
            const QString suffix = gestureScreensSuffix(appearance);
            {
                // "The torn page" dragged until its top edge is 8 below the title card's bottom: the guide shows.
                GestureScreensBoard s;
                Card *moved = s.texts[1];
                const QPointF start = s.m.centre(moved);
                // The layers' y grows upwards, so top(), the smaller y, is a card's lower edge and
                // bottom() its upper one. At zoom 1, with frames as large as the cards, that is
                // 190 - 8 - 55 = 127 upwards.
                const qreal dy = s.m.layer(s.title)->frame().top() - 8 - s.m.layer(moved)->frame().bottom();
                s.m.press(start);
                s.m.drag(start + QPointF(30, dy / 2));
                s.m.drag(start + QPointF(60, dy));
                s.save(QStringLiteral("idea-board-move-guide") + suffix);
            }
            {
                GestureScreensBoard s;
                Card *resized = s.texts[2];
                const QPointF start = s.m.handleCentre(resized);
                s.m.press(start);
                s.m.drag(start + QPointF(40, -60));
                s.save(QStringLiteral("idea-board-resize") + suffix);
            }
            {
                GestureScreensBoard s;
                Card *source = s.texts[0];
                auto *layer = static_cast<CardLayer *>(s.m.layer(source));
                // The disc's rectangle is in the layer's unzoomed units, while the frame is in the
                // view's. At zoom 0.5 a disc centre at (20, 10) therefore lies (10, 5) from the
                // frame's corner.
                const QPointF disc =
                    layer->frame().topLeft() + layer->arrowSourceBehaviour().targetPos().center() * s.m.view().infiniteViewZoom();
                // The disc shows only under the pointer, so the mouse goes there before the press.
                s.m.hover(disc);
                s.m.press(disc);
                s.m.drag(s.m.centre(s.texts[3]) + QPointF(-60, 30));
                s.save(QStringLiteral("idea-board-relate") + suffix);
            }
            {
                GestureScreensBoard s;
                // The band has to begin on empty board. The card reaches 110 and 75 from its
                // centre, so at zoom 1 this point is 40 and 35 beyond its edges.
                const QPointF from = s.m.centre(s.texts[1]) + QPointF(-150, 110);
                s.m.press(from);
                s.m.drag(s.m.centre(s.texts[3]) + QPointF(-40, 0));
                s.save(QStringLiteral("idea-board-rubber-band") + suffix);
            }
        }
    }

    void touchStrips()
    {
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            ApplicationAppearance look(appearance);
            const QString suffix = gestureScreensSuffix(appearance);
            struct Strip
            {
                int tab;
                QString name;
            };
            for (const Strip &strip : {Strip{0, QStringLiteral("collection")}, Strip{1, QStringLiteral("cards")},
                                       Strip{2, QStringLiteral("relations")}}) {
                GestureScreensBoard s;
                // Tab 0 is drawn with nothing selected; the other two get a selection that fits
                // them, two cards or one arrow.
                if (strip.tab == 1)
                    s.m.board.select(Kind::ideaCard, {s.texts[0], s.texts[1]});
                // The board's select helper takes cards, so the arrow, the one from the title to
                // the first text card, goes to the selection directly.
                if (strip.tab == 2)
                    s.m.board.selection.select(
                        SelectionObjectsCategory::select, Kind::ideaRelation,
                        std::optional<SelectedObject>(static_cast<ManagedObject *>(s.m.board.relations.front())), true);
                s.m.view().input().setAssociatedTab(strip.tab);
                // The zoom slider halfway.
                s.m.board.owner.slider = 50;
                // The bar is made last, once selection, tab and slider are set, so that it is
                // built from their final state.
                TouchBarView bar(s.m.view().makeTouchBar());
                bar.resize(600, 40);
                bar.show();
                QVERIFY(!saveScreen(bar, QStringLiteral("idea-board-touch-strip-") + strip.name + suffix).isEmpty());
            }
        }
    }
};

STORVANE_QTEST(IdeaBoardGestureScreensTest)

#include "IdeaBoardGestureScreensTest.moc"
