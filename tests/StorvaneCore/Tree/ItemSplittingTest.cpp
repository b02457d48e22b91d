/*
 * Checks the operations that find an item's container, cut a tree or a text in two, and insert a
 * dual statement. A test builds a small script from a notation string, picks items by text or
 * kind, calls ItemSplitting and compares the tree written back in the same notation. Most of them
 * end with the root's validate(), which shows that the links still hold after the change. Tables
 * of cases drive the look-up, the text split and the insertion through fixtures derived from
 * ItemSplittingTest.
 */
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"
#include "support/QtPrinters.h"

#include "Tree/ItemSplitting.h"

#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/DualStatement.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Text/AttributedString.h"
#include "Text/TextAttributes.h"

#include <gtest/gtest.h>

namespace {

class ItemSplittingTest : public ::testing::Test
{
public:
    TestDocument document;

    // A heading written as H:ONE gets the text "INT. ONE", so look-ups by text need the long form
    // while the notation keeps the short one.
    void build(const QString &notation) { TreeNotation::build(document, document.root(), notation); }
    QString tree() const { return TreeNotation::describeChildren(*document.root()); }
    // The first item in pre-order with this text (or, for an empty text, of this kind).
    BaseItem *find(const QString &text, std::optional<ItemType> type = std::nullopt)
    {
        BaseItem *found = document.root()->findFirst([&](BaseItem &item) {
            return (!type || item.type() == *type) && (text.isEmpty() || item.textString() == text);
        });
        // A miss is reported here but null is still returned, so a test that has to stop on it
        // needs an assertion of its own.
        EXPECT_NE(found, nullptr) << qPrintable(text);
        return found;
    }
    void validate()
    {
        const auto result = document.root()->validate();
        // error() is asked for only after a failure, as a good result has no error to give.
        EXPECT_TRUE(result.ok()) << (result.ok() ? "" : qPrintable(result.error().message()));
    }
};

// With found set to false the test ends after the null check, and firstChildText is not read.
struct LookupCase
{
    const char *name;
    const char *tree;
    const char *from; // text of the item the look-up starts at
    ItemType kind;
    bool found;
    const char *firstChildText; // of the container found; null: not compared
};

// GoogleTest finds this overload by argument type and uses it to print the parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const LookupCase &c, std::ostream *stream)
{
    *stream << c.name;
}

class ContainerLookup : public ItemSplittingTest, public ::testing::WithParamInterface<LookupCase>
{
};

TEST_P(ContainerLookup, findsTheNearestContainerOfTheKindBelowTheRoot)
{
    const LookupCase &c = GetParam();
    build(QString::fromLatin1(c.tree));
    BaseItem *from = find(QString::fromLatin1(c.from));
    ASSERT_NE(from, nullptr);
    BaseItem *found = ItemSplitting::container(*from, c.kind);
    if (!c.found) {
        EXPECT_EQ(found, nullptr);
        return;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->type(), c.kind);
    // In the case theItemItself the answer is the starting item, so contains() has to hold for an
    // item and itself.
    EXPECT_TRUE(found->contains(*from));
    if (c.firstChildText) {
        ASSERT_NE(found->firstChild(), nullptr);
        EXPECT_EQ(found->firstChild()->textString(), QString::fromLatin1(c.firstChildText));
    }
}

// The search begins at the item and climbs through its parents. From "hi" in S(H:ONE St(P:ANN
// D:hi)) it tests the dialogue, the statement, the scene and last the root, which is itself an
// answer when its kind is asked for.
INSTANTIATE_TEST_SUITE_P(
    Table, ContainerLookup,
    ::testing::Values(
        LookupCase{"sceneOfAParagraph", "S(H:ONE G:a) S(H:TWO G:b)", "b", ItemType::scene, true, "INT. TWO"},
        LookupCase{"sceneOfADialogueInAStatement", "S(H:ONE St(P:ANN D:hi))", "hi", ItemType::scene, true,
                   "INT. ONE"},
        LookupCase{"statementOfADialogue", "S(H:ONE St(P:ANN D:hi))", "hi", ItemType::statement, true, "ANN"},
        LookupCase{"theItemItself", "S(H:ONE G:a)", "a", ItemType::general, true, nullptr},
        LookupCase{"dualOfADialogue", "S(H:ONE Dual(St(P:ANN D:hi) St(P:BOB D:yo)))", "yo",
                   ItemType::dualStatement, true, nullptr},
        LookupCase{"noDualOutsideOne", "S(H:ONE St(P:ANN D:hi))", "hi", ItemType::dualStatement, false, nullptr},
        LookupCase{"titlePageOfATitle", "TP(T:x) S(H:ONE G:a)", "x", ItemType::titlePage, true, "x"},
        LookupCase{"noSceneOnTheTitlePage", "TP(T:x) S(H:ONE G:a)", "x", ItemType::scene, false, nullptr},
        LookupCase{"noActInAPlainScript", "S(H:ONE G:a)", "a", ItemType::act, false, nullptr},
        LookupCase{"theRootIsTestedButNeverPassed", "S(H:ONE G:a)", "a", ItemType::root, true, nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ItemSplittingTest, dualContainerIsFoundFromItsParagraphs)
{
    build(QStringLiteral("S(H:ONE Dual(St(P:ANN D:hi) St(P:BOB D:yo)))"));
    BaseItem *dual = find(QString(), ItemType::dualStatement);
    // The typed look-ups climb the same way: from "hi" the path to the scene runs through the
    // statement and the dual statement.
    EXPECT_EQ(ItemSplitting::dualStatementContainer(*find(QStringLiteral("yo"))), static_cast<void *>(dual));
    EXPECT_EQ(ItemSplitting::sceneContainer(*find(QStringLiteral("hi"))),
              static_cast<void *>(find(QString(), ItemType::scene)));
}

TEST_F(ItemSplittingTest, sceneHeadingAndActLineAreTheContainersFirstChildOnly)
{
    // The second scene does have a heading, but behind a general, so intExt gives null for "b":
    // only the first child is considered, with no search among the others.
    build(QStringLiteral("S(H:ONE G:a) S(G:b H:TWO)"));
    EXPECT_EQ(ItemSplitting::intExt(*find(QStringLiteral("a"))),
              static_cast<void *>(find(QStringLiteral("INT. ONE"))));
    EXPECT_EQ(ItemSplitting::intExt(*find(QStringLiteral("b"))), nullptr);
    EXPECT_EQ(ItemSplitting::actInfo(*find(QStringLiteral("a"))), nullptr);
    EXPECT_EQ(ItemSplitting::actContainer(*find(QStringLiteral("a"))), nullptr);
}

TEST_F(ItemSplittingTest, aDetachedItemHasNoContainer)
{
    // The item was never put into the tree, so the climb ends at once and both calls must answer
    // null.
    BaseItem *loose = document.item(ItemType::general, QStringLiteral("loose"));
    EXPECT_EQ(ItemSplitting::sceneContainer(*loose), nullptr);
    EXPECT_EQ(ItemSplitting::intExt(*loose), nullptr);
}

TEST_F(ItemSplittingTest, splitOfAContainerAtADeepDescendantClonesTheBranchesAfterIt)
{
    build(QStringLiteral("S(H:INT G:A St(P:ANN D:B Par G:C2) G:C)"));
    BaseItem *scene = find(QString(), ItemType::scene);
    // B stays and everything after it in document order moves. The statement lies on the path to B
    // and is cut as well: Par and C2 go into a second statement inside the clone, followed by C.
    BaseItem *clone = ItemSplitting::split(*scene, *find(QStringLiteral("B")));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->type(), ItemType::scene);
    // The clone comes back detached, so the caller must place it; until appendSibling below, the
    // moved branches are missing from the document's tree.
    EXPECT_EQ(clone->parent(), nullptr);
    // A split container gets a shared id of its own, whereas the tail made by splitAt keeps the
    // shared id of its head.
    EXPECT_NE(clone->sharedId(), scene->sharedId());
    EXPECT_EQ(tree(), QStringLiteral("S(H:INT G:A St(P:ANN D:B))"));
    EXPECT_EQ(TreeNotation::describeChildren(*clone), QStringLiteral("St(Par G:C2) G:C"));
    scene->appendSibling(*clone);
    EXPECT_EQ(tree(), QStringLiteral("S(H:INT G:A St(P:ANN D:B)) S(St(Par G:C2) G:C)"));
    validate();
}

TEST_F(ItemSplittingTest, splitAtTheLastChildGivesAnEmptyClone)
{
    build(QStringLiteral("S(H:INT G:A G:B)"));
    // Nothing follows B, yet the result is an empty scene and not null, so a caller has to deal
    // with a clone it may not want. Here it is destroyed, as it never joined the tree.
    BaseItem *clone = ItemSplitting::split(*find(QString(), ItemType::scene), *find(QStringLiteral("B")));
    EXPECT_EQ(clone->firstChild(), nullptr);
    EXPECT_EQ(tree(), QStringLiteral("S(H:INT G:A G:B)"));
    clone->destroy();
    validate();
}

struct SplitCase
{
    const char *name;
    QString text;
    // Counts characters as a reader sees them, not UTF-16 units. In "a" + family + "b" the offset
    // 2 falls after the whole emoji, which is unit 9 of 10. An offset past the end counts as the
    // end: 9 in "abc" leaves an empty tail.
    qsizetype characterOffset;
    QString head;
    QString tail;
};

void PrintTo(const SplitCase &c, std::ostream *stream)
{
    *stream << c.name;
}

class SplitAt : public ItemSplittingTest, public ::testing::WithParamInterface<SplitCase>
{
};

TEST_P(SplitAt, keepsTheHeadAndGivesTheTailToANewItemOfTheSameKind)
{
    const SplitCase &c = GetParam();
    build(QStringLiteral("S(H:ONE St(P:ANN D:x) G:end)"));
    BaseItem *dialogue = find(QStringLiteral("x"));
    dialogue->replace(c.text, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_EQ(dialogue->textString(), c.text);
    // A margin set on this one item, so that a tail given default margins instead of a copy would
    // fail the check below.
    dialogue->setLeft(123);
    BaseItem *tail = ItemSplitting::splitAt(*dialogue, c.characterOffset, std::nullopt);
    EXPECT_EQ(dialogue->textString(), c.head);
    EXPECT_EQ(tail->textString(), c.tail);
    EXPECT_EQ(tail->type(), ItemType::dialog);
    // Unlike split, splitAt links the tail into the tree itself, right after the head and under
    // the same parent.
    EXPECT_EQ(dialogue->next(), tail);
    EXPECT_EQ(tail->parent(), dialogue->parent());
    EXPECT_EQ(tail->sharedId(), dialogue->sharedId());
    // The halves share their shared id but must differ in the unique id, which tells the two items
    // apart.
    EXPECT_NE(tail->uniqueId(), dialogue->uniqueId());
    EXPECT_EQ(tail->left(), 123);
    EXPECT_EQ(tail->revision(), dialogue->revision());
    EXPECT_EQ(tail->templateItem(), dialogue->templateItem());
    // No lone surrogate on either side.
    for (const QString &half : {*dialogue->textString(), *tail->textString()}) {
        EXPECT_FALSE(!half.isEmpty() && half.front().isLowSurrogate()) << qPrintable(c.name);
        EXPECT_FALSE(!half.isEmpty() && half.back().isHighSurrogate()) << qPrintable(c.name);
    }
    validate();
}

// Three emoji joined by two zero-width joiners: one visible character made of eight UTF-16 units,
// since each emoji takes a surrogate pair. A cut by units could land inside a pair or at a joiner.
const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");

INSTANTIATE_TEST_SUITE_P(
    Table, SplitAt,
    ::testing::Values(
        SplitCase{"elevenCharactersAtFive", QStringLiteral("Hello world"), 5, QStringLiteral("Hello"),
                  QStringLiteral(" world")},
        SplitCase{"atTheStart", QStringLiteral("abc"), 0, QString(), QStringLiteral("abc")},
        SplitCase{"atTheEnd", QStringLiteral("abc"), 3, QStringLiteral("abc"), QString()},
        SplitCase{"pastTheEnd", QStringLiteral("abc"), 9, QStringLiteral("abc"), QString()},
        SplitCase{"afterAnEmojiSequence", QStringLiteral("a") + family + QStringLiteral("b"), 2,
                  QStringLiteral("a") + family, QStringLiteral("b")},
        SplitCase{"beforeAnEmojiSequence", QStringLiteral("a") + family + QStringLiteral("b"), 1,
                  QStringLiteral("a"), family + QStringLiteral("b")},
        SplitCase{"afterACombiningMark", QStringLiteral("e\u0301te"), 1, QStringLiteral("e\u0301"),
                  QStringLiteral("te")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ItemSplittingTest, splitInRevisionModeMarksTheWholeTailRevised)
{
    build(QStringLiteral("S(H:ONE St(P:ANN D:x))"));
    BaseItem *dialogue = find(QStringLiteral("x"));
    dialogue->replace(QStringLiteral("Hello world"), std::nullopt, std::nullopt, std::nullopt);
    // Five characters stay in the head, so the tail is " world" with its leading space, six
    // characters long. The text was there before the split, yet each of them must carry the given
    // revision, while the head stays unmarked.
    BaseItem *tail = ItemSplitting::splitAt(*dialogue, 5, QStringLiteral("rev-7"));
    const AttributedString string = *tail->attributedString();
    ASSERT_EQ(string.length(), 6);
    for (qsizetype at = 0; at < string.length(); ++at)
        EXPECT_EQ(string.attributesAt(at).custom.value(QStringLiteral("Revision")), QStringLiteral("rev-7")) << at;
    EXPECT_FALSE(dialogue->attributedString()->attributesAt(0).custom.contains(QStringLiteral("Revision")));
    validate();
}

struct DualCase
{
    const char *name;
    const char *tree;
    const char *at; // text of the item at the caret
    const char *after;
};

void PrintTo(const DualCase &c, std::ostream *stream)
{
    *stream << c.name;
}

// The block's place depends on where the caret item sits in its statement, so each row fixes one
// position and the whole tree expected after it.
class InsertDualStatement : public ItemSplittingTest, public ::testing::WithParamInterface<DualCase>
{
};

TEST_P(InsertDualStatement, placesTheBlockByTheItemAtTheCaret)
{
    const DualCase &c = GetParam();
    build(QString::fromLatin1(c.tree));
    DualStatement *dual = ItemSplitting::insertDualStatement(*find(QString::fromLatin1(c.at)));
    ASSERT_NE(dual, nullptr);
    EXPECT_EQ(tree(), QString::fromLatin1(c.after));
    validate();
}

// In the first row "one" has siblings after it, so the statement is cut there and the block goes
// between the halves. The first or last child needs no cut, and the block goes before or after the
// whole statement. St(P) is a statement holding one empty cue, and a new block has two of them.
INSTANTIATE_TEST_SUITE_P(
    Table, InsertDualStatement,
    ::testing::Values(
        DualCase{"middleOfAStatementSplitsIt", "S(H:ONE St(P:ANN D:one Par D:two))", "one",
                 "S(H:ONE St(P:ANN D:one) Dual(St(P) St(P)) St(Par D:two))"},
        DualCase{"firstChildGoesBefore", "S(H:ONE St(P:ANN D:one))", "ANN",
                 "S(H:ONE Dual(St(P) St(P)) St(P:ANN D:one))"},
        DualCase{"lastChildGoesAfter", "S(H:ONE St(P:ANN D:one) G:x)", "one",
                 "S(H:ONE St(P:ANN D:one) Dual(St(P) St(P)) G:x)"},
        DualCase{"outsideAStatementFollowsTheItem", "S(H:ONE G:a G:b)", "a",
                 "S(H:ONE G:a Dual(St(P) St(P)) G:b)"}),
    [](const auto &info) { return std::string(info.param.name); });

// The document services answer the geometry of a place; the test document's ignore the column, so the
// check is that the cues were given it at all (the factory leaves indents at 0).
TEST_F(ItemSplittingTest, dualCuesTakeTheDefaultGeometryOfTheirPlace)
{
    build(QStringLiteral("S(H:ONE G:a)"));
    DualStatement *dual = ItemSplitting::insertDualStatement(*find(QStringLiteral("a")));
    BaseItem *left = dual->firstChild()->firstChild();
    BaseItem *right = dual->lastChild()->firstChild();
    BaseItem *plain = document.item(ItemType::persona, QString());
    // The comparison cue is put into the scene before its margins are assigned, because the
    // geometry depends on the place.
    find(QStringLiteral("a"))->appendSibling(*plain);
    plain->assignDefaultMarginsRec();
    // Guards the comparisons below: were this 0, cues still at the factory's indents would pass as
    // well.
    EXPECT_GT(plain->left(), 0);
    EXPECT_EQ(left->left(), plain->left());
    EXPECT_EQ(right->left(), plain->left());
    EXPECT_EQ(right->right(), plain->right());
    validate();
}

TEST_F(ItemSplittingTest, aDetachedItemGetsTheBlockRightAfterIt)
{
    BaseItem *loose = document.item(ItemType::dialog, QStringLiteral("loose"));
    // Without a parent there is no statement to split or step out of, so the block is simply
    // linked as the next sibling. There is no validate() here, as the document's root knows
    // nothing of these items.
    DualStatement *dual = ItemSplitting::insertDualStatement(*loose);
    EXPECT_EQ(loose->next(), static_cast<BaseItem *>(dual));
    EXPECT_EQ(dual->childrenCount(), 2);
}

TEST_F(ItemSplittingTest, mergeBooElementsUnitesTheLinkSets)
{
    build(QStringLiteral("S(H:ONE G:a G:b)"));
    auto *anna = document.context().insert<Charakter>();
    auto *bob = document.context().insert<Charakter>();
    BaseItem *a = find(QStringLiteral("a"));
    BaseItem *b = find(QStringLiteral("b"));
    a->addToBookCharacters(anna);
    b->addToBookCharacters(anna);
    b->addToBookCharacters(bob);
    // The first item takes the union: {anna} and {anna, bob} give two characters, not three, since
    // anna counts once. The second item is only read and keeps its own two.
    ItemSplitting::mergeBooElements(*a, *b);
    EXPECT_EQ(a->bookCharacters().size(), 2);
    EXPECT_TRUE(a->bookCharacters().contains(bob));
    EXPECT_EQ(b->bookCharacters().size(), 2);
}

} // namespace
