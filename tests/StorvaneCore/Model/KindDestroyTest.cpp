/*
 * Covers what destroy and erase do for kinds that guard their own content: parentheticals, the
 * table of contents and scene headings. Trees are built from a short notation, and a FakeSelection
 * stands in for the editor's caret and selected range. For parentheticals and headings, destroy is
 * a request the item may decline, depending on its text and on where the selection starts, so the
 * tests call it repeatedly and compare the remaining tree each time.
 */
#include "StorvaneCore/support/ModelTestSupport.h"
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"
#include "support/QtPrinters.h"

#include "Model/IntExt.h"
#include "Model/Parenthetical.h"
#include "Model/Root.h"
#include "Model/Text.h"

#include <gtest/gtest.h>

namespace {

// Adding and removing the kind's prefix puts the parentheses on and takes them off, "x" to "(x)"
// and back. The rest shows that destroy removes a parenthetical only when nothing but its
// parentheses is left and the selection starts elsewhere.
TEST(Parenthetical, destroyAndKindPrefixes)
{
    TestDocument document;
    TreeNotation::build(document, document.root(), QStringLiteral("S(H St(P:ANN Par:x D:hi))"));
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
    // The text is "(x)", so the item stays because it still has content.
    parenthetical->destroy(selection);
    EXPECT_EQ(TreeNotation::describeChildren(*statement), QStringLiteral("P:ANN Par:(x) D:hi"));
    parenthetical->text()->replace(QStringLiteral("()"), std::nullopt, std::nullopt, std::nullopt);
    parenthetical->destroy(selection);
    EXPECT_EQ(TreeNotation::describeChildren(*statement), QStringLiteral("P:ANN Par:() D:hi")) << "the caret is in it";
    // The selection moves to the cue in front. Nothing else has changed since the refused call, so
    // the position of the caret is what decides.
    selection.start = statement->firstChild();
    parenthetical->destroy(selection);
    EXPECT_EQ(TreeNotation::describeChildren(*statement), QStringLiteral("P:ANN D:hi"));
}

TEST(Parenthetical, itsParenthesesStayOutOfCaretAndErasing)
{
    TestDocument document;
    BaseItem *probe = document.item(ItemType::parenthetical, QStringLiteral("(quietly)"));
    EXPECT_EQ(probe->availableCaretPlaces(), 9) << "from after the opening to before the closing parenthesis";
    EXPECT_EQ(probe->length(), 8);

    struct Case
    {
        TextRange selected;
        QString after;
    };
    // The letters of "(quietly)" have offsets 1 to 7. A selection of one parenthesis erases
    // nothing; {0, 3} covers "(qu" but takes only "qu", and {6, 3} covers "ly)" but takes only
    // "ly".
    const Case cases[] = {
        {{0, 1}, QStringLiteral("(quietly)")},
        {{8, 1}, QStringLiteral("(quietly)")},
        {{0, 3}, QStringLiteral("(ietly)")},
        {{6, 3}, QStringLiteral("(quiet)")},
    };
    for (const Case &c : cases) {
        // Erasing changes the text, so each case gets a parenthetical of its own.
        BaseItem *parenthetical = document.item(ItemType::parenthetical, QStringLiteral("(quietly)"));
        FakeSelection selection;
        selection.covered = c.selected;
        parenthetical->erase(selection, false);
        EXPECT_EQ(parenthetical->text()->string(), c.after) << c.selected.location << "+" << c.selected.length;
    }
}

TEST(Toc, destroyRemovesTheTableWhereverTheSelectionStarts)
{
    // The three places tried: in the table itself, in the title beside it, and nowhere. Unlike a
    // parenthetical, the table goes in all of them.
    enum class Start { table, title, none };
    for (const Start start : {Start::table, Start::title, Start::none}) {
        TestDocument document;
        TreeNotation::build(document, document.root(), QStringLiteral("TC(G:Contents Toc) S(H:ONE G:x)"));
        BaseItem *container = document.root()->firstChild();
        BaseItem *table = container->firstChild()->next();
        ASSERT_EQ(table->type(), ItemType::toc);
        FakeSelection selection;
        selection.start = start == Start::table ? table : start == Start::title ? container->firstChild() : nullptr;
        table->destroy(selection);
        EXPECT_TRUE(table->removedFromContext()) << int(start);
        // Only the table is removed; its container and the title in it stay.
        EXPECT_EQ(TreeNotation::describeChildren(*document.root()), QStringLiteral("TC(G:Contents) S(H:ONE G:x)"))
            << int(start);
        EXPECT_EQ(selection.caret.item, nullptr) << "the caret is left alone";
    }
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
    // Declined, because the selection starts in this heading, although it holds no more than its
    // prefix.
    prefixOnly->destroy(selection);
    // The selection is not in this heading, so it stays on account of the word behind its prefix.
    yard->destroy(selection);
    EXPECT_EQ(TreeNotation::describeChildren(*scene), QStringLiteral("H H:YARD G:a"));
    // Once the selection starts in the paragraph, the same call on the same heading removes it.
    selection.start = yard->next();
    prefixOnly->destroy(selection);
    EXPECT_EQ(TreeNotation::describeChildren(*scene), QStringLiteral("H:YARD G:a"));
}

} // namespace
