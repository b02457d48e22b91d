/*
 * Drives the collection and relation forms of the idea editor with real mouse and key events and
 * checks what reaches the objects behind them. Each test builds its own EditorWorld, opens the
 * editor, brings up a form and acts on its controls. The world's edit counter and change recorder
 * tell a real write from a click that changed nothing, and undo shows what one step covered.
 */
#include "IdeaEditorTestSupport.h"

#include "Kit/Lists/ColorPicker.h"
#include "Kit/LocalUndo/TextViewLocalUndo.h"

#include "support/QtTestRegistry.h"

#include <QCheckBox>

using namespace IdeaEditorTesting;

namespace {

// Clicks the colour dot of the index as a person does: on a point of the picker that lies on that dot.
void ideaCollectionFormsClickColour(ColorPicker *picker, int index)
{
    // A failed check in this helper returns only from the helper: the calling test is marked as
    // failed but runs on.
    QVERIFY(picker);
    for (int y = 0; y < picker->height(); ++y) {
        for (int x = 0; x < picker->width(); ++x) {
            // Rows are scanned from the top, so the first hit lies on the dot's upper edge. The
            // click goes two pixels right and down to land inside it.
            if (picker->dotAt(QPointF(x, y)) == index) {
                QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(x + 2, y + 2));
                return;
            }
        }
    }
    QFAIL("no such colour dot");
}

} // namespace

class IdeaEditorCollectionFormsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aColourIsWrittenOnlyWhereItDiffers()
    {
        EditorWorld w;
        // This collection already has colour 5 while the plot has 3, so a click on dot 5 has to
        // write the plot alone.
        IdeaCollection *second = newIdeaCollection(w.context(), &w.revision(), QStringLiteral("Subplot"), 5);
        w.open();
        w.chooseCollections({w.plot, second});
        w.showTab(0);
        QCOMPARE(w.editor->currentIdentifier,
                 std::optional<SelectionObjectsKind>(SelectionObjectsKind::kindIdeaCollection));
        w.recorder.changed.clear();
        ideaCollectionFormsClickColour(w.editor->controls().color, 5);
        w.settle();
        QCOMPARE(w.plot->backgroundColor(), qint64(5));
        QCOMPARE(second->backgroundColor(), qint64(5));
        QVERIFY(w.recorder.wrote(w.plot, QStringLiteral("backgroundColor")));
        QVERIFY(!w.recorder.wrote(second, QStringLiteral("backgroundColor")));
        QCOMPARE(w.edits, 1);
        // Both have it now: nothing more is written.
        ideaCollectionFormsClickColour(w.editor->controls().color, 5);
        w.settle();
        QCOMPARE(w.edits, 1);
        // The second collection was not part of the edit, so undo takes the plot back to 3 and
        // leaves the other at 5.
        w.undo();
        QCOMPARE(w.plot->backgroundColor(), qint64(3));
        QCOMPARE(second->backgroundColor(), qint64(5));
    }

    void theGridSwitchFollowsUndo()
    {
        EditorWorld w;
        w.open();
        w.showTab(0);
        QCheckBox *grid = w.editor->controls().grid;
        QVERIFY(grid && !grid->isChecked());
        // A check box toggles only when its indicator or label is hit, so the click goes near the
        // left edge; the centre of a wide box may be empty.
        QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(8, grid->height() / 2));
        w.settle();
        QVERIFY(w.plot->grid());
        QVERIFY(grid->isChecked());
        w.undo();
        QVERIFY(!w.plot->grid());
        QVERIFY(!grid->isChecked());
    }

    void renamingWritesTheNameAndDetailsWhenEditingEnds()
    {
        EditorWorld w;
        w.open();
        w.showTab(0);
        QCOMPARE(w.editor->controls().name->text(), QStringLiteral("Plot"));
        w.type(w.editor->controls().name, QStringLiteral("Main plot"));
        QCOMPARE(w.plot->name(), QStringLiteral("Main plot"));
        PlaceholderedTextView *details = w.editor->controls().details;
        // The keys are sent without the type helper, so the text can be seen to stay unwritten
        // until focus moves to the name field.
        details->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(details, QStringLiteral("Mara's story"));
        QVERIFY(w.plot->details().isEmpty());
        w.editor->controls().name->setFocus(Qt::OtherFocusReason);
        w.settle();
        QCOMPARE(w.plot->details(), QStringLiteral("Mara's story"));
        QCOMPARE(w.edits, 2);
    }

    void theRelationFormEditsDetailsAndColourOnly()
    {
        EditorWorld w;
        Card *first = w.card({CardKind::vanilla, QStringLiteral("Clue")});
        Card *second = w.card({CardKind::vanilla, QStringLiteral("Lie"), 300, 0});
        CardRelation *arrow = w.relate(first, second);
        w.open();
        w.select(SelectionObjectsKind::ideaRelation, {arrow}, 2);
        QVERIFY(w.editor->controls().details);
        // A control that the current form lacks is null; an arrow's form has no name field.
        QVERIFY(!w.editor->controls().name);
        ideaCollectionFormsClickColour(w.editor->controls().color, 2);
        w.settle();
        QCOMPARE(arrow->color(), qint64(2));
        QCOMPARE(arrow->name(), QStringLiteral("leads to"));
        QCOMPARE(arrow->sourceCard(), first);
        QCOMPARE(arrow->targetCard(), second);
    }
};

STORVANE_QTEST(IdeaEditorCollectionFormsTest)

#include "IdeaEditorCollectionFormsTest.moc"
