/*
 * Copies a selection into a tree of serialized items and compares that tree, written as one line
 * of text, with the expected shape. Each test builds a document from a short notation, lays it
 * out, sets the two ends of the selection and calls the copy helper, which turns the selection
 * into a stack and the stack into the tree. The table covers ends in one item, in neighbours, in a
 * speech and in different scenes; the last test also sends the copy through the archive and builds
 * items from it again.
 */
#include "SelectionFixture.h"

#include "Selection/ClipboardTree.h"

#include "ObjectStore/ObjectContext.h"
#include "StorvaneCore/support/TreeNotation.h"
#include "support/ResultMessages.h"

#include <gtest/gtest.h>

namespace {

// A node as "Type[text]{children}", the text only when the node has one.
QString describe(const SerializedItem &node)
{
    // The parts are appended in a fixed order, text, picture size, children, because the expected
    // strings are compared character by character.
    QString line = node.type;
    if (node.attributedString)
        line += QLatin1Char('[') + node.attributedString->string() + QLatin1Char(']');
    if (node.image)
        line += QStringLiteral("<%1x%2>").arg(node.image->width()).arg(node.image->height());
    if (!node.items.empty()) {
        QStringList children;
        // Recursion keeps document order, so a child in the wrong place fails the comparison as
        // surely as a missing one.
        for (const SerializedItem &child : node.items)
            children.append(describe(child));
        line += QLatin1Char('{') + children.join(QLatin1Char(' ')) + QLatin1Char('}');
    }
    return line;
}

class ClipboardTreeTest : public SelectionFixture
{
public:
    void build(const QString &notation)
    {
        TreeNotation::build(document, document.root(), notation);
        layout();
    }
    // Gives the first item that matches; an empty text matches any item of the wanted type. Texts
    // used as selection ends should be unique in their tree. A miss records a failure but does not
    // stop the test, and the callers dereference the result.
    BaseItem *find(const QString &text, std::optional<ItemType> type = std::nullopt)
    {
        BaseItem *found = document.root()->findFirst([&](BaseItem &item) {
            return (!type || item.type() == *type) && (text.isEmpty() || item.textString() == text);
        });
        EXPECT_NE(found, nullptr) << qPrintable(text);
        return found;
    }
    SerializedItem copy()
    {
        // The stack is used up by the serialization: it must hold something before the call and
        // nothing after it, so it cannot serve for a second copy.
        Stack stack = ClipboardTree::stackFor(selection);
        EXPECT_FALSE(stack.values.empty());
        SerializedItem tree = ClipboardTree::serializedItem(selection, stack, [](const BaseItem &) {
            // Stands in for the picture of an image item; its 4 by 3 pixels are what shows up as
            // <4x3> in the expected text.
            QImage image(4, 3, QImage::Format_ARGB32);
            image.fill(Qt::blue);
            return std::optional<QImage>(image);
        });
        EXPECT_TRUE(stack.values.empty());
        return tree;
    }
};

// Offsets count characters from the start of the item's text: from 2 in "alpha" leaves "pha", up
// to 3 in "gamma" leaves "gam".
struct CopyCase
{
    const char *name;
    const char *tree;
    const char *from;
    qsizetype fromOffset;
    const char *to;
    qsizetype toOffset;
    const char *copied;
};

void PrintTo(const CopyCase &c, std::ostream *stream)
{
    *stream << c.name;
}

class CopiedTree : public ClipboardTreeTest, public ::testing::WithParamInterface<CopyCase>
{
};

TEST_P(CopiedTree, holdsTheCoveredPartsUnderTheCommonAncestor)
{
    const CopyCase &c = GetParam();
    build(QString::fromLatin1(c.tree));
    selection.set(*find(QString::fromLatin1(c.from)), c.fromOffset, *find(QString::fromLatin1(c.to)), c.toOffset);
    EXPECT_EQ(describe(copy()), QString::fromLatin1(c.copied));
}

// The outermost node is the lowest item that holds both ends: the item itself for "alphabet" (1 to
// 5 gives "lpha"), the scene for neighbours, the root across scenes. A heading is copied only when
// it lies between the ends, so TWO appears and ONE does not.
INSTANTIATE_TEST_SUITE_P(
    Table, CopiedTree,
    ::testing::Values(
        CopyCase{"partsOfTwoGenerals", "S(H:ONE G:alpha G:gamma)", "alpha", 2, "gamma", 3,
                 "Scene{General[pha] General[gam]}"},
        CopyCase{"aWholeItemInTheMiddle", "S(H:ONE G:alpha G:beta G:gamma)", "alpha", 2, "gamma", 3,
                 "Scene{General[pha] General[beta] General[gam]}"},
        CopyCase{"withinOneItem", "S(H:ONE G:alphabet)", "alphabet", 1, "alphabet", 5, "General[lpha]"},
        CopyCase{"intoASpeech", "S(H:ONE G:alpha St(P:ANN D:hello))", "alpha", 3, "hello", 2,
                 "Scene{General[ha] Statement{Persona[ANN] Dialogue[he]}}"},
        CopyCase{"acrossScenes", "S(H:ONE G:alpha) S(H:TWO G:gamma)", "alpha", 3, "gamma", 1,
                 "Root{Scene{General[ha]} Scene{IntExt[INT. TWO] General[g]}}"},
        CopyCase{"aPicture", "S(H:ONE G:alpha Img G:gamma)", "alpha", 3, "gamma", 1,
                 "Scene{General[ha] Image<4x3> General[g]}"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ClipboardTreeTest, copyArchiveAndPasteKeepShapeAndTexts)
{
    build(QStringLiteral("S(H:ONE G:alpha St(P:ANN D:hello) G:gamma) S(H:TWO G:omega)"));
    // From the first character of "alpha" to the end of "omega", whose length is 5; the heading
    // ONE lies before the start and is therefore absent from the pasted first scene.
    selection.set(*find(QStringLiteral("alpha")), 0, *find(QStringLiteral("omega")), 5);
    const SerializedItem copied = copy();
    // The result must be checked before its value is read, hence the assertion that ends the test
    // on failure.
    Result<SerializedItem, Failure> read = SerializedItem::unarchived(copied.archived());
    ASSERT_TRUE(read.ok()) << qPrintable(read.error().message());
    EXPECT_EQ(describe(read.value()), describe(copied));
    EXPECT_EQ(read.value().count(), copied.count());

    const RebuiltItems pasted = createItem(read.value(), *document.revision(), document.context(),
                                           [](const QImage &) { return Result<QString, Failure>(QStringLiteral("x.png")); },
                                           std::nullopt);
    ASSERT_NE(pasted.item, nullptr);
    // The pasted item is the common root, so only its children are compared with the notation of
    // the two scenes.
    EXPECT_EQ(TreeNotation::describeChildren(*pasted.item),
              QStringLiteral("S(G:alpha St(P:ANN D:hello) G:gamma) S(H:TWO G:omega)"));
    EXPECT_EQ(failureMessage(pasted.item->validate()), QString());
}

} // namespace
