/*
 * Exercises the commands of the collection outline (create, delete, duplicate) through its
 * buttons, its context menu and direct calls. Each test builds a world, triggers a command,
 * settles, and compares text dumps of the model tree and the visible rows with the selection.
 * Relations are counted in the store as well, since the tree does not show them. Several tests end
 * with one undo to prove that a command is taken back as a single step.
 */
#include "../CreativeCornerCards/CreativeCornerTestSupport.h"

#include "Kit/Alerts/Alerts.h"

#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include "Foundation/UserDefaults.h"

#include "support/QtTestRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>

using namespace CreativeCornerTesting;

namespace {

using Kind = SelectionObjectsKind;

// Every relation the store still holds, also one whose cards are gone.
int ideaCommandsLiveRelations(ObjectContext &context)
{
    return int(context.fetch(CardRelation::fetchRequest()).size());
}

// Plot (A → B, B → People's Mara), People (Mara).
struct IdeaCommandsBoards
{
    CreativeCornerWorld w;
    IdeaCollection *plot = nullptr;
    IdeaCollection *people = nullptr;
    Card *a = nullptr;
    Card *b = nullptr;
    Card *mara = nullptr;

    IdeaCommandsBoards()
    {
        plot = w.collection(QStringLiteral("Plot"), 4);
        people = w.collection(QStringLiteral("People"));
        a = w.card(plot, CardKind::vanilla, QStringLiteral("A"), QStringLiteral("first"));
        // B is made after A but listed before it, which is why the trees below read "Plot: B, A".
        b = w.card(plot, CardKind::title, QStringLiteral("B"), QStringLiteral("second"));
        mara = w.card(people, CardKind::vanilla, QStringLiteral("Mara"));
        w.relate(a, b);
        // This relation is filed under People although it starts at a card of Plot. Deleting Plot
        // must therefore follow its cards' relations and not just those filed under Plot.
        newCardRelation(w.context(), &w.revision(), people, b, mara, QStringLiteral("knows"));
        w.settle();
        w.show();
    }
};

// Looks among the top-level windows first and then among the children of the given window, so it
// finds the box whichever way it is shown. Hidden boxes are skipped, and null means that no
// question is open, which a test can assert too.
QMessageBox *ideaCommandsOpenBox(QWidget &window)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            return box;
    for (QMessageBox *box : window.findChildren<QMessageBox *>())
        if (box->isVisible())
            return box;
    return nullptr;
}

} // namespace

class IdeaCollectionCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newCollectionsGetUniqueNamesAndAreSelected()
    {
        CreativeCornerWorld w;
        w.show();
        const QString name = loc(LocalizedString::CREATIVE_CORNER_CARDS_OUTLINE_NEW_NAME);
        QTest::mouseClick(w.outline().createButton(), Qt::LeftButton);
        w.settle();
        QTest::mouseClick(w.outline().createButton(), Qt::LeftButton);
        w.settle();
        // This gap shows how the next number is chosen. With the plain name, 2 and 5 present, the
        // next click gives 6: one above the highest, neither the free 3 nor a count of the
        // collections.
        w.collection(name + QStringLiteral(" 5"));
        w.settle();
        QTest::mouseClick(w.outline().createButton(), Qt::LeftButton);
        w.settle();
        QCOMPARE(w.tree(), QStringLiteral("%1: \n%1 2: \n%1 5: \n%1 6: ").arg(name));
        QCOMPARE(static_cast<IdeaCollection *>(w.firstSelected(Kind::kindIdeaCollection))->name(),
                 name + QStringLiteral(" 6"));
        QCOMPARE(static_cast<IdeaCollection *>(w.firstSelected(Kind::kindIdeaCollection))->backgroundColor(), 6);
        QCOMPARE(w.aggregation(), std::optional<qint64>(0));
        // The part after the last line break is the last row; the star marks the highlighted one.
        QCOMPARE(w.rows().section(u'\n', -1), name + QStringLiteral(" 6 *"));
        // One undo removes the last collection and leaves the earlier ones, so each creation is a
        // step of its own.
        w.world.undo();
        QCOMPARE(w.tree(), QStringLiteral("%1: \n%1 2: \n%1 5: ").arg(name));
    }

    void theDeleteButtonAsksAndDeletesTheSelectedCollection_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void theDeleteButtonAsksAndDeletesTheSelectedCollection()
    {
        QFETCH(bool, yes);
        // A suppression left in the user defaults could keep the question from appearing, and
        // there would be no box to answer.
        UserDefaults::standard().remove(Alerts::suppressionKey(44));
        IdeaCommandsBoards s;
        s.w.choose(Kind::kindIdeaCollection, s.plot);
        // The outline highlights People; the selection names Plot.
        s.w.outline().ignoreCallbacks = true;
        // Row 1 is People. With callbacks ignored the new highlight does not reach the selection,
        // so the two disagree, and the deletion must follow the selection.
        s.w.outlineView().selectRowIndexes({1}, false);
        s.w.outline().ignoreCallbacks = false;
        QCOMPARE(s.w.rows(), QStringLiteral("Plot\nPeople *"));
        QCOMPARE(ideaCommandsLiveRelations(s.w.context()), 2);
        QTest::mouseClick(s.w.outline().destroyButton(), Qt::LeftButton);
        QMessageBox *box = ideaCommandsOpenBox(*s.w.host);
        QVERIFY(box);
        QCOMPARE(box->text(), loc(LocalizedString::SURE_TO_DELETE_IDEA_COLLECTION_MESSAGE));
        // The button is found by its localized text, so the test does not depend on the order of
        // the buttons.
        for (QAbstractButton *button : box->buttons())
            if (button->text()
                == loc(yes ? LocalizedString::SURE_TO_DELETE_IDEA_COLLECTION_YES_BUTTON
                           : LocalizedString::SURE_TO_DELETE_IDEA_COLLECTION_NO_BUTTON))
                QTest::mouseClick(button, Qt::LeftButton);
        s.w.settle();
        if (!yes) {
            QCOMPARE(s.w.tree(), QStringLiteral("Plot: B, A\nPeople: Mara"));
            return;
        }
        QCOMPARE(s.w.tree(), QStringLiteral("People: Mara"));
        // Both arrows of Plot's cards go, also the one into People.
        QCOMPARE(ideaCommandsLiveRelations(s.w.context()), 0);
        // Mara stays, so her own list has to lose the relation that came from the deleted card B.
        QVERIFY(s.mara->relationsAsArray().empty());
        // The selection moves on to the remaining collection instead of keeping the deleted one.
        QCOMPARE(s.w.firstSelected(Kind::kindIdeaCollection), static_cast<ManagedObject *>(s.people));
        // A single undo has to bring back the collection, its cards and both relations, including
        // the one filed under People.
        s.w.world.undo();
        QCOMPARE(s.w.tree(), QStringLiteral("Plot: B, A\nPeople: Mara"));
        QCOMPARE(ideaCommandsLiveRelations(s.w.context()), 2);
    }

    void theContextMenuDeletesWithoutAskingAndDuplicates()
    {
        IdeaCommandsBoards s;
        s.w.choose(Kind::kindIdeaCollection, s.plot);
        const QRect row = s.w.outlineView().rectOfRow(0);
        QWidget *viewport = s.w.outlineView().viewport();
        // The event carries the same point twice, in viewport and in global coordinates. Row 0 is
        // Plot.
        QContextMenuEvent event(QContextMenuEvent::Mouse, row.center(), viewport->mapToGlobal(row.center()));
        QApplication::sendEvent(viewport, &event);
        QApplication::processEvents();
        QMenu *menu = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *shown = qobject_cast<QMenu *>(widget); shown && shown->isVisible())
                menu = shown;
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions().at(0)->text(), loc(LocalizedString::IDEA_DUPLICATE));
        QCOMPARE(menu->actions().at(1)->text(), loc(LocalizedString::IDEA_DELETE));

        // Triggering an action directly does not close the menu, so the same menu serves the
        // deletion below and is closed at the end.
        menu->actions().at(0)->trigger();
        s.w.settle();
        const QString copy = QStringLiteral("Plot ") + loc(LocalizedString::COPY_LABEL);
        QCOMPARE(s.w.tree(), QStringLiteral("Plot: B, A\nPeople: Mara\n%1: B, A").arg(copy));
        // With the suppression cleared, a missing box shows that this command does not ask, not
        // that an earlier answer silenced the question.
        UserDefaults::standard().remove(Alerts::suppressionKey(44));
        menu->actions().at(1)->trigger();
        s.w.settle();
        QVERIFY(!ideaCommandsOpenBox(*s.w.host));
        QCOMPARE(s.w.tree(), QStringLiteral("People: Mara\n%1: B, A").arg(copy));
        // Zero covers both collections: Plot's two relations are gone, and the copy brought none
        // of its own.
        QCOMPARE(ideaCommandsLiveRelations(s.w.context()), 0);
        menu->close();
    }

    void aDuplicateHasItsOwnContentsAndIsTakenBackByOneUndo()
    {
        IdeaCommandsBoards s;
        s.w.choose(Kind::kindIdeaCollection, s.plot);
        s.w.outline().duplicate();
        s.w.settle();
        // The copy is appended after the existing collections, so it is the last root child.
        auto *copy = IdeaCollection::rootChildren(s.w.revision()).back();
        // The background colour is the 4 that Plot was created with.
        QCOMPARE(copy->backgroundColor(), 4);
        QCOMPARE(copy->cardsAsArray().size(), std::size_t(2));
        // Relations are not duplicated, neither on the collection nor on its cards.
        QVERIFY(copy->relationAsArray().empty());
        for (Card *card : copy->cardsAsArray())
            QVERIFY(card->relationsAsArray().empty());
        // The copy is not selected.
        QCOMPARE(s.w.firstSelected(Kind::kindIdeaCollection), static_cast<ManagedObject *>(s.plot));
        // Editing the copy's text leaves the original's.
        Card *copiedA = copy->cardsAsArray().back();
        QCOMPARE(copiedA->title(), QStringLiteral("A"));
        // The content objects must differ while their texts are equal. A shared object would pass
        // the text check but let an edit of the copy change the original.
        QVERIFY(copiedA->cardContent() != s.a->cardContent());
        QCOMPARE(copiedA->cardContent()->text(), s.a->cardContent()->text());
        const QString original = s.a->cardContent()->text();
        copiedA->cardContent()->setText(QStringLiteral("changed"));
        s.w.settle();
        QCOMPARE(s.a->cardContent()->text(), original);
        copiedA->cardContent()->setText(original);
        s.w.settle();

        // The copies are made in one pass of the event loop, which the chunked undo takes back as one.
        s.w.world.undo();
        QCOMPARE(s.w.tree(), QStringLiteral("Plot: B, A\nPeople: Mara"));
    }

    void commandsOnACardRowDoNothing()
    {
        IdeaCommandsBoards s;
        // Expanding Plot gives its cards rows of their own, so that A can be the highlighted row.
        s.w.outlineView().expandItem(s.w.outline().rowObjectFor(s.plot));
        s.w.choose(Kind::ideaCard, s.a);
        QCOMPARE(s.w.rows(), QStringLiteral("Plot\n  B\n  A *\nPeople"));
        const QString before = s.w.tree();
        // The methods are called directly, past any button state, so they themselves must refuse a
        // card row. Plot, which holds the selected card, must be neither copied nor deleted.
        s.w.outline().duplicate();
        s.w.outline().deleteCollection();
        s.w.settle();
        QCOMPARE(s.w.tree(), before);
    }
};

STORVANE_QTEST(IdeaCollectionCommandsTest)

#include "IdeaCollectionCommandsTest.moc"
