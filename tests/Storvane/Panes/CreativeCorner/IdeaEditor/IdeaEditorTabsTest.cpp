/*
 * Checks how the idea editor picks its form or message from the current tab and the selected
 * objects, and when it lays a form out anew. Tabs 0, 1 and 2 hold the collection, the card and the
 * relation. The tests change the selection, the tab or a model value, then read the editor's
 * current identifier, its controls and its placeholder texts. An empty identifier means that no
 * form is shown and a message should stand in its place.
 */
#include "IdeaEditorTestSupport.h"

#include "Kit/Inspector/ManyLines.h"

#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include "support/QtTestRegistry.h"

#include <QComboBox>

using namespace IdeaEditorTesting;

class IdeaEditorTabsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nothingSelectedShowsTheTitleAndTheRelationTabExplains()
    {
        EditorWorld w;
        w.open();
        // Takes the collection out of the selection, so that none of the three tabs has anything
        // to edit.
        w.choose(nullptr);
        const QString nothing = loc(LocalizedString::ABSTRACT_EDITOR_MULTIPLE_OBJECTS_SELECTED_NOTHING_SELECTED_TITLE);
        const QString noRelation = loc(LocalizedString::CREATIVE_CORNER_EDITOR_NO_RELATION_SELECTED);
        for (int tab : {0, 1, 2}) {
            w.showTab(tab);
            QCOMPARE(w.editor->currentTab, std::optional<int>(tab));
            QVERIFY(!w.editor->currentIdentifier);
            // The texts are joined so that one search covers every placeholder, and a failure
            // prints them all.
            const QString shown = w.placeholderTexts().join(u'|');
            QVERIFY2(shown.contains(nothing), qPrintable(shown));
            // Compares both ways: the relation message has to be present on tab 2 and absent on
            // tabs 0 and 1.
            QCOMPARE(shown.contains(noRelation), tab == 2);
        }
    }

    void aTextAndATitleCardTogetherAreTooMany()
    {
        EditorWorld w;
        Card *text = w.card({CardKind::vanilla, QStringLiteral("Clue")});
        Card *title = w.card({CardKind::title, QStringLiteral("Act one"), 300, 0});
        w.open();
        // Goes to the selection itself rather than through the select helper, so that the two
        // kinds can be added one after the other. The cast gives the pointer type that a selected
        // object holds.
        w.selection().select(SelectionObjectsCategory::select, SelectionObjectsKind::ideaCard,
                             std::optional<SelectedObject>(static_cast<ManagedObject *>(text)), true);
        w.selection().select(SelectionObjectsCategory::select, SelectionObjectsKind::ideaTitleCard,
                             std::optional<SelectedObject>(static_cast<ManagedObject *>(title)), true);
        w.showTab(1);
        QVERIFY(!w.editor->currentIdentifier);
        QVERIFY(w.placeholderTexts().join(u'|').contains(
            loc(LocalizedString::ABSTRACT_EDITOR_MULTIPLE_OBJECTS_SELECTED_TOO_MANY_SELECTED)));
        // With no form laid out the title control is null, although both cards have a title.
        QVERIFY(!w.editor->controls().title);

        // The title card alone has its form.
        w.select(SelectionObjectsKind::ideaTitleCard, {title}, 1);
        QCOMPARE(w.editor->currentIdentifier, std::optional<SelectionObjectsKind>(SelectionObjectsKind::ideaTitleCard));
        QVERIFY(w.editor->controls().title);
        QCOMPARE(w.editor->controls().title->text(), QStringLiteral("Act one"));
    }

    // A regression: adding a card of another kind while the card tab shows used to leave an empty column,
    // the too-many message being removed with the old covers.
    void addingACardOfAnotherKindShowsTooMany()
    {
        EditorWorld w;
        Card *text = w.card({CardKind::vanilla, QStringLiteral("Clue")});
        Card *title = w.card({CardKind::title, QStringLiteral("Act one"), 300, 0});
        w.open();
        // The card form is already showing when the second kind arrives, unlike in the test
        // before, where the tab is opened last. No tab change follows, so the editor has to react
        // to the selection alone.
        w.select(SelectionObjectsKind::ideaCard, {text}, 1);
        QVERIFY(w.editor->controls().text);
        w.selection().select(SelectionObjectsCategory::select, SelectionObjectsKind::ideaTitleCard,
                             std::optional<SelectedObject>(static_cast<ManagedObject *>(title)), true);
        w.settle();
        QVERIFY(!w.editor->currentIdentifier);
        QVERIFY(w.placeholderTexts().join(u'|').contains(
            loc(LocalizedString::ABSTRACT_EDITOR_MULTIPLE_OBJECTS_SELECTED_TOO_MANY_SELECTED)));
        // The relation tab losing its arrow explains why it is empty.
        CardRelation *arrow = w.relate(text, title);
        w.select(SelectionObjectsKind::ideaRelation, {arrow}, 2);
        QVERIFY(w.editor->controls().details);
        // An empty list deselects the arrow while the relation tab stays in front.
        w.selection().select(SelectionObjectsCategory::select, SelectionObjectsKind::ideaRelation, SelectedObjects{},
                             true);
        w.settle();
        QVERIFY(w.placeholderTexts().join(u'|').contains(loc(LocalizedString::CREATIVE_CORNER_EDITOR_NO_RELATION_SELECTED)));
    }

    void oneEditWritesEveryCardOfTheFormAsOneUndoStep()
    {
        EditorWorld w;
        Card *first = w.card({CardKind::vanilla, QStringLiteral("Clue")});
        Card *second = w.card({CardKind::vanilla, QStringLiteral("Lie"), 300, 0});
        w.open();
        w.select(SelectionObjectsKind::ideaCard, {first, second}, 1);
        QCOMPARE(w.editor->currentIdentifier, std::optional<SelectionObjectsKind>(SelectionObjectsKind::ideaCard));
        // Differing titles show the mixed state: no text.
        QCOMPARE(w.editor->controls().title->text(), QString());
        w.type(w.editor->controls().title, QStringLiteral("Alibi"));
        QCOMPARE(first->title(), QStringLiteral("Alibi"));
        QCOMPARE(second->title(), QStringLiteral("Alibi"));
        // Two cards were written but only one edit is counted, so the single undo below has to
        // give each card its own old title back.
        QCOMPARE(w.edits, 1);
        w.undo();
        QCOMPARE(first->title(), QStringLiteral("Clue"));
        QCOMPARE(second->title(), QStringLiteral("Lie"));
    }

    void aTabClickGoesThroughTheSelection()
    {
        EditorWorld w;
        Card *first = w.card({CardKind::vanilla, QStringLiteral("Clue")});
        Card *second = w.card({CardKind::vanilla, QStringLiteral("Lie"), 300, 0});
        CardRelation *arrow = w.relate(first, second);
        w.open();
        // The arrow is selected while tab 0 shows, so only the tab is left for the click to
        // change.
        w.select(SelectionObjectsKind::ideaRelation, {arrow}, 0);
        QCOMPARE(w.editor->currentTab, std::optional<int>(0));
        // The toolbar items stand in tab order, so item 2 is the relation tab.
        SimpleToolbarItem *relationTab = w.editor->simpleToolbar->items().at(2);
        QTest::mouseClick(relationTab, Qt::LeftButton, {}, relationTab->rect().center());
        w.settle();
        // The current tab is kept in the selection as a number under the state category. The click
        // has to leave exactly one entry there, 2, and the editor's own tab has to agree with it.
        const SelectedObjects &state =
            w.selection().objectsFor(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation);
        QCOMPARE(state.size(), std::size_t(1));
        QCOMPARE(std::get<qint64>(state.front()), qint64(2));
        QCOMPARE(w.editor->currentTab, std::optional<int>(2));
        QCOMPARE(w.editor->currentIdentifier, std::optional<SelectionObjectsKind>(SelectionObjectsKind::ideaRelation));
        QVERIFY(w.editor->controls().details);
    }

    void aTimelineKindReLaysTheFormAndAMoveOnlyRefreshesThePosition()
    {
        EditorWorld w;
        Card *timeline = w.card({CardKind::timeline, QStringLiteral("Years"), 0, 0, 800, 100});
        w.open();
        w.select(SelectionObjectsKind::ideaTimeline, {timeline}, 1);
        // A QPointer turns null if its widget is deleted. The same combo box takes all the key
        // presses below, so it has to survive each new layout.
        QPointer<QComboBox> kind = w.editor->controls().kind;
        QVERIFY(kind);
        // The label and year fields exist for every timeline kind; only their visibility changes,
        // so that is what gets checked.
        QVERIFY(!w.editor->controls().labels->isVisibleTo(w.host.get()));
        QVERIFY(!w.editor->controls().firstYear->isVisibleTo(w.host.get()));
        // Remembered to show that the labels row, once visible, pushes the width field further
        // down.
        const QRect geometryBefore = w.editor->controls().width->geometry();

        kind->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(kind, Qt::Key_Down); // labels
        w.settle();
        QCOMPARE(timeline->subKind(), qint64(1));
        QVERIFY(w.editor->controls().labels->isVisibleTo(w.host.get()));
        QVERIFY(!w.editor->controls().firstYear->isVisibleTo(w.host.get()));
        QVERIFY(w.editor->controls().width->geometry().y() > geometryBefore.y());

        // Each press moves one kind on, from 1 to 2 and then to 3. Every step is an edit of its
        // own, which makes three with the first press.
        QTest::keyClick(kind, Qt::Key_Down); // months
        w.settle();
        QTest::keyClick(kind, Qt::Key_Down); // years
        w.settle();
        QCOMPARE(timeline->subKind(), qint64(3));
        QVERIFY(!w.editor->controls().labels->isVisibleTo(w.host.get()));
        QVERIFY(w.editor->controls().firstYear->isVisibleTo(w.host.get()));
        QCOMPARE(w.edits, 3);

        // Undo hides the year row again.
        w.undo();
        // One undo takes back only the last press, from kind 3 to 2, and kind 2 has no year row.
        QCOMPARE(timeline->subKind(), qint64(2));
        QVERIFY(!w.editor->controls().firstYear->isVisibleTo(w.host.get()));

        // A move on the board refreshes the position without a new layout: the same field shows it.
        QPointer<QLineEdit> x = w.editor->controls().x;
        // The position is changed on the card itself, as a move on the board would do, and not
        // through the form's own field.
        w.world.mainController().structuralEdit(QStringLiteral("Change"), [timeline] { timeline->setX(140); });
        w.settle();
        // A rebuilt form would have left this pointer null or the controls pointing to another
        // field. Both checks together show that the text was refreshed in place.
        QVERIFY(x);
        QCOMPARE(x.data(), w.editor->controls().x.data());
        QCOMPARE(x->text(), QStringLiteral("140"));
    }
};

STORVANE_QTEST(IdeaEditorTabsTest)


#include "IdeaEditorTabsTest.moc"
