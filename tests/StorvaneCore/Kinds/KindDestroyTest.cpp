/*
 * Checks when the destroy() of a parenthetical or a scene heading really takes the paragraph out
 * of the tree. Trees are built from a short notation and described in the same notation
 * afterwards, and a FakeSelection plays the caret. A paragraph goes only when it has no text of
 * its own and the caret stands elsewhere, so the tests move the caret between calls.
 */
#include "StorvaneCore/support/ModelTestSupport.h"
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"

#include "Model/IntExt.h"
#include "Model/Parenthetical.h"
#include "Model/Root.h"
#include "Model/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(Parenthetical, destroyAndKindPrefixes)
{
    TestDocument document;
    TreeNotation::build(document, document.root(), QStringLiteral("S(H St(P:ANN Par:x D:hi))"));
    // The first child of the root is the scene, whose children are the heading and then the
    // statement; the casts below rely on this order in the notation.
    BaseItem *statement = document.root()->firstChild()->firstChild()->next();
    auto *parenthetical = static_cast<Parenthetical *>(statement->firstChild()->next());
    parenthetical->addKindPrefix(std::nullopt);
    EXPECT_EQ(parenthetical->text()->string(), QStringLiteral("(x)"));
    parenthetical->removeKindPrefix(std::nullopt);
    EXPECT_EQ(parenthetical->text()->string(), QStringLiteral("x"));
    parenthetical->addKindPrefix(std::nullopt);
    EXPECT_EQ(parenthetical->text()->string(), QStringLiteral("(x)"));

    FakeSelection selection;
    selection.start = parenthetical;
    // Kept because of its text "x"; the brackets alone would not save it, as the next steps show.
    parenthetical->destroy(selection);
    EXPECT_EQ(TreeNotation::describeChildren(*statement), QStringLiteral("P:ANN Par:(x) D:hi"));
    parenthetical->text()->replace(QStringLiteral("()"), std::nullopt, std::nullopt, std::nullopt);
    parenthetical->destroy(selection);
    EXPECT_EQ(TreeNotation::describeChildren(*statement), QStringLiteral("P:ANN Par:() D:hi")) << "the caret is in it";
    // With the caret moved to the cue, both conditions hold for the bare "()" and the paragraph
    // goes.
    selection.start = statement->firstChild();
    parenthetical->destroy(selection);
    EXPECT_EQ(TreeNotation::describeChildren(*statement), QStringLiteral("P:ANN D:hi"));
}

TEST(IntExt, aHeadingOfNothingButAPrefixGoesOnceTheCaretLeft)
{
    TestDocument document;
    TreeNotation::build(document, document.root(), QStringLiteral("S(H H:YARD G:a)"));
    BaseItem *scene = document.root()->firstChild();
    auto *prefixOnly = static_cast<IntExt *>(scene->firstChild());
    auto *yard = static_cast<IntExt *>(prefixOnly->next());
    ASSERT_TRUE(prefixOnly->isPrefixOnly());
    FakeSelection selection;
    selection.start = prefixOnly;
    prefixOnly->destroy(selection);
    // The caret is not in this heading, so it stays on account of its text alone, while the one
    // before stays on account of the caret.
    yard->destroy(selection);
    EXPECT_EQ(TreeNotation::describeChildren(*scene), QStringLiteral("H H:YARD G:a"));
    selection.start = yard->next();
    prefixOnly->destroy(selection);
    EXPECT_EQ(TreeNotation::describeChildren(*scene), QStringLiteral("H:YARD G:a"));
}

} // namespace
