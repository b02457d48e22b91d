/*
 * Checks that repairing a script tree brings it into a fixed shape and that a further repair
 * leaves it alone. Trees are written in a short notation, built into a TestDocument, repaired from
 * the root and described in the same notation again. A table of cases covers single rules, and a
 * test with random trees covers mixtures of kinds through shapeFault(). The tests of Root compare
 * the rule around one child with the rule for the whole tree, and check the search by unique id
 * and the placeholders.
 */
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"
#include "support/QtPrinters.h"

#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "support/LoopCount.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

// One row of the table: two trees in TreeNotation and the template that decides whether the root
// holds scenes or acts. The name becomes part of the test's name.
struct RepairCase
{
    const char *name;
    const char *templateName;
    const char *before;
    const char *after;
};

// Google Test finds this overload by the parameter's type and prints the case name; without it the
// failure output would show the bytes of the struct.
void PrintTo(const RepairCase &c, std::ostream *stream)
{
    *stream << c.name;
}

class RepairRules : public ::testing::TestWithParam<RepairCase>
{
};

// Follows one table row through three repairs of the same tree, comparing the description after
// the second and after the third.
TEST_P(RepairRules, repairsTheTreeIntoShapeAndASecondRepairChangesNothing)
{
    const RepairCase &c = GetParam();
    TestDocument document(QString::fromLatin1(c.templateName));
    TreeNotation::build(document, document.root(), QString::fromLatin1(c.before));
    // What the root rule builds (an act around a scene-level item) is finished by the scene and act rules
    // on the next repair, as after every edit; a third repair must then find nothing to do.
    document.root()->repair();
    document.root()->repair();
    // The starting tree is added to the message, so a failure shows input, result and expectation
    // together.
    EXPECT_EQ(TreeNotation::describeChildren(*document.root()), QString::fromLatin1(c.after)) << c.before;
    document.root()->repair();
    EXPECT_EQ(TreeNotation::describeChildren(*document.root()), QString::fromLatin1(c.after)) << "second repair";
}

// The template name passed to TestDocument; the two names here separate the scene-based rows from
// the act-based ones.
constexpr const char *plain = "Screenplay";
constexpr const char *acts = "Screenplay with Acts";

// Brackets hold an item's children and the text after a colon is the item's text. In "S(H G:a)
// S(G:b G:c H:B G:d)" the second scene lacks a heading at its start, so G:b and G:c move to the
// scene before and H:B opens the next one. A scene without a heading remains where no scene stands
// directly before it, as in "TP(T:x) S(G:b)". In the dual statement with three parts, the third
// moves out behind it.
const RepairCase repairCases[] = {
        // The root, scene-based
        RepairCase{"emptyRootGetsAScene", plain, "", "S(G)"},
        RepairCase{"paragraphUnderRootIsWrapped", plain, "G:a", "S(G:a)"},
        RepairCase{"titleGetsATitlePage", plain, "T:x S(H G:a)", "TP(T:x) S(H G:a)"},
        RepairCase{"titleAfterTitlePageMovesIn", plain, "TP(T:x) T:y S(H G:a)", "TP(T:x T:y) S(H G:a)"},
        RepairCase{"headlessSceneMergesIntoThePreviousOne", plain, "S(H G:a) S(G:b G:c H:B G:d)",
                   "S(H G:a G:b G:c) S(H:B G:d)"},
        RepairCase{"sceneOfParagraphsDisappearsIntoThePreviousOne", plain, "S(H G:a) S(G:b)", "S(H G:a G:b)"},
        RepairCase{"nestedRootIsDissolved", plain, "R(S(H G:a))", "S(H G:a)"},
        // The root, act-based
        RepairCase{"actsEmptyRootGetsAnActWithAScene", acts, "", "A(S(G))"},
        RepairCase{"sceneUnderRootGoesIntoAnAct", acts, "S(H G:a)", "A(S(H G:a))"},
        RepairCase{"tocAsLastChildGetsAnAct", acts, "TC(G:Contents Toc)", "TC(G:Contents Toc) A(S(G))"},
        RepairCase{"adjacentTitlePagesBecomeOne", acts, "TP(T:a) TP(T:b T:c) A(S(H G:x))",
                   "TP(T:a T:b T:c) A(S(H G:x))"},
        RepairCase{"actTitleAfterTitlePageMovesIn", acts, "TP(T:a) T:b A(S(H G:x))", "TP(T:a T:b) A(S(H G:x))"},
        RepairCase{"actWithoutActLineMergesIntoThePreviousAct", acts, "A(AI:One S(H G:a)) A(S(H G:b))",
                   "A(AI:One S(H G:a) S(H G:b))"},
        // Scenes
        RepairCase{"speechesGetStatements", plain, "S(H G:a P:ANN D:hi P:BOB D:yo)",
                   "S(H G:a St(P:ANN D:hi) St(P:BOB D:yo))"},
        RepairCase{"secondHeadingStartsANewScene", plain, "S(H:A G:a H:B G:b)", "S(H:A G:a) S(H:B G:b)"},
        RepairCase{"nestedSceneSplitsTheScene", plain, "S(H:A G:a S(H:B G:b) G:c)",
                   "S(H:A G:a) S(H:B G:b G:c)"},
        RepairCase{"statementContinuingASpeechIsMerged", plain, "S(H St(P:ANN D:hi) St(D:more))",
                   "S(H St(P:ANN D:hi D:more))"},
        RepairCase{"titlePageInASceneIsDissolved", plain, "S(H G:a TP(T:x) G:b)", "S(H G:a) TP(T:x) S(G:b)"},
        // Acts
        RepairCase{"actParagraphGetsAScene", acts, "A(AI:One G:a)", "A(AI:One S(G:a))"},
        RepairCase{"actParagraphAfterSceneJoinsIt", acts, "A(AI:One S(H G:a) G:b)", "A(AI:One S(H G:a G:b))"},
        RepairCase{"secondActLineStartsANewAct", acts, "A(AI:One S(H G:a) AI:Two S(H G:b))",
                   "A(AI:One S(H G:a)) A(AI:Two S(H G:b))"},
        RepairCase{"titlePageInAnActSplitsIt", acts, "A(AI:One S(H G:a) TP(T:x) S(H G:b))",
                   "A(AI:One S(H G:a)) TP(T:x) A(S(H G:b))"},
        // Title pages and tables of contents
        RepairCase{"titlePageLetsAParagraphOut", plain, "TP(T:a T:b G:c)", "TP(T:a T:b) S(G:c)"},
        RepairCase{"emptyTitlePageIsDeleted", plain, "TP S(H G:a)", "S(H G:a)"},
        RepairCase{"tocContainerKeepsTitleAndTable", acts, "TC(G:Contents G:x G:y Toc) A(S(H G:a))",
                   "TC(G:Contents Toc) A(S(H G:a))"},
        RepairCase{"tocContainerWithTheTableAloneIsDeleted", acts, "TC(Toc) A(S(H G:a))", "A(S(H G:a))"},
        // Statements, dual statements, parentheticals
        RepairCase{"statementWithTwoCuesIsSplit", plain, "S(H St(P:ANN D:hi P:BOB D:yo))",
                   "S(H St(P:ANN D:hi) St(P:BOB D:yo))"},
        RepairCase{"statementWithAParagraphOnlyGoes", plain, "S(H St(G:a))", "S(H G:a)"},
        RepairCase{"dualWithThreeStatementsKeepsTwo", plain,
                   "S(H Dual(St(P:A D:a) St(P:B D:b) St(P:C D:c)))",
                   "S(H Dual(St(P:A D:a) St(P:B D:b)) St(P:C D:c))"},
        RepairCase{"dualWithOneStatementIsDissolved", plain, "S(H Dual(St(P:A D:a)))", "S(H St(P:A D:a))"},
        RepairCase{"parenthesesArePutBack", plain, "S(H St(P:A Par:whispers Par:softly) D:a))",
                   "S(H St(P:A Par:(whispers) Par:(softly) D:a))"},
};

// The row's name serves as the test name, so names must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RepairRules, ::testing::ValuesIn(repairCases),
    [](const ::testing::TestParamInfo<RepairCase> &info) { return std::string(info.param.name); });

// The shape every repaired tree keeps.
QString shapeFault(const BaseItem &root, bool withActs)
{
    // Stays empty as long as the tree keeps the rules, so a caller compares the result with an
    // empty string.
    QString fault;
    // A lambda cannot name itself, so it receives itself as a parameter in order to descend into
    // the children.
    const auto check = [&](const BaseItem &item, auto &&self) -> void {
        const BaseItem *container = item.parent();
        const ItemType kind = item.type();
        // The top item has no parent; the kind given here only fills the variable, since the
        // parent rules below are skipped for it.
        const ItemType parentKind = container ? container->type() : ItemType::root;
        // Once an item has broken a rule the rest of the walk returns at once, so the message
        // speaks of the first such item in document order.
        if (container && !fault.isEmpty())
            return;
        if (container) {
            if ((kind == ItemType::persona || kind == ItemType::dialog || kind == ItemType::parenthetical)
                && parentKind != ItemType::statement)
                fault = QStringLiteral("speech item outside a statement");
            if (parentKind == ItemType::root) {
                // A title page may stand under the root in both templates. With acts, the other
                // children are acts and containers for the table of contents, so a scene directly
                // under the root counts as broken there; without acts only scenes are left.
                const bool allowed = kind == ItemType::titlePage || (withActs ? kind == ItemType::act || kind == ItemType::tocContainer : kind == ItemType::scene);
                if (!allowed)
                    fault = QStringLiteral("root child of kind ") + caseName(kind);
            }
            // Structure that belongs above a scene, and titles or act lines, must not be left
            // inside one.
            if (parentKind == ItemType::scene
                && (kind == ItemType::scene || kind == ItemType::root || kind == ItemType::titlePage
                    || kind == ItemType::title || kind == ItemType::act || kind == ItemType::actInfo))
                fault = QStringLiteral("scene child of kind ") + caseName(kind);
            // The item's own answer decides here, so this check follows the model's rule for
            // statements and does not repeat it.
            if (parentKind == ItemType::statement && !item.staysInsideStatement())
                fault = QStringLiteral("statement child of kind ") + caseName(kind);
        }
        // These kinds must not survive without children; the repair has to fill or delete them.
        if ((kind == ItemType::scene || kind == ItemType::statement || kind == ItemType::titlePage
             || kind == ItemType::act)
            && !item.firstChild())
            fault = QStringLiteral("empty ") + caseName(kind);
        // Depth first, so an item is judged before its children.
        for (const BaseItem *child = item.firstChild(); child; child = child->next())
            self(*child, self);
    };
    check(root, check);
    return fault;
}

// Builds trees without regard to the rules and expects the repair to end, to reach a state that
// one more repair does not change, and to meet shapeFault().
TEST(RepairRules, randomTreesOverAllKindsTerminateAndKeepTheShape)
{
    const std::vector<ItemType> kinds{ItemType::scene,     ItemType::intExt,        ItemType::general,
                                      ItemType::persona,   ItemType::dialog,        ItemType::parenthetical,
                                      ItemType::statement, ItemType::dualStatement, ItemType::titlePage,
                                      ItemType::title,     ItemType::act,           ItemType::actInfo};
    // Acts only where the template has them: the last two kinds.
    for (int round = 0; round < loopCount(200, 40); ++round) {
        // Even rounds use the scene-based template, odd rounds the one with acts.
        const bool withActs = round % 2 == 1;
        TestDocument document(QString::fromLatin1(withActs ? acts : plain));
        // Seeded with the round, so the number in a failure message is enough to build the same
        // tree again.
        QRandomGenerator random{quint32(round)};
        std::vector<BaseItem *> containers{document.root()};
        for (int i = 0; i < 30; ++i) {
            // bounded(n) answers 0 to n - 1. With twelve kinds the act-based rounds draw from 0 to
            // 11, the others from 0 to 9, which ends at the title.
            const ItemType kind = kinds.at(random.bounded(int(kinds.size()) - (withActs ? 0 : 2)));
            // Text items get the step number as text, t0 to t29, so they can be told apart in the
            // printed tree.
            BaseItem *item = document.item(kind, isTextKind(kind) ? std::optional<QString>(QStringLiteral("t%1").arg(i)) : std::nullopt);
            // The container is drawn at random, so nestings arise that the rules forbid, such as a
            // scene inside a statement.
            TestDocument::append(containers.at(random.bounded(int(containers.size()))), item);
            // Only kinds without text become containers for later items, so text items stay
            // leaves.
            if (!isTextKind(kind))
                containers.push_back(item);
        }
        // The rules place new structure for the next pass; a few passes reach the fixed point.
        for (int pass = 0; pass < 4; ++pass)
            document.root()->repair();
        // Taken after four repairs; the fifth has to reproduce exactly this description.
        const QString settled = TreeNotation::describeChildren(*document.root());
        document.root()->repair();
        EXPECT_EQ(TreeNotation::describeChildren(*document.root()), settled) << "round " << round;
        EXPECT_EQ(shapeFault(*document.root(), withActs), QString()) << "round " << round << ": " << settled.toStdString();
    }
}

// After an edit inside one child of the root, the editor runs the root's rule around that child only:
// it must leave the tree as the whole rule does, whether the scene keeps its shape, gives its leading
// paragraphs to the scene before, disappears into it, or the child is no scene at all.
TEST(Root, theRuleAroundOneChildLeavesTheTreeAsTheWholeRuleDoes)
{
    // The trees use the same notation as the table above; the expected tree is the one after a
    // single application of the rule.
    struct Case
    {
        const char *name;
        const char *templateName;
        const char *before;
        int child; // the place among the root's children of the one edited
        const char *after;
    };
    // Places count from 0. In the second row place 1 is "S(G:x H:B G:b)": G:x goes to the scene
    // before, and the rest stays as its own scene. In the row for place 0 there is no scene
    // before, so the paragraph has nowhere to go and the tree stays as it is.
    const Case cases[] = {
        {"sceneInShape", plain, "S(H:A G:a) S(H:B G:b) S(H:C G:c)", 1, "S(H:A G:a) S(H:B G:b) S(H:C G:c)"},
        {"leadingParagraphGoesToTheSceneBefore", plain, "S(H:A G:a) S(G:x H:B G:b) S(H:C G:c)", 1,
         "S(H:A G:a G:x) S(H:B G:b) S(H:C G:c)"},
        {"headlessSceneDisappears", plain, "S(H:A G:a) S(G:x G:y) S(H:C G:c)", 1,
         "S(H:A G:a G:x G:y) S(H:C G:c)"},
        {"firstSceneWithoutHeadingStays", plain, "S(G:x) S(H:B G:b)", 0, "S(G:x) S(H:B G:b)"},
        {"paragraphUnderTheRoot", plain, "S(H:A G:a) G:x S(H:C G:c)", 1, "S(H:A G:a G:x) S(H:C G:c)"},
        {"actBased", acts, "A(AI:One S(H G:a)) A(S(H G:b))", 1, "A(AI:One S(H G:a) S(H G:b))"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Two documents are built from the same notation, because both rules change the tree they
        // work on.
        TestDocument around(QString::fromLatin1(c.templateName));
        TreeNotation::build(around, around.root(), QString::fromLatin1(c.before));
        TestDocument whole(QString::fromLatin1(c.templateName));
        TreeNotation::build(whole, whole.root(), QString::fromLatin1(c.before));
        BaseItem *child = around.root()->firstChild();
        // Steps along the siblings to the edited child; the place in the row must exist among the
        // root's children.
        for (int place = 0; place < c.child; ++place)
            child = child->next();
        ASSERT_NE(child, nullptr);

        // Only the root's rule runs, and only once, unlike repair() in the tests above. The answer
        // tells whether something changed.
        const bool aroundChanged = around.root()->applyRepairRuleAround(*child);
        const bool wholeChanged = whole.root()->applyRepairRule();
        EXPECT_EQ(aroundChanged, wholeChanged) << "both answer alike";
        EXPECT_EQ(TreeNotation::describeChildren(*around.root()), TreeNotation::describeChildren(*whole.root()));
        // Comparing the two trees with each other would also pass if both were wrong in the same
        // way, so the written tree is checked as well.
        EXPECT_EQ(TreeNotation::describeChildren(*around.root()), QString::fromLatin1(c.after));
    }
}

TEST(Root, itemForFindsItemsByUniqueIdAndReplacePlaceHoldersLeavesEmptyNames)
{
    TestDocument document;
    TreeNotation::build(document, document.root(), QStringLiteral("S(H G:a)"));
    Root &root = *document.root();
    // The search includes the root itself and not only the items below it.
    EXPECT_EQ(root.itemFor(root.uniqueId()), &root);
    // From the root to the scene, then past its heading to the paragraph.
    BaseItem *paragraph = root.firstChild()->firstChild()->next();
    EXPECT_EQ(root.itemFor(paragraph->uniqueId()), paragraph);
    EXPECT_EQ(root.itemFor(QStringLiteral("none")), nullptr);

    // One placeholder with an empty name and the same named one twice, so that a replacement
    // stopping at the first match would show.
    paragraph->text()->replace(QStringLiteral("#{} and #{Name} and #{Name}"), std::nullopt, std::nullopt, std::nullopt);
    root.replacePlaceHolders();
    // The string is optional; without a text the empty result fails the check of the beginning.
    const QString result = paragraph->text()->string().value_or(QString());
    // Only the rule is checked: the empty name stays as written and both named ones are gone. The
    // text put in their place is left open.
    EXPECT_TRUE(result.startsWith(QStringLiteral("#{} and "))) << result.toStdString();
    EXPECT_FALSE(result.contains(QStringLiteral("#{Name}"))) << result.toStdString();
}

} // namespace
