/*
 * Checks how the outline of idea collections follows the model and the shared selection, and how
 * it writes to them in turn. The tests change cards and collections directly, type in the search
 * field, click rows or set the selection from outside, let the world settle, and then compare the
 * rows as text with the selection's contents. In that text a row ends in " *" when it is
 * highlighted, and cards are indented below their collection. Deletion, the empty state and the
 * touch strip of a real window are covered as well. Settling after a change matters, since the
 * rows are read only once the outline has caught up.
 */
#include "../CreativeCornerCards/CreativeCornerTestSupport.h"

#include "Kit/TouchBar/TouchBarBuilder.h"
#include "Kit/TouchStrip/TouchBarView.h"
#include "Kit/TouchStrip/TouchStrip.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"
#include "Kit/Window/SVWindow.h"
#include "Panes/CreativeCorner/IdeaView/IdeaView.h"

#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include "support/QtTestRegistry.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <memory>

using namespace CreativeCornerTesting;

namespace {

using Kind = SelectionObjectsKind;

// Plot (Harbour, the title card Arrival, the timeline Years) and People (Mara, Jonas), People expanded.
struct IdeaOutlineTwoCollections
{
    CreativeCornerWorld w;
    IdeaCollection *plot = nullptr;
    IdeaCollection *people = nullptr;
    Card *harbour = nullptr;
    Card *arrival = nullptr;
    Card *years = nullptr;
    Card *mara = nullptr;
    Card *jonas = nullptr;

    // Plot's cards are made in the reverse of the order they are shown in: Harbour, Arrival, Years
    // become the rows Years, Arrival, Harbour. A test that reads these rows therefore also checks
    // the sorting by kind.
    IdeaOutlineTwoCollections()
    {
        plot = w.collection(QStringLiteral("Plot"));
        people = w.collection(QStringLiteral("People"));
        harbour = w.card(plot, CardKind::vanilla, QStringLiteral("Harbour"), QStringLiteral("The boat leaves at dawn"));
        arrival = w.card(plot, CardKind::title, QStringLiteral("Arrival"));
        years = w.card(plot, CardKind::timeline, QStringLiteral("Years"));
        mara = w.card(people, CardKind::vanilla, QStringLiteral("Mara"), QStringLiteral("She keeps the ledger"));
        jonas = w.card(people, CardKind::vanilla, QStringLiteral("Jonas"), QStringLiteral("He lies about the boat"));
        w.settle();
        w.show();
    }

    // With both collections open there are seven rows, and the tests use their numbers: Plot 0,
    // Years 1, Arrival 2, Harbour 3, People 4, Mara 5, Jonas 6.
    void expandAll()
    {
        w.outlineView().expandItem(w.outline().rowObjectFor(plot));
        w.outlineView().expandItem(w.outline().rowObjectFor(people));
        w.settle();
    }
};

// findChildren also returns hidden widgets, so these are filtered out. isVisibleTo asks whether a
// view would show if the root did, which gives an answer even when the root itself is not on
// screen.
std::vector<NothingToSeeHereView *> ideaOutlinePlaceholders(QWidget &root)
{
    std::vector<NothingToSeeHereView *> found;
    for (NothingToSeeHereView *view : root.findChildren<NothingToSeeHereView *>())
        if (view->isVisibleTo(&root))
            found.push_back(view);
    return found;
}

} // namespace

class IdeaCollectionOutlineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theTreeIsReadLiveFromTheModel()
    {
        IdeaOutlineTwoCollections s;
        s.expandAll();
        // The kind order: timeline, title, text cards.
        QCOMPARE(s.w.rows(), QStringLiteral("Plot *\n  Years\n  Arrival\n  Harbour\nPeople\n  Mara\n  Jonas"));
        // Family is made last but is a title card, so it must appear above the text cards Mara and
        // Jonas. The collection stays open while it gains a row and a new name.
        s.w.card(s.people, CardKind::title, QStringLiteral("Family"));
        s.people->setName(QStringLiteral("Cast"));
        s.w.settle();
        QCOMPARE(s.w.rows(),
                 QStringLiteral("Plot *\n  Years\n  Arrival\n  Harbour\nCast\n  Family\n  Mara\n  Jonas"));
    }

    // Changes made elsewhere (the board, the inspector, undo) reach the rows they touch.
    void modelChangesReachTheRows_data()
    {
        // The first column names the branch that the test takes, the second the full text of the
        // rows expected afterwards.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("rows");
        QTest::newRow("a card moves to another collection")
            << QStringLiteral("move") << QStringLiteral("Plot *\n  Years\n  Arrival\nPeople\n  Mara\n  Jonas\n  Harbour");
        QTest::newRow("a card is deleted")
            << QStringLiteral("delete card") << QStringLiteral("Plot *\n  Years\n  Arrival\n  Harbour\nPeople\n  Jonas");
        // Both collections were open before they changed places and are expected closed
        // afterwards, unlike in the other cases, where the expansion stays.
        QTest::newRow("the collections change places")
            << QStringLiteral("reorder") << QStringLiteral("People\nPlot *");
        QTest::newRow("a collection is added")
            << QStringLiteral("add collection")
            << QStringLiteral("Plot *\n  Years\n  Arrival\n  Harbour\nPeople\n  Mara\n  Jonas\nPlaces");
        QTest::newRow("a collection is deleted")
            << QStringLiteral("delete collection") << QStringLiteral("Plot *\n  Years\n  Arrival\n  Harbour");
    }
    void modelChangesReachTheRows()
    {
        QFETCH(QString, change);
        QFETCH(QString, rows);
        IdeaOutlineTwoCollections s;
        s.expandAll();
        if (change == QStringLiteral("move")) {
            s.harbour->setIdeaCollection(s.people);
            // A high number puts Harbour behind Mara and Jonas, which are text cards like itself;
            // without it the place among them would depend on the number it brought from Plot.
            s.harbour->setOrder(99);
        } else if (change == QStringLiteral("delete card")) {
            s.mara->deleteFromContext();
        } else if (change == QStringLiteral("reorder")) {
            // The new number is larger than that of People, so Plot sinks below it and keeps the
            // highlight.
            s.plot->setOrder(5);
        } else if (change == QStringLiteral("add collection")) {
            s.w.collection(QStringLiteral("Places"));
        } else if (change == QStringLiteral("delete collection")) {
            // The cards are deleted before the collection that holds them, and the rows must lose
            // all three objects.
            for (Card *card : s.people->cardsAsArray())
                card->deleteFromContext();
            s.people->deleteFromContext();
        }
        s.w.settle();
        QCOMPARE(s.w.rows(), rows);
    }

    void searchFiltersAndExpandsFromThreeCharacters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("rows");
        // Counts the text cards that the search publishes, whether or not they have a row. For
        // "bo" it is 2, Harbour and Jonas, both through the word "boat" in their text, although
        // the two collections stay closed.
        QTest::addColumn<int>("textHits");
        QTest::addColumn<bool>("searchString");
        // Two characters: the collections with a match stay, collapsed.
        QTest::newRow("bo") << QStringLiteral("bo") << QStringLiteral("Plot *\nPeople") << 2 << true;
        // Three: the collections of matching cards open and show only their matches.
        QTest::newRow("boa") << QStringLiteral("boa") << QStringLiteral("Plot *\n  Harbour\nPeople\n  Jonas") << 2
                             << true;
        // The name matches and no card does: the collection stays without rows.
        QTest::newRow("a collection's name") << QStringLiteral("peo") << QStringLiteral("People") << 0 << true;
        // Even without a match the typed string is published, so other readers of the selection
        // can tell a search without results from no search.
        QTest::newRow("no match") << QStringLiteral("zebra") << QString() << 0 << true;
    }
    void searchFiltersAndExpandsFromThreeCharacters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, rows);
        QFETCH(int, textHits);
        QFETCH(bool, searchString);
        IdeaOutlineTwoCollections s;
        // Real key clicks go through the field one character at a time, so a word of three letters
        // passes through the stages of one and two letters first.
        QTest::keyClicks(s.w.outline().searchField(), typed);
        s.w.settle();
        QCOMPARE(s.w.rows(), rows);
        // Search results are kept in a category of their own, apart from the chosen objects. The
        // size is cast because QCOMPARE wants both sides to have the same type.
        QCOMPARE(int(s.w.selection().objectsFor(SelectionObjectsCategory::search, Kind::ideaCard).size()), textHits);
        QCOMPARE(!s.w.selection().objectsFor(SelectionObjectsCategory::search, Kind::searchString).empty(),
                 searchString);
    }

    void clearingTheSearchShowsAllAndPublishesEveryCard()
    {
        IdeaOutlineTwoCollections s;
        QTest::keyClicks(s.w.outline().searchField(), QStringLiteral("boa"));
        s.w.settle();
        // Selecting everything first lets one Backspace empty the field in a single change.
        s.w.outline().searchField()->selectAll();
        QTest::keyClick(s.w.outline().searchField(), Qt::Key_Backspace);
        s.w.settle();
        // The expansion stays as the search left it.
        QCOMPARE(s.w.rows(),
                 QStringLiteral("Plot *\n  Years\n  Arrival\n  Harbour\nPeople\n  Mara\n  Jonas"));
        QVERIFY(s.w.selection().objectsFor(SelectionObjectsCategory::search, Kind::searchString).empty());
        // Without a search every card counts as found, sorted by kind: Harbour, Mara and Jonas as
        // text cards, then one title card, Arrival, and one timeline, Years.
        QCOMPARE(s.w.selection().objectsFor(SelectionObjectsCategory::search, Kind::ideaCard).size(), std::size_t(3));
        QCOMPARE(s.w.selection().objectsFor(SelectionObjectsCategory::search, Kind::ideaTitleCard).size(),
                 std::size_t(1));
        QCOMPARE(s.w.selection().objectsFor(SelectionObjectsCategory::search, Kind::ideaTimeline).size(),
                 std::size_t(1));
    }

    void clickingARowSelectsItsObject_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("collection");
        // The value -1 stands for a collection row, where no card may be selected. It matches none
        // of the kinds the test loops over, so all four must then be empty.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("card");
        // A click on a collection is expected to leave 0 here and a click on any card 1.
        QTest::addColumn<qint64>("aggregation");
        // Rows: Plot, Years, Arrival, Harbour, People, Mara, Jonas.
        QTest::newRow("a collection") << 4 << QStringLiteral("People") << -1 << QString() << qint64(0);
        QTest::newRow("a text card") << 6 << QStringLiteral("People") << int(Kind::ideaCard)
                                     << QStringLiteral("Jonas") << qint64(1);
        QTest::newRow("a title card") << 2 << QStringLiteral("Plot") << int(Kind::ideaTitleCard)
                                      << QStringLiteral("Arrival") << qint64(1);
        QTest::newRow("a timeline") << 1 << QStringLiteral("Plot") << int(Kind::ideaTimeline)
                                    << QStringLiteral("Years") << qint64(1);
    }
    void clickingARowSelectsItsObject()
    {
        QFETCH(int, row);
        QFETCH(QString, collection);
        QFETCH(int, kind);
        QFETCH(QString, card);
        QFETCH(qint64, aggregation);
        IdeaOutlineTwoCollections s;
        s.expandAll();
        // A relation selected before goes with any row click.
        s.w.choose(Kind::ideaCard, s.mara);
        // Mara was chosen beforehand, so a click that failed to clear the old card would leave a
        // text card selected and be noticed in the cases for the collection, the title card and
        // the timeline.
        s.w.clickRow(row);
        auto *chosen = dynamic_cast<IdeaCollection *>(s.w.firstSelected(Kind::kindIdeaCollection));
        // The cast gives null when nothing or another type is selected; the check ends the test
        // before the name is read.
        QVERIFY(chosen);
        QCOMPARE(chosen->name(), collection);
        // Goes through the four card kinds so that exactly the expected one is filled: a click
        // replaces the earlier card even when that was of another kind.
        for (const Kind each : {Kind::ideaCard, Kind::ideaTitleCard, Kind::ideaImage, Kind::ideaTimeline}) {
            auto *selectedCard = dynamic_cast<Card *>(s.w.firstSelected(each));
            if (int(each) == kind) {
                QVERIFY(selectedCard);
                QCOMPARE(selectedCard->title(), card);
            } else {
                QVERIFY2(s.w.selected(each).empty(), qPrintable(QString::number(int(each))));
            }
        }
        QVERIFY(s.w.selected(Kind::ideaRelation).empty());
        QCOMPARE(s.w.aggregation(), std::optional<qint64>(aggregation));
        QCOMPARE(s.w.outlineView().selectedRowIndexes(), std::vector<int>{row});
    }

    void theSelectionMovesTheHighlightedRow()
    {
        IdeaOutlineTwoCollections s;
        s.expandAll();
        // From here on the selection is set from outside, as another pane would do it, and the
        // outline has to follow.
        s.w.choose(Kind::kindIdeaCollection, s.people);
        QCOMPARE(s.w.outlineView().selectedRowIndexes(), std::vector<int>{4});
        s.w.choose(Kind::kindIdeaCollection, s.plot);
        // Now a collection and one of its cards are both selected. The card's row, 2, wins over
        // the row of Plot, 0.
        s.w.choose(Kind::ideaTitleCard, s.arrival);
        QCOMPARE(s.w.outlineView().selectedRowIndexes(), std::vector<int>{2});
        // The highlight was not sent back into the selection: no card kind but the title card's is set.
        QVERIFY(s.w.selected(Kind::ideaCard).empty());
        // A click on the card's row would have set this to 1, as the click test shows. The 0
        // therefore tells that moving the highlight did not count as a click.
        QCOMPARE(s.w.aggregation(), std::optional<qint64>(0));
        // A card of a collapsed collection has no row: its collection's row is highlighted.
        s.w.outlineView().collapseItem(s.w.outline().rowObjectFor(s.plot));
        // Clears the title card first, so that Harbour is the only selected card when the outline
        // looks for a row.
        s.w.choose(Kind::ideaTitleCard, nullptr);
        s.w.choose(Kind::ideaCard, s.harbour);
        QCOMPARE(s.w.outlineView().selectedRowIndexes(), std::vector<int>{0});
    }

    void aDeletedSelectionPassesToTheNeighbourOfItsClass_data()
    {
        QTest::addColumn<QString>("deleted");
        // An empty name means that nothing of the deleted card's kind is selected afterwards.
        QTest::addColumn<QString>("taken");
        // Rows: Plot, Years, Arrival, Harbour, People, Mara, Jonas.
        QTest::newRow("the next card") << QStringLiteral("Mara") << QStringLiteral("Jonas");
        QTest::newRow("the last row: the card above") << QStringLiteral("Jonas") << QStringLiteral("Mara");
        QTest::newRow("a collection below is no card") << QStringLiteral("Harbour") << QString();
        // Years is followed by Arrival, which is a card too but a title card, so the timeline
        // selection stays empty. The same goes for Harbour, whose next row is the collection
        // People and whose upper neighbour is again Arrival.
        QTest::newRow("a card of another kind is not taken") << QStringLiteral("Years") << QString();
    }
    void aDeletedSelectionPassesToTheNeighbourOfItsClass()
    {
        QFETCH(QString, deleted);
        QFETCH(QString, taken);
        IdeaOutlineTwoCollections s;
        s.expandAll();
        Card *card = nullptr;
        // Lists just the four cards that the table names; a new table row for Arrival would need
        // it added here, or the check below fails.
        for (Card *each : {s.harbour, s.years, s.mara, s.jonas})
            if (each->title() == deleted)
                card = each;
        QVERIFY(card);
        // The kind is read while the card still exists, since it is needed after the deletion to
        // look up what took the card's place.
        const Kind kind = card->selectionKind();
        // Selects the collection along with the card, the same pair that a click on the card's row
        // leaves behind.
        s.w.choose(Kind::kindIdeaCollection, card->ideaCollection());
        s.w.choose(kind, card);
        card->deleteFromContext();
        s.w.settle();
        auto *now = dynamic_cast<Card *>(s.w.firstSelected(kind));
        QCOMPARE(now ? now->title() : QString(), taken);
    }

    void aDeletedCollectionPassesToTheNextCollection()
    {
        IdeaOutlineTwoCollections s;
        s.w.choose(Kind::kindIdeaCollection, s.plot);
        // Goes through the outline's own command and not through the model. Plot still holds its
        // three cards at this moment.
        s.w.outline().deleteCollection();
        s.w.settle();
        // People takes over both the selection and the highlight, so the outline is not left
        // without a chosen collection while one exists.
        QCOMPARE(s.w.firstSelected(Kind::kindIdeaCollection), static_cast<ManagedObject *>(s.people));
        QCOMPARE(s.w.rows(), QStringLiteral("People *"));
    }

    void withoutACollectionTheEmptyStateCoversTheOutlineAndAddsOne()
    {
        CreativeCornerWorld w;
        w.show();
        const std::vector<NothingToSeeHereView *> placeholders = ideaOutlinePlaceholders(w.outline());
        QCOMPARE(placeholders.size(), std::size_t(1));
        // The placeholder has to cover exactly the area of the outline view, so that no empty list
        // shows beside it.
        QCOMPARE(placeholders.front()->geometry(), w.outlineView().geometry());
        // Deleting and the action menu need a collection to work on and are off without one, while
        // creating stays possible.
        QVERIFY(!w.outline().destroyButton()->isEnabled());
        QVERIFY(!w.outline().actionButton()->isEnabled());
        QVERIFY(w.outline().createButton()->isEnabled());
        QPushButton *add = nullptr;
        // The button is found by its localized text, so the test holds in whatever language the
        // strings are loaded.
        for (QPushButton *button : placeholders.front()->findChildren<QPushButton *>())
            if (button->text() == loc(LocalizedString::CREATIVE_CORNER_OUTLINE_EMPTY_ADD))
                add = button;
        QVERIFY(add);
        QTest::mouseClick(add, Qt::LeftButton);
        w.settle();
        // The new collection gets the localized default name and is selected at once, which also
        // switches the two buttons on again.
        QCOMPARE(w.rows(), loc(LocalizedString::CREATIVE_CORNER_CARDS_OUTLINE_NEW_NAME) + QStringLiteral(" *"));
        QVERIFY(ideaOutlinePlaceholders(w.outline()).empty());
        QVERIFY(w.outline().destroyButton()->isEnabled());
        QVERIFY(w.outline().actionButton()->isEnabled());
    }

    // In a document window the outline has the keyboard once the screen has appeared, and the window's
    // touch strip shows its bar: two arrows that move the highlighted row, and the selection with it.
    void theTouchStripShowsTheOutlinesArrowsWhileItHasTheFocus()
    {
        // Local objects are destroyed in reverse order, so the world goes before the window that
        // becomes the parent of its host widget. In Qt a parent deletes its children, which is why
        // these two lines should keep their order.
        SVWindow window;
        CreativeCornerWorld w;
        IdeaCollection *plot = w.collection(QStringLiteral("Plot"));
        IdeaCollection *people = w.collection(QStringLiteral("People"));
        Card *years = w.card(plot, CardKind::timeline, QStringLiteral("Years"));
        w.card(people, CardKind::vanilla, QStringLiteral("Mara"));
        w.settle();
        w.host->setParent(&window.contentView());
        w.host->setGeometry(0, 0, 1300, 800);
        window.resize(1300, 860);
        TouchStrip &strip = window.touchStrip();
        // Shown for the test, hidden again after it, whatever it ends with: the choice is a user default.
        strip.toggleAction()->setChecked(true);
        // Used as a scope guard: the deleter deletes nothing and only unchecks the action. It also
        // runs when a failed check returns early, and it runs before the window is destroyed,
        // because it was declared later.
        const std::unique_ptr<QAction, void (*)(QAction *)> hideAgain(strip.toggleAction(),
                                                                       [](QAction *toggle) { toggle->setChecked(false); });
        window.show();
        // Keyboard focus takes effect only in an active window, so the test waits for activation
        // before the screen is shown and the outline is given the focus.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        w.show();
        w.outlineView().expandItem(w.outline().rowObjectFor(plot));
        w.settle();

        QWidget *outlineView = w.outline().ideaOutline();
        QCOMPARE(window.defaultFirstResponder(), outlineView);
        QCOMPARE(strip.provider(), outlineView);
        QVERIFY(strip.barView());
        QCOMPARE(strip.barView()->builder(), w.outline().ideaOutline()->touchbarBuilder);
        QCOMPARE(strip.barView()->builder()->identifiers(), (QStringList{"writerCards0", "writerCards1"}));
        // Looks the button up at each press, so no pointer to it is kept from one press to the
        // next. A failed QVERIFY in here leaves only the lambda: the failure is recorded and the
        // test body goes on.
        const auto press = [&](const QString &identifier) {
            auto *button = strip.barView()->findChild<QToolButton *>(identifier);
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
            w.settle();
        };
        QCOMPARE(w.rows(), QStringLiteral("Plot *\n  Years\nPeople"));
        // Down: the timeline card, with its collection, as a click on its row would choose it.
        press(QStringLiteral("writerCards1"));
        QCOMPARE(w.rows(), QStringLiteral("Plot\n  Years *\nPeople"));
        QCOMPARE(w.firstSelected(Kind::ideaTimeline), static_cast<ManagedObject *>(years));
        QCOMPARE(w.firstSelected(Kind::kindIdeaCollection), static_cast<ManagedObject *>(plot));
        QCOMPARE(w.aggregation(), std::optional<qint64>(1));
        // The second step down goes from Years to People: the timeline is deselected, the
        // collection changes and the aggregation returns to 0, as with a click on a collection
        // row.
        press(QStringLiteral("writerCards1"));
        QCOMPARE(w.firstSelected(Kind::kindIdeaCollection), static_cast<ManagedObject *>(people));
        QVERIFY(w.selected(Kind::ideaTimeline).empty());
        QCOMPARE(w.aggregation(), std::optional<qint64>(0));
        // On the last row down does nothing; up goes back.
        press(QStringLiteral("writerCards1"));
        QCOMPARE(w.rows(), QStringLiteral("Plot\n  Years\nPeople *"));
        // One step up from the last row leads back to Years, which shows that the extra press
        // downwards was not stored up.
        press(QStringLiteral("writerCards0"));
        QCOMPARE(w.rows(), QStringLiteral("Plot\n  Years *\nPeople"));
        QCOMPARE(w.firstSelected(Kind::ideaTimeline), static_cast<ManagedObject *>(years));

        // The search field has no bar; the board has its own.
        w.outline().searchField()->setFocus();
        // The strip follows the focus: it has no provider while the search field has the keyboard,
        // and the outline again as soon as it takes the focus back.
        QVERIFY(strip.provider() == nullptr);
        w.outline().makeFirstResponder();
        QCOMPARE(strip.provider(), outlineView);
        w.screen().board()->ideaView()->setFocus();
        QCOMPARE(strip.provider(), static_cast<QWidget *>(w.screen().board()->ideaView()));
    }
};

STORVANE_QTEST(IdeaCollectionOutlineTest)

#include "IdeaCollectionOutlineTest.moc"
