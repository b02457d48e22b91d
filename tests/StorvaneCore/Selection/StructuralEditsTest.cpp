/*
 * Drives the functions that type at a caret, delete a range and merge the two ends of a range, and
 * compares the outcome with short strings. A test builds a document from tree notation, finds
 * items by their text, sets the selection and calls StructuralEdits; tree() and caret() then turn
 * the state back into text. The document, the selection and the layout come from the base fixture
 * and are shared by these helpers, so a test has to build before it finds and find before it
 * selects. validate() checks the item tree and the object context after an edit, while object
 * snapshots show that a call changed nothing or that undo restored everything.
 */
#include "SelectionFixture.h"

#include "Selection/StructuralEdits.h"

#include "Foundation/UndoManager.h"
#include "Model/Charakter.h"
#include "Model/ItemFactory.h"
#include "Model/Note.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "StorvaneCore/support/TreeNotation.h"
#include "Text/AttributedString.h"
#include "support/ObjectSnapshot.h"
#include "support/ResultMessages.h"

#include <gtest/gtest.h>

namespace {

// Key of the custom attribute that typing in revision mode sets. It has to match the key the edit
// writes: with another one the value checks fail, while the checks that the neighbours lack the
// mark would pass without meaning anything.
const QString revisionMark = QStringLiteral("Revision");

// A laid-out document built from tree notation; items are found by their text.
class StructuralEditsTest : public SelectionFixture
{
public:
    // This method itself clears nothing, so a test that builds twice has to destroy the old
    // children first, or find() may return an item of the earlier build.
    void build(const QString &notation)
    {
        TreeNotation::build(document, document.root(), notation);
        layout();
    }
    QString tree() const { return TreeNotation::describeChildren(*document.root()); }
    // Returns the first match of findFirst, so a text has to be unique in the tree where it
    // matters which item comes back. An empty text matches every item and leaves the choice to the
    // type. A miss is recorded as a non-fatal failure and null is returned; a caller that must
    // stop there needs its own ASSERT.
    BaseItem *find(const QString &text, std::optional<ItemType> type = std::nullopt)
    {
        BaseItem *found = document.root()->findFirst([&](BaseItem &item) {
            return (!type || item.type() == *type) && (text.isEmpty() || item.textString() == text);
        });
        EXPECT_NE(found, nullptr) << qPrintable(text);
        return found;
    }
    // Gives the item a text other than the one-word text of the notation.
    BaseItem *retext(const QString &notationText, const QString &text)
    {
        BaseItem *item = find(notationText);
        // The item object stays the same, so the returned pointer is the way to reach it from here
        // on; find() no longer knows it by its notation text.
        item->replace(text, std::nullopt, std::nullopt, std::nullopt);
        return item;
    }
    void validate(const char *step = "")
    {
        // An empty message stands for a passed check. Both checks run even if the first fails, and
        // the step names the stage in tests that validate more than once.
        EXPECT_EQ(failureMessage(document.root()->validate()), QString()) << step;
        EXPECT_EQ(failureMessage(document.context().validate()), QString()) << step;
    }
    // Writes the selection as "text:offset-text:offset", for example "alma:2-alma:2" for a caret,
    // or "-" when there is none. An end whose item has no text is shown by the raw value of its
    // type.
    QString caret() const
    {
        if (!selection.exists())
            return QStringLiteral("-");
        const BaseItem *item = selection.startItem();
        return QStringLiteral("%1:%2-%3:%4")
            .arg(item->textString().value_or(rawValue(item->type())))
            .arg(selection.startOffset())
            .arg(selection.endItem()->textString().value_or(rawValue(selection.endItem()->type())))
            .arg(selection.endOffset());
    }
    // The type number decides what the note means to its item: the page break test passes 4 and
    // then finds hasPageBreak() true, while the merge and undo tests use 0.
    Note *note(BaseItem &item, qint64 type, const QString &content)
    {
        auto *made = document.context().insert<Note>();
        made->setType(type);
        made->setContent(content);
        made->setItem(&item);
        return made;
    }
};

// --- Typing at the caret

struct TypingCase
{
    // Also becomes the suffix of the test's name, so GoogleTest needs it to be unique and free of
    // blanks and punctuation.
    const char *name;
    const char *tree;
    const char *item;     // notation text of the item typed into
    QString text;         // its text before
    qsizetype offset;     // caret offset before
    QString typed;
    QString after;        // its text after
    const char *caret;    // "text:offset" of the caret after, by the text of its item
    // The affinity expected after typing. The test starts from the opposite value, so a row cannot
    // pass just because the edit left the flag alone.
    bool leftAffinity;
};

// GoogleTest finds this by argument-dependent lookup, which is why it stands in the namespace of
// the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const TypingCase &c, std::ostream *stream)
{
    *stream << c.name;
}

class Typing : public StructuralEditsTest, public ::testing::WithParamInterface<TypingCase>
{
};

TEST_P(Typing, insertsAtTheCaretAndMovesItPastTheNewCharacters)
{
    const TypingCase &c = GetParam();
    build(QString::fromLatin1(c.tree));
    BaseItem *item = retext(QString::fromLatin1(c.item), c.text);
    selection.set(*item, c.offset, *item, c.offset);
    // If the selection did not keep the offset, the expected text and caret would no longer follow
    // from the row, so the test stops here.
    ASSERT_EQ(selection.startOffset(), c.offset);
    selection.leftAffinity = !c.leftAffinity;
    // No revision is passed, so this is plain typing.
    StructuralEdits::insert(*item, c.typed, preferredTraits(*item), selection, std::nullopt);
    EXPECT_EQ(item->textString(), c.after);
    // The caret column holds an emoji and a combining mark in some rows, so it is read as UTF-8;
    // Latin-1 is enough for the tree and item columns.
    const QString expected = QString::fromUtf8(c.caret);
    EXPECT_EQ(caret(), expected + QLatin1Char('-') + expected);
    EXPECT_EQ(selection.leftAffinity, c.leftAffinity);
    EXPECT_EQ(selection.activeBorder, ActiveBorder::notSet);
    validate();
}

// Offsets count visible characters, not UTF-16 units. "XY" typed at 5 in "Hello world" moves the
// caret to 7; the emoji takes two units but moves it from 1 to 2; the combining accent joins the
// "e" before it, so the caret stays at 1. The expected affinity is true in the rows where text
// follows the caret and false where the caret ends the text.
INSTANTIATE_TEST_SUITE_P(
    Table, Typing,
    ::testing::Values(
        TypingCase{"threeIntoAnEmptyGeneral", "S(H:ONE G:x)", "x", QString(), 0, QStringLiteral("abc"),
                   QStringLiteral("abc"), "abc:3", false},
        TypingCase{"intoTheMiddle", "S(H:ONE G:x)", "x", QStringLiteral("Hello world"), 5, QStringLiteral("XY"),
                   QStringLiteral("HelloXY world"), "HelloXY world:7", true},
        TypingCase{"intoAnEmptyParenthetical", "S(H:ONE St(P:ANN Par:x D:y))", "x", QStringLiteral("()"), 1,
                   QStringLiteral("ab"), QStringLiteral("(ab)"), "(ab):3", true},
        TypingCase{"anEmojiIsOneStep", "S(H:ONE G:x)", "x", QStringLiteral("ab"), 1,
                   QStringLiteral("\U0001F44D"), QStringLiteral("a\U0001F44Db"), "a\U0001F44Db:2", true},
        TypingCase{"aCombiningMarkJoinsTheCharacterBefore", "S(H:ONE G:x)", "x", QStringLiteral("e"), 1,
                   QStringLiteral("\u0301"), QStringLiteral("e\u0301"), "e\u0301:1", false},
        TypingCase{"atTheEndOfALongerText", "S(H:ONE G:x G:y)", "x", QStringLiteral("abc"), 3,
                   QStringLiteral("d"), QStringLiteral("abcd"), "abcd:4", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StructuralEditsTest, typingInRevisionModeMarksTheNewCharacters)
{
    build(QStringLiteral("S(H:ONE G:x)"));
    BaseItem *item = retext(QStringLiteral("x"), QStringLiteral("abcd"));
    selection.set(*item, 2, *item, 2);
    StructuralEdits::insert(*item, QStringLiteral("XY"), preferredTraits(*item), selection, QStringLiteral("r1"));
    const AttributedString text = *item->attributedString();
    EXPECT_EQ(text.string(), QStringLiteral("abXYcd"));
    // In "abXYcd" the typed characters are at 2 and 3. Indices 1 and 4 are the old neighbours on
    // either side and show that the mark spreads neither way.
    EXPECT_FALSE(text.attributesAt(1).custom.contains(revisionMark));
    EXPECT_EQ(text.attributesAt(2).custom.value(revisionMark), QStringLiteral("r1"));
    EXPECT_EQ(text.attributesAt(3).custom.value(revisionMark), QStringLiteral("r1"));
    EXPECT_FALSE(text.attributesAt(4).custom.contains(revisionMark));
}

TEST_F(StructuralEditsTest, typingIntoAnItemWithoutTextDoesNothing)
{
    build(QStringLiteral("S(H:ONE G:x)"));
    BaseItem *general = find(QStringLiteral("x"));
    selection.set(*general, 1, *general, 1);
    const QStringList before = objectSnapshot(document.context());
    // The empty text matches anything, so the type alone picks the scene. The caret stays in the
    // general, which lets the last check show that a call for another item does not move it.
    BaseItem *scene = find(QString(), ItemType::scene);
    StructuralEdits::insert(*scene, QStringLiteral("abc"), Traits::makeDefault(), selection, std::nullopt);
    EXPECT_EQ(objectSnapshot(document.context()), before);
    EXPECT_EQ(caret(), QStringLiteral("x:1-x:1"));
}

// --- Range deletion

struct DeletionCase
{
    const char *name;
    const char *tree;
    // Both ends are looked up by their text before the deletion, so each text may occur just once
    // in the tree.
    const char *from;
    qsizetype fromOffset;
    const char *to;
    qsizetype toOffset;
    const char *after; // the tree after, in notation
    const char *caret; // by the texts of the items
};

void PrintTo(const DeletionCase &c, std::ostream *stream)
{
    *stream << c.name;
}

class RangeDeletion : public StructuralEditsTest, public ::testing::WithParamInterface<DeletionCase>
{
};

TEST_P(RangeDeletion, deletesRepairsAndMergesTheEnds)
{
    const DeletionCase &c = GetParam();
    build(QString::fromLatin1(c.tree));
    BaseItem *from = find(QString::fromLatin1(c.from));
    BaseItem *to = find(QString::fromLatin1(c.to));
    // find() only records a miss, so this keeps the dereferences below from using null.
    ASSERT_TRUE(from && to);
    selection.set(*from, c.fromOffset, *to, c.toOffset);
    StructuralEdits::deleteRange(*document.root(), selection, false);
    EXPECT_EQ(tree(), QString::fromLatin1(c.after));
    EXPECT_EQ(caret(), QString::fromLatin1(c.caret));
    validate();
}

// The survivor is the start item: it keeps its text up to fromOffset and takes the end item's text
// from toOffset on, with the caret at the seam. From "alpha" at 3 to "gamma" at 2 gives "alp" +
// "mma", caret 3. Containers that lose their content go too: the second speech disappears with its
// name, a dual dialogue left with one speech becomes a plain one, and the second scene goes along
// with its heading.
INSTANTIATE_TEST_SUITE_P(
    Table, RangeDeletion,
    ::testing::Values(
        DeletionCase{"middleOfOneGeneralToMiddleOfTheNext", "S(H:ONE G:alpha G:gamma G:z)", "alpha", 3, "gamma", 2,
                     "S(H:ONE G:alpmma G:z)", "alpmma:3-alpmma:3"},
        DeletionCase{"aWholeGeneral", "S(H:ONE G:alpha G:gamma)", "alpha", 0, "gamma", 0, "S(H:ONE G:gamma)",
                     "gamma:0-gamma:0"},
        DeletionCase{"acrossGeneralsInTheMiddle", "S(H:ONE G:alpha G:beta G:gamma)", "alpha", 2, "gamma", 3,
                     "S(H:ONE G:alma)", "alma:2-alma:2"},
        DeletionCase{"dialogueIntoTheNextSpeech", "S(H:ONE St(P:ANN D:hello) St(P:BOB D:world))", "hello", 2,
                     "world", 3, "S(H:ONE St(P:ANN D:held))", "held:2-held:2"},
        DeletionCase{"acrossTheColumnsOfADualDialogue", "S(H:ONE Dual(St(P:ANN D:hello) St(P:BOB D:world)) G:z)",
                     "hello", 2, "world", 3, "S(H:ONE St(P:ANN D:held) G:z)", "held:2-held:2"},
        DeletionCase{"dialogueToTheNextDialogue", "S(H:ONE St(P:ANN D:hello D:world))", "hello", 4, "world", 1,
                     "S(H:ONE St(P:ANN D:hellorld))", "hellorld:4-hellorld:4"},
        DeletionCase{"generalIntoTheNextScene", "S(H:ONE G:alpha) S(H:TWO G:gamma)", "alpha", 2, "gamma", 2,
                     "S(H:ONE G:almma)", "almma:2-almma:2"},
        DeletionCase{"withinOneItem", "S(H:ONE G:alphabet G:z)", "alphabet", 1, "alphabet", 5, "S(H:ONE G:abet G:z)",
                     "abet:1-abet:1"},
        DeletionCase{"aCollapsedSelectionDeletesNothing", "S(H:ONE G:alpha G:z)", "alpha", 2, "alpha", 2,
                     "S(H:ONE G:alpha G:z)", "alpha:2-alpha:2"}),
    [](const auto &info) { return std::string(info.param.name); });

// A join takes the end's paragraph out of the tree while the range still names it: walking the range
// (as its redraw does when it collapses) stops at the start instead of running to the end of the script.
TEST_F(StructuralEditsTest, aRangeWhoseEndLeftTheTreeWalksOnlyItsStart)
{
    // The paragraph and the scene behind gamma are there so that a walk running past the end would
    // show up as extra texts.
    build(QStringLiteral("S(H:ONE G:alpha G:gamma G:delta) S(H:TWO G:omega)"));
    BaseItem *alpha = find(QStringLiteral("alpha"));
    BaseItem *gamma = find(QStringLiteral("gamma"));
    ASSERT_TRUE(alpha && gamma);
    selection.set(*alpha, 5, *gamma, 0);
    const auto walked = [this] {
        QStringList texts;
        selection.walk(WalkOptions{}, [&texts](BaseItem &item) {
            if (const std::optional<QString> text = item.textString())
                texts.append(*text);
        });
        return texts;
    };
    // The walk before the unlinking is the baseline: it proves that gamma is reached as long as it
    // is in the tree.
    EXPECT_EQ(walked(), (QStringList{QStringLiteral("alpha"), QStringLiteral("gamma")}));
    // Unlinks the item directly, without telling the selection, so the range keeps naming an end
    // that has no place in the tree.
    gamma->unlink();
    EXPECT_EQ(walked(), (QStringList{QStringLiteral("alpha")}));
}

TEST_F(StructuralEditsTest, mergedGeneralsKeepTheNotesAndBookLinksOfBoth)
{
    build(QStringLiteral("S(H:ONE G:alpha G:gamma)"));
    BaseItem *first = find(QStringLiteral("alpha"));
    BaseItem *second = find(QStringLiteral("gamma"));
    note(*first, 0, QStringLiteral("first note"));
    note(*second, 0, QStringLiteral("second note"));
    auto *anna = document.context().insert<Charakter>();
    auto *bob = document.context().insert<Charakter>();
    first->addToBookCharacters(anna);
    second->addToBookCharacters(bob);
    selection.set(*first, 2, *second, 2);
    StructuralEdits::deleteRange(*document.root(), selection, false);
    EXPECT_EQ(first->textString(), QStringLiteral("almma"));
    // The item merged away is detached but its object can still be asked, so the pointer taken
    // before the deletion remains usable here.
    EXPECT_FALSE(second->attached());
    QStringList notes;
    for (Note *n : first->allNotes())
        notes.append(n->content());
    // Sorted because the order in which the notes of both items are listed is not part of what is
    // checked.
    notes.sort();
    EXPECT_EQ(notes, (QStringList{QStringLiteral("first note"), QStringLiteral("second note")}));
    EXPECT_EQ(first->bookCharacters().size(), 2u);
    validate();
}

// The visible text is "al" + "bet" in both modes; the difference is whether the item remembers
// that something was deleted.
TEST_F(StructuralEditsTest, revisionModeLeavesDeletionMarksAndPlainModeNone)
{
    for (const bool revisionMode : {true, false}) {
        SCOPED_TRACE(revisionMode);
        // Empties the document between the two passes; otherwise find() could pick the item left
        // from the first one.
        document.root()->forEachChild([](BaseItem &child) { child.destroy(); });
        build(QStringLiteral("S(H:ONE G:alphabet G:z)"));
        BaseItem *item = find(QStringLiteral("alphabet"));
        selection.set(*item, 2, *item, 5);
        StructuralEdits::deleteRange(*document.root(), selection, revisionMode);
        EXPECT_EQ(item->textString(), QStringLiteral("albet"));
        EXPECT_EQ(item->hasDeletions(), revisionMode);
        validate();
    }
}

TEST_F(StructuralEditsTest, thePageBreakOfTheCaretItemGoes)
{
    build(QStringLiteral("S(H:ONE G:alpha G:gamma)"));
    BaseItem *first = find(QStringLiteral("alpha"));
    note(*first, 4, QString());
    // Makes sure that the page break exists, since the check after the deletion would otherwise
    // pass on an item that never had one.
    ASSERT_TRUE(first->hasPageBreak());
    selection.set(*first, 1, *first, 3);
    StructuralEdits::deleteRange(*document.root(), selection, false);
    EXPECT_FALSE(first->hasPageBreak());
    validate();
}

TEST_F(StructuralEditsTest, aSceneEmptiedFromItsHeadingKeepsTheHeadingForTheCaret)
{
    build(QStringLiteral("S(H:ONE G:alpha) S(H:TWO G:omega)"));
    // The notation's H:TWO stands for a heading whose text is "INT. TWO", so it is found by the
    // full text.
    BaseItem *heading = find(QStringLiteral("INT. TWO"));
    BaseItem *last = find(QStringLiteral("omega"));
    // Offset 5 lies just behind "INT. ", and 5 is also the end of "omega". The deletion takes
    // "TWO" and all of the scene's body, leaving "INT. ", which the notation writes as a bare H.
    selection.set(*heading, 5, *last, 5);
    StructuralEdits::deleteRange(*document.root(), selection, false);
    EXPECT_TRUE(heading->attached());
    EXPECT_FALSE(last->attached());
    EXPECT_EQ(tree(), QStringLiteral("S(H:ONE G:alpha) S(H)"));
    EXPECT_EQ(caret(), QStringLiteral("INT. :5-INT. :5"));
    validate();
}

// --- Merging the ends directly

TEST_F(StructuralEditsTest, mergeEndsOfTheSameItemDoesNothing)
{
    build(QStringLiteral("S(H:ONE G:alpha G:gamma)"));
    BaseItem *first = find(QStringLiteral("alpha"));
    // The range is not empty, which shows that merging deletes no text by itself: it has work to
    // do only between two different items.
    selection.set(*first, 1, *first, 3);
    const QStringList before = objectSnapshot(document.context());
    StructuralEdits::mergeEnds(selection);
    EXPECT_EQ(objectSnapshot(document.context()), before);
}

TEST_F(StructuralEditsTest, mergeEndsLeavesKindsThatDoNotMerge)
{
    build(QStringLiteral("S(H:ONE G:alpha St(P:ANN D:hi))"));
    // A general and a dialogue are different kinds, so the tree stays as it is although the
    // selection spans both.
    selection.set(*find(QStringLiteral("alpha")), 2, *find(QStringLiteral("hi")), 0);
    StructuralEdits::mergeEnds(selection);
    EXPECT_EQ(tree(), QStringLiteral("S(H:ONE G:alpha St(P:ANN D:hi))"));
}

TEST_F(StructuralEditsTest, titleTakesTheNextTitle)
{
    build(QStringLiteral("TP(T:first T:second) S(H:ONE G:a)"));
    // The caret positions are the end of one title and the start of the other, so nothing is lost
    // and the texts join to "firstsecond".
    selection.set(*find(QStringLiteral("first")), 5, *find(QStringLiteral("second")), 0);
    StructuralEdits::mergeEnds(selection);
    EXPECT_EQ(tree(), QStringLiteral("TP(T:firstsecond) S(H:ONE G:a)"));
    validate();
}

// --- Select all, delete, undo

TEST_F(StructuralEditsTest, selectAllAndDeleteIsUndoneExactly)
{
    UndoManager *undo = document.context().undoManager();
    ASSERT_NE(undo, nullptr);
    build(QStringLiteral("TP(T:title) S(H:ONE G:alpha St(P:ANN Par:x D:hello) G:beta) "
                         "S(H:TWO Dual(St(P:BOB D:yes) St(P:CAT D:no)) G:end)"));
    note(*find(QStringLiteral("alpha")), 0, QStringLiteral("note"));
    validate("built");
    // With grouping by event switched off, the explicit begin and end below decide what one undo
    // takes back.
    undo->setGroupsByEvent(false);
    // Drops what building the document recorded, so canUndo() and undo() concern the deletion
    // alone. The snapshots come after this point and describe the state undo has to reach.
    undo->removeAllActions();
    const QStringList before = objectSnapshot(document.context());
    const QString treeBefore = tree();

    selection.selectAll();
    ASSERT_TRUE(selection.exists());
    undo->beginUndoGrouping();
    StructuralEdits::deleteRange(*document.root(), selection, false);
    undo->endUndoGrouping();
    validate("deleted");
    const QString treeAfter = tree();
    // Without a real change the comparisons after undo would hold trivially.
    EXPECT_NE(treeAfter, treeBefore);
    // Has to be taken before the undo, as it is what the redo is measured against.
    const QStringList after = objectSnapshot(document.context());

    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    EXPECT_EQ(tree(), treeBefore);
    EXPECT_EQ(objectSnapshot(document.context()).join(QLatin1Char('\n')), before.join(QLatin1Char('\n')));
    validate("undone");
    ASSERT_TRUE(undo->canRedo());
    undo->redo();
    EXPECT_EQ(tree(), treeAfter);
    EXPECT_EQ(objectSnapshot(document.context()).join(QLatin1Char('\n')), after.join(QLatin1Char('\n')));
    validate("redone");
}

} // namespace
