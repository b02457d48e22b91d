/*
 * Renders the pane in the light and the dark appearance and saves pictures of three states: a
 * story with a selected card, the same story under a search, and an outline without collections.
 * The pictures are not compared with references; the test asks only that saving returns something,
 * and checks rows, widths and selection in code. Each state is built anew for each appearance, so
 * none inherits widgets from another.
 */
#include "CreativeCornerTestSupport.h"

#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"

#include "Storvane/Kit/ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QLineEdit>

using namespace CreativeCornerTesting;

namespace {

// Ends the picture's name, so the two passes do not write over each other:
// "creative-corner-search-light" and "creative-corner-search-dark".
QString creativeCornerScreensSuffix(Appearance appearance)
{
    return appearance == Appearance::Dark ? QStringLiteral("-dark") : QStringLiteral("-light");
}

// A small story's planning: three collections, cards of every kind but pictures, one arrow.
struct CreativeCornerScreensStory
{
    CreativeCornerWorld w;
    IdeaCollection *plot = nullptr;
    IdeaCollection *people = nullptr;
    Card *ledger = nullptr;

    CreativeCornerScreensStory()
    {
        plot = w.collection(QStringLiteral("Plot"));
        people = w.collection(QStringLiteral("People"));
        w.collection(QStringLiteral("Places"));
        Card *act = w.card(plot, CardKind::title, QStringLiteral("The missing ledger"));
        // Places the cards apart: act above in the middle, the two related cards at -200 and 200
        // on one height, so the arrow between them runs across. Without this they would all lie at
        // the world's default of 100, 100.
        act->setX(0);
        act->setY(-160);
        act->setWidth(320);
        act->setHeight(100);
        ledger = w.card(plot, CardKind::vanilla, QStringLiteral("Mara finds the ledger"),
                        QStringLiteral("Under the boards of the harbour office"));
        ledger->setX(-200);
        ledger->setY(60);
        Card *lie = w.card(plot, CardKind::vanilla, QStringLiteral("Jonas lies about the page"),
                           QStringLiteral("He says the boat left at dawn"));
        lie->setX(200);
        lie->setY(60);
        w.relate(ledger, lie);
        w.card(plot, CardKind::timeline, QStringLiteral("Years"));
        w.card(people, CardKind::vanilla, QStringLiteral("Mara"), QStringLiteral("Keeps the harbour's books"));
        w.card(people, CardKind::vanilla, QStringLiteral("Jonas"), QStringLiteral("The ferryman"));
        w.settle();
        // The outline exists only once the pane is shown, so expanding has to come after this.
        w.show();
        w.outlineView().expandItem(w.outline().rowObjectFor(plot));
        w.outlineView().expandItem(w.outline().rowObjectFor(people));
        w.settle();
    }
};

} // namespace

class CreativeCornerScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screens()
    {
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            // Set before the world is built, so that its widgets are created under this
            // appearance.
            ApplicationAppearance look(appearance);
            const QString suffix = creativeCornerScreensSuffix(appearance);
            {
                CreativeCornerScreensStory s;
                // Rows count from 0 and include collections, so this number depends on Plot being
                // expanded and on the outline's card order. The comparison below confirms the
                // card.
                s.w.clickRow(3); // Mara finds the ledger
                QCOMPARE(s.w.firstSelected(SelectionObjectsKind::ideaCard), static_cast<ManagedObject *>(s.ledger));
                QCOMPARE(s.w.outline().width(), 250);
                QCOMPARE(s.w.screen().inspector()->width(), 250);
                QVERIFY(!saveScreen(*s.w.host, QStringLiteral("creative-corner-cards") + suffix).isEmpty());
                QTest::keyClicks(s.w.outline().searchField(), QStringLiteral("harbour"));
                s.w.settle();
                // Both cards are found by their texts, "harbour office" and "the harbour's books",
                // as neither title has the word. Places has no match and disappears, and the
                // ledger card keeps its highlight.
                QCOMPARE(s.w.rows(), QStringLiteral("Plot\n  Mara finds the ledger *\nPeople\n  Mara"));
                QVERIFY(!saveScreen(*s.w.host, QStringLiteral("creative-corner-search") + suffix).isEmpty());
            }
            {
                CreativeCornerWorld w;
                w.show();
                // A world without collections has to show exactly one placeholder in the outline.
                QCOMPARE(w.outline().findChildren<NothingToSeeHereView *>().size(), 1);
                QVERIFY(!saveScreen(*w.host, QStringLiteral("creative-corner-outline-empty") + suffix).isEmpty());
            }
        }
    }
};

STORVANE_QTEST(CreativeCornerScreensTest)

#include "CreativeCornerScreensTest.moc"
