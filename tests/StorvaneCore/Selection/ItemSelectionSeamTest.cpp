/*
 * Removes an empty container from a laid-out scene and checks where the caret is afterwards. One
 * test has the caret inside the container and removes it through the item's own method, the other
 * has it in a neighbouring text and uses the free function; both then read the selection's ends by
 * name.
 */
#include "SelectionFixture.h"

#include "Model/TocContainer.h"
#include "StorvaneCore/support/TreeNotation.h"

#include <gtest/gtest.h>

namespace {

class ContainerRemovalOnTheSelection : public SelectionFixture
{
public:
    // Counts from zero, so index 1 is the item after the heading; gives null when the parent has
    // too few children.
    BaseItem *child(BaseItem *parent, int index)
    {
        BaseItem *item = parent->firstChild();
        for (int i = 0; i < index && item; ++i)
            item = item->next();
        return item;
    }
};

// The emptied container that holds the selection's start hands the caret to the item before it.
TEST_F(ContainerRemovalOnTheSelection, TheCaretGoesToTheEndOfThePreviousItem)
{
    TreeNotation::build(document, document.root(), QStringLiteral("S(H:ONE G:hello F)"));
    BaseItem *scene = document.root()->firstChild();
    BaseItem *general = child(scene, 1);
    BaseItem *figure = child(scene, 2);
    // The name is what the ends are printed with in the final comparison.
    names.insert(general, QStringLiteral("general"));
    layout();
    selection.set(*figure, 0, *figure, 0);
    figure->destroy(static_cast<const ItemSelection &>(selection));
    EXPECT_TRUE(figure->removedFromContext());
    EXPECT_EQ(TreeNotation::describeChildren(*document.root()), QStringLiteral("S(H:ONE G:hello)"));
    // 5 is the length of "hello", so the caret stands behind its last character.
    EXPECT_EQ(ends(), QStringLiteral("general:5-general:5"));
}

TEST_F(ContainerRemovalOnTheSelection, ACaretElsewhereStays)
{
    TreeNotation::build(document, document.root(), QStringLiteral("S(H:ONE F G:hello)"));
    BaseItem *scene = document.root()->firstChild();
    BaseItem *figure = child(scene, 1);
    BaseItem *general = child(scene, 2);
    names.insert(general, QStringLiteral("general"));
    layout();
    // The caret stands in the item after the figure, so a removal that moved it would change the
    // item or the offset.
    selection.set(*general, 2, *general, 2);
    destroyEmptyContainer(*figure, selection);
    EXPECT_TRUE(figure->removedFromContext());
    EXPECT_EQ(ends(), QStringLiteral("general:2-general:2"));
}

} // namespace
