/*
 * Checks how format problems are found from the caret on and how each kind is repaired. Scripts
 * are written as outlines, and describeProblem flattens a found problem to text, key and range, so
 * that expectations are plain strings. A search starts from the selection, so a test sets the
 * caret before it asks, while a repair is told its item and key. The tables cover which problem
 * wins within one item and which text a repair leaves; the single tests cover the walk, revision
 * marks, older revisions and undo.
 */
#include "FindTestSupport.h"

#include "Editor/EditorController.h"
#include "Editor/EditorFormatProblems.h"
#include "Model/BaseItem.h"
#include "Model/Deletion.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Selection/Selection.h"

#include "Text/AttributedString.h"

#include <gtest/gtest.h>

using namespace FindTestSupport;
using namespace Qt::StringLiterals;

namespace {

// Any key outside the six listed becomes "other", so an unexpected problem shows as a mismatch in
// the compared strings.
QString keyName(LocalizedString key)
{
    switch (key) {
    case LocalizedString::FORMAT_PROBLEM_EMPTY_ITEM:
        return u"empty"_s;
    case LocalizedString::FORMAT_PROBLEM_SPACE_AT_BORDER:
        return u"border"_s;
    case LocalizedString::FORMAT_PROBLEM_DOUBLE_SPACE:
        return u"double"_s;
    case LocalizedString::FORMAT_PROBLEM_DOT_NOT_FOLLOWED_BY_SPACE:
        return u"dot"_s;
    case LocalizedString::FORMAT_PROBLEM_CHARACTER_WITHOUT_DIALOGUE:
        return u"cue"_s;
    case LocalizedString::FORMAT_PROBLEM_DIALOGUE_WITHOUT_CHARACTER:
        return u"dialogue"_s;
    default:
        return u"other"_s;
    }
}

// "text: key offset+length", or "none".
QString describeProblem(const std::optional<ItemFormatProblem> &found)
{
    if (!found)
        return u"none"_s;
    return u"%1: %2 %3+%4"_s.arg(found->item->textString().value_or(u"<no text>"_s), keyName(found->problem.key))
        .arg(found->problem.start)
        .arg(found->problem.length);
}

// Holds one item for each of the six problem kinds, with faultless ones around them: the first
// speech is complete, "Orphan line." is a dialogue without a cue, "BEN" is a cue without a
// dialogue, and "Last." ends the script without a problem.
const QString problemScript = uR"x(
S
  H "KITCHEN"
  G "fine."
  St
    P "ANNA"
    Par "(softly)"
    D "Hello there."
  D "Orphan line."
  G "   "
  G " lead and trail "
  G "double  space"
  G "One.Two"
S
  H "HALL"
  St
    P "BEN"
  G "Last."
)x"_s;

class FormatProblemTest : public FindFixture
{
protected:
    // Every problem the window would visit from the caret at the item on.
    QStringList walkFrom(BaseItem &start)
    {
        caretAt(start, 0);
        QStringList found;
        std::optional<ItemFormatProblem> problem = controller->formatProblems().findFormatProblem();
        while (problem) {
            found << describeProblem(problem);
            // nextFormatProblem goes on from the caret's item, so the caret has to stand on the
            // problem just found for the walk to advance.
            caretAt(*problem->item, problem->problem.start);
            problem = controller->formatProblems().nextFormatProblem();
        }
        return found;
    }
};

TEST_F(FormatProblemTest, TheWalkVisitsEveryProblemInDocumentOrder)
{
    openOutline(problemScript);
    // An item appears once even when it has two faults: " lead and trail " is reported for its
    // first blank only. The pair in "double  space" starts behind six letters, hence 6+2, while
    // the empty and structural problems carry the range 0+0.
    EXPECT_EQ(walkFrom(itemWithText(u"KITCHEN"_s)),
              QStringList({u"Orphan line.: dialogue 0+0"_s, u"   : empty 0+0"_s, u" lead and trail : border 0+1"_s,
                           u"double  space: double 6+2"_s, u"One.Two: dot 5+1"_s, u"BEN: cue 0+0"_s}));
}

TEST_F(FormatProblemTest, FindCountsTheCaretsOwnItemAndNextDoesNot)
{
    openOutline(problemScript);
    // The blank paragraph is itself a problem, and the caret is set once for both searches: find
    // reports this paragraph, next passes on to the one behind it.
    caretAt(itemWithText(u"   "_s), 0);
    EXPECT_EQ(describeProblem(controller->formatProblems().findFormatProblem()), u"   : empty 0+0"_s);
    EXPECT_EQ(describeProblem(controller->formatProblems().nextFormatProblem()), u" lead and trail : border 0+1"_s);
}

// Children come before their parent, and after a container's last child the walk climbs to the parent
// and on to the next sibling's first leaf.
TEST_F(FormatProblemTest, TheWalkIsPostOrderAndEndsAfterTheRoot)
{
    openOutline(problemScript);
    // This dialogue is the last child of its speech, so the search has to leave the container to
    // reach the orphan dialogue behind it.
    caretAt(itemWithText(u"Hello there."_s), 0);
    EXPECT_EQ(describeProblem(controller->formatProblems().nextFormatProblem()), u"Orphan line.: dialogue 0+0"_s);
    caretAt(itemWithText(u"BEN"_s), 0);
    EXPECT_EQ(describeProblem(controller->formatProblems().findFormatProblem()), u"BEN: cue 0+0"_s);
    // Behind BEN come only its container, "Last.", the scene and the root, none of them with a
    // problem. A walk that began again at the top would report "Orphan line." here.
    EXPECT_EQ(describeProblem(controller->formatProblems().nextFormatProblem()), u"none"_s);
    caretAt(itemWithText(u"Last."_s), 0);
    EXPECT_EQ(describeProblem(controller->formatProblems().findFormatProblem()), u"none"_s);
}

// One row of the table. The item field is the exact text by which the caret's paragraph is looked
// up, and since the first match in pre-order wins, no earlier item of the outline may have the
// same text. The expected field is in the form of describeProblem.
struct PrecedenceCase
{
    const char *name;
    QString outline;
    QString item;
    QString expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name for a
// failed case instead of the bytes of the struct.
void PrintTo(const PrecedenceCase &c, std::ostream *os)
{
    *os << c.name;
}

// The rows fix an order among the problems of one item: empty, border, double blank, full stop,
// and text problems before structural ones. In " a  b" the border at 0 wins over the pair at 2; in
// "a  b.c" the pair at 1 wins over the stop at 3. A parenthetical with no cue in front is a
// dialogue problem, and one with a cue but no dialogue behind it is a cue problem.
const PrecedenceCase precedenceCases[] = {
    {"only blanks is empty, not a border", u"S\n  G \"  \"\n"_s, u"  "_s, u"  : empty 0+0"_s},
    {"a border before a double blank", u"S\n  G \" a  b\"\n"_s, u" a  b"_s, u" a  b: border 0+1"_s},
    {"a trailing blank", u"S\n  G \"a b \"\n"_s, u"a b "_s, u"a b : border 3+1"_s},
    {"a double blank before a full stop", u"S\n  G \"a  b.c\"\n"_s, u"a  b.c"_s, u"a  b.c: double 1+2"_s},
    {"a text problem before a structural one", u"S\n  H \"X\"\n  D \"a  b\"\n"_s, u"a  b"_s,
     u"a  b: double 1+2"_s},
    {"a dialogue after a heading", u"S\n  H \"X\"\n  D \"Hi.\"\n"_s, u"Hi."_s, u"Hi.: dialogue 0+0"_s},
    {"a parenthetical between cue and dialogue is fine",
     u"S\n  St\n    P \"ANN\"\n    Par \"(low)\"\n    D \"Hi.\"\n"_s, u"(low)"_s, u"none"_s},
    {"a parenthetical without dialogue",
     u"S\n  St\n    P \"ANN\"\n    Par \"(low)\"\n"_s, u"(low)"_s, u"(low): cue 0+0"_s},
    {"a cue followed by a parenthetical is fine",
     u"S\n  St\n    P \"ANN\"\n    Par \"(low)\"\n    D \"Hi.\"\n"_s, u"ANN"_s, u"none"_s},
    {"a parenthetical after a dialogue is placed", u"S\n  St\n    D \"Hi.\"\n    Par \"(low)\"\n"_s, u"(low)"_s,
     u"none"_s},
    {"a parenthetical after a heading", u"S\n  H \"X\"\n  Par \"(low)\"\n  D \"Hi.\"\n"_s, u"(low)"_s,
     u"(low): dialogue 0+0"_s},
};

class PrecedenceTable : public FindFixture, public testing::WithParamInterface<PrecedenceCase>
{
};

TEST_P(PrecedenceTable, ReportsTheFirstProblemOfTheItem)
{
    const PrecedenceCase &c = GetParam();
    openOutline(c.outline);
    // The search counts the caret's item first, so a problem there hides those behind it. A row
    // that expects "none" also needs the rest of the outline to be free of problems; a dialogue in
    // front of the caret's parenthetical is not reached.
    caretAt(itemWithText(c.item), 0);
    EXPECT_EQ(describeProblem(controller->formatProblems().findFormatProblem()), c.expected);
}

// Cases are named by their index because the names in the table contain blanks, which GoogleTest
// does not accept in test names.
INSTANTIATE_TEST_SUITE_P(Cases, PrecedenceTable, testing::ValuesIn(precedenceCases),
                         [](const testing::TestParamInfo<PrecedenceCase> &info) { return std::to_string(info.index); });

// The key says which repair to run and need not be the problem a search would report for the text:
// the last row passes a structural key for a text with three kinds of text problems.
struct RepairCase
{
    const char *name;
    QString text;
    LocalizedString key;
    QString repaired;
};

void PrintTo(const RepairCase &c, std::ostream *os)
{
    *os << c.name;
}

// A repair treats all places of its own kind and leaves the other kinds alone. The border repair
// takes three blanks from "  ab " but keeps the inner pair of " a  b"; the double blank repair
// shortens a run of four to one; the full stop repair adds a blank behind both stops of
// "One.Two.Three".
const RepairCase repairCases[] = {
    {"two leading and one trailing blank", u"  ab "_s, LocalizedString::FORMAT_PROBLEM_SPACE_AT_BORDER, u"ab"_s},
    {"inner blanks stay", u" a  b"_s, LocalizedString::FORMAT_PROBLEM_SPACE_AT_BORDER, u"a  b"_s},
    {"four blanks leave one", u"a    b"_s, LocalizedString::FORMAT_PROBLEM_DOUBLE_SPACE, u"a b"_s},
    {"every pair", u"a  b   c"_s, LocalizedString::FORMAT_PROBLEM_DOUBLE_SPACE, u"a b c"_s},
    {"a blank behind each full stop", u"One.Two.Three"_s, LocalizedString::FORMAT_PROBLEM_DOT_NOT_FOLLOWED_BY_SPACE,
     u"One. Two. Three"_s},
    {"a structural key leaves the text", u" a  b.c "_s, LocalizedString::FORMAT_PROBLEM_DIALOGUE_WITHOUT_CHARACTER,
     u" a  b.c "_s},
};

class RepairTable : public FindFixture, public testing::WithParamInterface<RepairCase>
{
};

TEST_P(RepairTable, RepairsTheText)
{
    const RepairCase &c = GetParam();
    openOutline(u"S\n  H \"X\"\n  G \"%1\"\n  G \"after\"\n"_s.arg(c.text));
    BaseItem &paragraph = itemWithText(c.text);
    BaseItem &after = itemWithText(u"after"_s);
    // The range begins at offset 1 of the repaired paragraph and ends in the next one, so the last
    // check can tell that the repair gave up the range and kept offset 1, even where blanks in
    // front of it are gone.
    select(paragraph, 1, after, 2);
    controller->formatProblems().fixFormatProblem(paragraph, c.key);
    EXPECT_EQ(textOf(paragraph), c.repaired);
    // Revision mode is not switched on in this test, so removed blanks must leave no deletion
    // mark.
    EXPECT_TRUE(paragraph.text()->deletionMarks().empty());
    settle();
    // The selection collapses to its beginning.
    EXPECT_EQ(selectionText(), u"%1[1]"_s.arg(c.repaired));
}

INSTANTIATE_TEST_SUITE_P(Cases, RepairTable, testing::ValuesIn(repairCases),
                         [](const testing::TestParamInfo<RepairCase> &info) { return std::to_string(info.index); });

TEST_F(FormatProblemTest, RepairsInRevisionModeLeaveTheirMarks)
{
    openOutline(u"S\n  H \"X\"\n  G \" a  b \"\n  G \"One.Two\"\n"_s);
    controller->revision().setRevisionMode(true);
    const QString id = controller->revision().uniqId();
    BaseItem &blanks = itemWithText(u" a  b "_s);
    BaseItem &dots = itemWithText(u"One.Two"_s);
    caretAt(blanks, 0);

    controller->formatProblems().fixFormatProblem(blanks, LocalizedString::FORMAT_PROBLEM_SPACE_AT_BORDER);
    controller->formatProblems().fixFormatProblem(blanks, LocalizedString::FORMAT_PROBLEM_DOUBLE_SPACE);
    EXPECT_EQ(textOf(blanks), u"a b"_s);
    // A deletion mark where each blank went: at the start, the end and between the words.
    QList<qint64> positions;
    for (const Deletion *mark : blanks.text()->deletionMarks())
        positions << mark->position();
    // Sorted because the order in which the paragraph hands out its marks is not what is checked
    // here.
    std::sort(positions.begin(), positions.end());
    // Positions count in the repaired text "a b": 0 lies before the a, 1 behind it, and 3 at the
    // end.
    EXPECT_EQ(positions, QList<qint64>({0, 1, 3}));

    controller->formatProblems().fixFormatProblem(dots, LocalizedString::FORMAT_PROBLEM_DOT_NOT_FOLLOWED_BY_SPACE);
    const AttributedString text = *dots.attributedString();
    EXPECT_EQ(text.string(), u"One. Two"_s);
    // In "One. Two" index 4 is the inserted blank and carries the revision's id; index 3 is the
    // stop that was there before and must not carry the attribute.
    EXPECT_EQ(text.runAt(4).attributes.custom.value(u"Revision"_s), id);
    EXPECT_FALSE(text.runAt(3).attributes.custom.contains(u"Revision"_s));
}

TEST_F(FormatProblemTest, TextRepairsAreRefusedInAnOlderRevision)
{
    // The 1 asks for a further copy of the revision, which makes the first one an older revision
    // to go back to.
    openOutline(u"S\n  H \"X\"\n  G \" a  b.c \"\n"_s, 1);
    controller->set(*Revision::first(context()));
    settle();
    BaseItem &paragraph = itemWithText(u" a  b.c "_s);
    // The text has blanks at its borders, a double blank and a stop without a blank, so each of
    // the three repairs would change it if it were let through.
    for (const LocalizedString key : {LocalizedString::FORMAT_PROBLEM_SPACE_AT_BORDER,
                                      LocalizedString::FORMAT_PROBLEM_DOUBLE_SPACE,
                                      LocalizedString::FORMAT_PROBLEM_DOT_NOT_FOLLOWED_BY_SPACE})
        controller->formatProblems().fixFormatProblem(paragraph, key);
    EXPECT_EQ(textOf(paragraph), u" a  b.c "_s);
}

// The texts of the paragraphs in document order, joined by "|".
QString paragraphs(EditorController &controller)
{
    QStringList texts;
    // An item without text still adds an entry, so an empty paragraph between two others shows as
    // "first||after".
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &each) {
        if (each.type() == ItemType::general)
            texts << each.textString().value_or(QString());
    });
    return texts.join(u'|');
}

// The one repair that sets an undo boundary: state A, the repair, state B; Undo gives A, Redo B.
TEST_F(FormatProblemTest, AnEmptyItemGoesAsBackspaceTakesItAndUndoBringsItBack)
{
    openOutline(u"S\n  H \"X\"\n  G \"first\"\n  G \"\"\n  G \"after\"\n"_s);
    // Numbers start at 0 and count only general items, so 1 is the empty paragraph; the heading is
    // not counted.
    BaseItem &empty = item(ItemType::general, 1);
    caretAt(empty, 0);
    ASSERT_EQ(describeProblem(controller->formatProblems().findFormatProblem()), u": empty 0+0"_s);
    const QString a = paragraphs(*controller);
    controller->formatProblems().fixFormatProblem(empty, LocalizedString::FORMAT_PROBLEM_EMPTY_ITEM);
    settle();
    const QString b = paragraphs(*controller);
    EXPECT_EQ(a, u"first||after"_s);
    EXPECT_EQ(b, u"first|after"_s);
    EXPECT_TRUE(controller->lastActionWasADeletion);
    // The caret lands at the end of the paragraph in front, behind the five letters of "first".
    EXPECT_EQ(selectionText(), u"first[5]"_s);
    controller->undo();
    settle();
    EXPECT_EQ(paragraphs(*controller), a);
    controller->redo();
    settle();
    EXPECT_EQ(paragraphs(*controller), b);
}

TEST_F(FormatProblemTest, TheEmptyItemRepairIsRefusedInAnOlderRevision)
{
    openOutline(u"S\n  H \"X\"\n  G \"first\"\n  G \"\"\n  G \"after\"\n"_s, 1);
    controller->set(*Revision::first(context()));
    settle();
    BaseItem &empty = item(ItemType::general, 1);
    caretAt(empty, 0);
    // Cleared after the caret is placed, so that the entry looked for below comes from the refused
    // repair and not from the steps that set up the test.
    log->clear();
    controller->formatProblems().fixFormatProblem(empty, LocalizedString::FORMAT_PROBLEM_EMPTY_ITEM);
    settle();
    EXPECT_EQ(paragraphs(*controller), u"first||after"_s);
    EXPECT_TRUE(log->contains(u"w1:tried"_s));
}

} // namespace
