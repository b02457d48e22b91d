/*
 * Checks that destroying an emptied container takes it out of the item tree, and where the caret
 * lands afterwards. A case builds its tree from the one-line notation, finds the container by
 * child positions, destroys it and compares the tree, described in the same notation, with the
 * expected string. The fake selection goes into destroy with the caret's start and comes back with
 * the place given to it. Two further tests cover refusals: a container that still holds a child
 * stays quietly, one without revision raises a fatal error.
 */
#include "StorvaneCore/support/ModelTestSupport.h"
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"
#include "support/FatalErrors.h"
#include "support/QtPrinters.h"

#include "Model/Figure.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Model/TocContainer.h"
#include "support/ResultMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each step goes to the first child and then index siblings along, so {0, 2} is the third child of
// the root's first child. Too short a row of siblings gives null; a path may miss in this way at
// its last step, since an earlier miss leaves nothing to descend from.
BaseItem *itemAt(BaseItem *root, const std::vector<int> &path)
{
    BaseItem *item = root;
    for (int index : path) {
        item = item->firstChild();
        for (int i = 0; i < index && item; ++i)
            item = item->next();
    }
    return item;
}

// The caret as "<notation code>:<text>@<offset>", "-" when it was not placed.
QString caretOf(const FakeSelection &selection)
{
    if (!selection.caret.item)
        return QStringLiteral("-");
    const BaseItem *item = selection.caret.item;
    // An item without text counts as empty, which is why a caret in a figure reads "Figure:@1".
    QString text = item->text() ? item->text()->string().value_or(QString()) : QString();
    // The notation leaves this heading prefix out, so its five characters are cut here too. The
    // offset is not shifted along with it.
    if (text.startsWith(QLatin1String("INT. ")))
        text = text.mid(5);
    return QStringLiteral("%1:%2@%3").arg(item->entityName(), text).arg(selection.caret.offset);
}

struct RemovalCase
{
    const char *templateName;
    const char *before;
    std::vector<int> container; // its path of child positions from the root
    bool caretInside;
    const char *after;
    const char *caret;
};

// GoogleTest finds this overload through the argument's namespace and names a failing case by it
// instead of dumping the bytes of the struct.
void PrintTo(const RemovalCase &c, std::ostream *stream)
{
    *stream << c.templateName << ": " << c.before;
}

class ContainerRemoval : public ::testing::TestWithParam<RemovalCase>
{
};

TEST_P(ContainerRemoval, removesTheEmptiedContainerAndKeepsTheCaretInTheText)
{
    const RemovalCase &c = GetParam();
    TestDocument document{QString::fromLatin1(c.templateName)};
    TreeNotation::build(document, document.root(), QString::fromLatin1(c.before));
    BaseItem *container = itemAt(document.root(), c.container);
    ASSERT_NE(container, nullptr);
    FakeSelection selection;
    selection.start = c.caretInside ? container : document.root()->lastItemWithCaretPlaces();
    container->destroy(selection);
    // The object can still be asked after destroy: it has left its context, but the pointer stays
    // usable here.
    EXPECT_TRUE(container->removedFromContext());
    EXPECT_EQ(TreeNotation::describeChildren(*document.root()), QString::fromLatin1(c.after));
    EXPECT_EQ(caretOf(selection), QString::fromLatin1(c.caret));
    EXPECT_EQ(failureMessage(document.root()->validate()), QString());
}

// In the first case {0, 2} is the F. The caret goes to the end of the item before it, behind the
// five characters of "hello".
INSTANTIATE_TEST_SUITE_P(
    Kinds, ContainerRemoval,
    ::testing::Values(
        RemovalCase{"Screenplay", "S(H:ONE G:hello F)", {0, 2}, true, "S(H:ONE G:hello)", "General:hello@5"},
        // The caret elsewhere stays where it is.
        RemovalCase{"Screenplay", "S(H:ONE F G:hello)", {0, 1}, false, "S(H:ONE G:hello)", "-"},
        // A figure takes the caret after its picture.
        RemovalCase{"Screenplay", "S(H:ONE F(Img) F)", {0, 2}, true, "S(H:ONE F(Img))", "Figure:@1"},
        RemovalCase{"Screenplay", "TP(T:TITLE TC) S(H:ONE G:x)", {0, 1}, true, "TP(T:TITLE) S(H:ONE G:x)",
                    "Title:TITLE@5"},
        // Nothing before it: a new empty paragraph, put where a paragraph may stand, takes the caret.
        RemovalCase{"Screenplay", "TC S(H:ONE G:x)", {0}, true, "S(G) S(H:ONE G:x)", "General:@0"},
        RemovalCase{"Screenplay", "TP(TC) S(H:ONE G:x)", {0, 0}, true, "S(G) S(H:ONE G:x)", "General:@0"},
        RemovalCase{"Screenplay with Acts", "TC A(AI:ONE S(H:a G:x))", {0}, true, "A(S(G)) A(AI:ONE S(H:a G:x))",
                    "General:@0"}));

TEST(ContainerRemoval, aContainerThatStillHoldsAChildStays)
{
    TestDocument document;
    TreeNotation::build(document, document.root(), QStringLiteral("S(H:ONE G:hello F(Img)) TC(G:Contents Toc)"));
    BaseItem *figure = itemAt(document.root(), {0, 2});
    BaseItem *table = itemAt(document.root(), {1});
    EXPECT_EQ(figure->availableCaretPlaces(), 2);
    FakeSelection selection;
    selection.start = figure;
    figure->destroy(selection);
    selection.start = table;
    table->destroy(selection);
    EXPECT_EQ(TreeNotation::describeChildren(*document.root()),
              QStringLiteral("S(H:ONE G:hello F(Img)) TC(G:Contents Toc)"));
    EXPECT_EQ(caretOf(selection), QStringLiteral("-"));

    // Once the picture is gone the figure goes too.
    selection.start = figure;
    // The order matters: the same call on the figure did nothing above while the picture was its
    // child.
    figure->firstChild()->destroy(selection);
    figure->destroy(selection);
    EXPECT_EQ(TreeNotation::describeChildren(*document.root()), QStringLiteral("S(H:ONE G:hello) TC(G:Contents Toc)"));
    EXPECT_EQ(caretOf(selection), QStringLiteral("General:hello@5"));
}

TEST(ContainerRemoval, aContainerWithoutRevisionIsAFaultOfTheProgram)
{
    TestDocument document;
    TreeNotation::build(document, document.root(), QStringLiteral("S(H:ONE G:hello F) TC"));
    FatalErrorsThrow throwing;
    FakeSelection selection;
    for (BaseItem *container : {itemAt(document.root(), {0, 2}), itemAt(document.root(), {1})}) {
        container->setRevision(nullptr);
        EXPECT_THROW(container->destroy(selection), FatalErrorThrown) << container->entityName().toStdString();
        // The fault must come before the removal, so the container is still in its context.
        EXPECT_FALSE(container->removedFromContext());
    }
}

} // namespace
