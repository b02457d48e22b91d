/*
 * Draws the idea board in the light and the dark appearance, checks what it shows, and asserts
 * that each screen grab gives a non-empty result. For each appearance a filled board is grabbed at
 * its opening zoom and again at half zoom, then a second world is grabbed with no collection
 * chosen and with an empty one. Each world lives in a block of its own, so it is torn down before
 * the next is built, while the appearance object outlives both.
 */
#include "IdeaCollectionTestSupport.h"

#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"

#include "Storvane/Kit/ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QTest>

using namespace IdeaCollectionTesting;

namespace {

QString ideaCollectionScreensSuffix(Appearance appearance)
{
    return appearance == Appearance::Dark ? QStringLiteral("-dark") : QStringLiteral("-light");
}

// The board as a person sees it after choosing "Plot": three cards, one arrow, the first card selected.
struct IdeaCollectionScreensBoard
{
    BoardScreenWorld w;
    Card *clue = nullptr;
    Card *lie = nullptr;
    Card *heading = nullptr;

    IdeaCollectionScreensBoard()
    {
        // The heading gives its own size, 320 × 110 at zPosition 40; the two cards below stop
        // after zPosition and take the default 220 × 150.
        heading = w.card({CardKind::title, QStringLiteral("The missing ledger"), -40, 230, 40, 320, 110});
        clue = w.card({CardKind::vanilla, QStringLiteral("Mara finds the ledger"), -260, -20, 30});
        lie = w.card({CardKind::vanilla, QStringLiteral("Jonas lies about the page"), 200, -60, 20});
        w.relate(clue, lie);
        w.settle();
        w.open();
        w.choose(w.plot);
        w.selectCards(SelectionObjectsKind::ideaCard, {clue});
        // selectCards() does not settle by itself, unlike choose(), so the selection is delivered
        // here before a test looks at the board.
        w.settle();
    }
};

} // namespace

class IdeaCollectionScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screens()
    {
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            ApplicationAppearance look(appearance);
            const QString suffix = ideaCollectionScreensSuffix(appearance);
            {
                IdeaCollectionScreensBoard s;
                // The three cards and the arrow lie inside the visible canvas, centred.
                const QRectF visible = s.w.board().visibleBoundingBoxInInternalCandidates();
                QVERIFY2(visible.contains(s.w.board().elementsBoundingBoxInInternalUnits()),
                         qPrintable(QStringLiteral("%1 %2 %3 %4").arg(visible.x()).arg(visible.y()).arg(visible.width()).arg(visible.height())));
                QCOMPARE(s.w.board().cardViews().size(), std::size_t(3));
                QCOMPARE(s.w.board().arrows().size(), std::size_t(1));
                QVERIFY(!saveScreen(*s.w.host, QStringLiteral("idea-collection-zoom-1") + suffix).isEmpty());
                s.w.controller->assign(0.5);
                s.w.settle();
                // The slider does not count in percent: zoom 0.5 sits at position 188.
                QCOMPARE(s.w.controller->slider()->value(), 188);
                QVERIFY(!saveScreen(*s.w.host, QStringLiteral("idea-collection-zoom-half") + suffix).isEmpty());
            }
            {
                // The world already holds "Plot" but its constructor does not select it, so the
                // first grab shows the screen before a choice.
                BoardScreenWorld w;
                w.open();
                QVERIFY(!saveScreen(*w.host, QStringLiteral("idea-collection-no-collection") + suffix).isEmpty());
                w.choose(w.plot);
                QVERIFY(!saveScreen(*w.host, QStringLiteral("idea-collection-no-cards") + suffix).isEmpty());
            }
        }
    }
};

STORVANE_QTEST(IdeaCollectionScreensTest)

#include "IdeaCollectionScreensTest.moc"
