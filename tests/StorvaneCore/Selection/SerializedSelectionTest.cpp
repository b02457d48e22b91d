/*
 * Checks copies of a selection that can be kept and later restored, as undo does. A copy holds the
 * ends, the affinity and a uid of its own; restore() writes them back to the live selection and
 * reports whether there was anything to restore. The tests change the selection in between, so
 * that what comes back can be told from what was there.
 */
#include "SelectionFixture.h"

#include "Selection/SerializedSelection.h"

#include <gtest/gtest.h>

namespace {

class SerializedSelections : public SelectionFixture
{
public:
    SerializedSelections()
    {
        scene = named(QStringLiteral("scene"), nullptr, ItemType::scene);
        heading = named(QStringLiteral("heading"), scene, ItemType::intExt, QStringLiteral("INT. HALL - DAY"));
        a = named(QStringLiteral("a"), scene, ItemType::general, QStringLiteral("First words"));
        statement = named(QStringLiteral("statement"), scene, ItemType::statement);
        named(QStringLiteral("cue"), statement, ItemType::persona, QStringLiteral("BEN"));
        p = named(QStringLiteral("p"), statement, ItemType::parenthetical, QStringLiteral("(aside)"));
        b = named(QStringLiteral("b"), scene, ItemType::general, QStringLiteral("Last words"));
        layout();
    }

    BaseItem *scene, *heading, *a, *statement, *p, *b;
};

// Even an empty copy gets a uid. It refuses to restore, yet equals the selection, since neither
// has ends.
TEST_F(SerializedSelections, ACopyOfASelectionThatNeverExisted)
{
    const SerializedSelection copy(selection);
    EXPECT_FALSE(copy.exists);
    EXPECT_EQ(copy.item, nullptr);
    EXPECT_FALSE(copy.offset.has_value());
    EXPECT_EQ(copy.endItem, nullptr);
    ASSERT_TRUE(copy.uid.has_value());
    EXPECT_EQ(copy.uid->size(), 36);
    EXPECT_FALSE(copy.restore(selection, false));
    EXPECT_TRUE(copy.equals(selection));
}

TEST_F(SerializedSelections, TwoCopiesAreEqualToTheSelectionWithDifferentUids)
{
    selection.set(*a, 2, *b, 4);
    const SerializedSelection first(selection);
    const SerializedSelection second(selection);
    EXPECT_TRUE(first.equals(selection));
    EXPECT_TRUE(second.equals(selection));
    // The uid tells two copies apart and plays no part in equals().
    EXPECT_NE(first.uid, second.uid);
    EXPECT_FALSE(first.collapsed());
    EXPECT_EQ(first.selection, &selection);
    EXPECT_TRUE(first.description().startsWith(QStringLiteral("SS: ")));
    EXPECT_TRUE(first.description().endsWith(QStringLiteral(" true ") + *first.uid));
    selection.set(*a, 3, *b, 4);
    EXPECT_FALSE(first.equals(selection));
}

TEST_F(SerializedSelections, RestoringPutsTheRangeBackInsideUndo)
{
    selection.set(*a, 2, *b, 4);
    const SerializedSelection copy(selection);
    selection.set(*b, 1, *b, 1);
    // Lets the notices of the two set() calls above arrive before the log is cleared, so that the
    // first entry afterwards belongs to the restore.
    document.queue().advance(1);
    log.clear();
    EXPECT_TRUE(copy.restore(selection, true));
    EXPECT_EQ(ends(), QStringLiteral("a:2-b:4"));
    document.queue().advance(1);
    EXPECT_EQ(log.first(), QStringLiteral("first changed a:2 old b:1 undo"));
}

TEST_F(SerializedSelections, ACaretAtTheStartOfAnItemLandsAfterItsPrefix)
{
    // The text is "(aside)", so the caret lands at 1, behind the opening bracket. Such a copy is
    // made without a live selection and has no uid.
    const SerializedSelection copy = SerializedSelection::caretAtStartOf(*p);
    EXPECT_TRUE(copy.collapsed());
    EXPECT_FALSE(copy.uid.has_value());
    // Set beforehand so that the reset by restore() can be seen.
    selection.activeBorder = ActiveBorder::end;
    EXPECT_TRUE(copy.restore(selection, false));
    EXPECT_EQ(ends(), QStringLiteral("p:1-p:1"));
    EXPECT_EQ(selection.activeBorder, ActiveBorder::notSet);
}

// Affinity and active border differ between the copy and the live selection, which shows what a
// restore still writes when its item is gone. The ends stay at b:2, the border is reset, and the
// result is true all the same.
TEST_F(SerializedSelections, ACopyWhoseItemWasDeletedLeavesTheEnds)
{
    selection.set(*a, 3, *a, 3);
    selection.leftAffinity = false;
    const SerializedSelection copy(selection);
    selection.set(*b, 2, *b, 2);
    selection.leftAffinity = true;
    selection.activeBorder = ActiveBorder::begin;
    a->deleteFromContext();
    EXPECT_TRUE(copy.restore(selection, true));
    EXPECT_EQ(ends(), QStringLiteral("b:2-b:2"));
    // The collapsed copy has written its affinity before the setter refused.
    EXPECT_FALSE(selection.leftAffinity);
    EXPECT_EQ(selection.activeBorder, ActiveBorder::notSet);
}

TEST_F(SerializedSelections, AnUndoRecordNamesTheRevision)
{
    selection.set(*a, 1, *a, 1);
    const SelectionPlusRevision record{SerializedSelection(selection), &editor, document.revision()};
    EXPECT_TRUE(record.description().startsWith(QStringLiteral("SelectionPlusRevision: revision 1 SS: ")));
}

} // namespace
