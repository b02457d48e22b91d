/*
 * Checks what the editor's selection answers about a small document of two scenes. The fixture
 * builds and lays out the tree in its constructor, and each test then places the selection's ends
 * with set() and asks about order, containment, overlap, walks, text or geometry. Tree positions
 * come first, because containment and the swapping of reversed ends rest on the same document
 * order. Tests that add items or replace text call layout() again before they query. The tables of
 * cases refer to items by name and look them up when a case runs.
 */
#include "SelectionFixture.h"

#include "Selection/TreePath.h"

#include "Layout/ProxyContainer.h"
#include "Model/Text.h"
#include "Text/AttributedString.h"

#include <gtest/gtest.h>

namespace {

// root
//   scene1: h1 "INT. ROOM - DAY", a "Alpha beta gamma", b "Delta", c "Epsilon zeta"
//   scene2: h2 "EXT. YARD - NIGHT", d "Omega"
class SelectionQueries : public SelectionFixture
{
public:
    // A null parent puts an item directly under the root, so the two scenes become its children in
    // the order of creation. Creation order is also the document order that the tests below rely
    // on. The layout comes last, when the whole tree is in place.
    SelectionQueries()
    {
        scene1 = named(QStringLiteral("scene1"), nullptr, ItemType::scene);
        h1 = named(QStringLiteral("h1"), scene1, ItemType::intExt, QStringLiteral("INT. ROOM - DAY"));
        a = named(QStringLiteral("a"), scene1, ItemType::general, QStringLiteral("Alpha beta gamma"));
        b = named(QStringLiteral("b"), scene1, ItemType::general, QStringLiteral("Delta"));
        c = named(QStringLiteral("c"), scene1, ItemType::general, QStringLiteral("Epsilon zeta"));
        scene2 = named(QStringLiteral("scene2"), nullptr, ItemType::scene);
        h2 = named(QStringLiteral("h2"), scene2, ItemType::intExt, QStringLiteral("EXT. YARD - NIGHT"));
        d = named(QStringLiteral("d"), scene2, ItemType::general, QStringLiteral("Omega"));
        layout();
    }

    // Dereferences the lookup unchecked, so the item must already have a proxy.
    Proxy &proxy(BaseItem *item) { return *proxies.proxyFor(*item); }
    // Finds an item by the name it is registered under, "root" included. The case tables need this
    // because their rows are built before any fixture exists and so can't hold item pointers. An
    // unknown name gives nullptr, and the callers dereference the result at once, so a row may use
    // only registered names.
    BaseItem *byName(const char *name)
    {
        for (auto it = names.cbegin(); it != names.cend(); ++it) {
            if (it.value() == QLatin1String(name))
                return const_cast<BaseItem *>(it.key());
        }
        return nullptr;
    }

    BaseItem *scene1, *h1, *a, *b, *c, *scene2, *h2, *d;
};

TEST_F(SelectionQueries, AFreshSelectionAnswersNothing)
{
    EXPECT_FALSE(selection.exists());
    EXPECT_EQ(selection.current(), -1);
    EXPECT_TRUE(selection.leftAffinity);
    EXPECT_EQ(selection.activeBorder, ActiveBorder::notSet);
    EXPECT_EQ(selection.description(), QStringLiteral("-"));
    EXPECT_FALSE(selection.containsInTheMiddle(*b));
    EXPECT_EQ(selection.startItem(), nullptr);
    EXPECT_EQ(selection.endItem(), nullptr);
    EXPECT_FALSE(selection.collapsed());
    EXPECT_FALSE(selection.position().has_value());
    EXPECT_FALSE(selection.leftMarkerPos().has_value());
    EXPECT_EQ(selection.page(), nullptr);
    EXPECT_EQ(selection.text(), QString());
    // Neither force without nodes nor a node without force starts a walk here; the last check
    // shows the two working together.
    EXPECT_EQ(walked({.force = true}), QString());
    EXPECT_EQ(walked({.from = b}), QString());
    // Forced, a walk of a selection that does not exist runs between the given nodes.
    EXPECT_EQ(walked({.from = b, .to = c, .force = true}), QStringLiteral("b c scene1 root"));
}

// A path holds one number per level, with child i written as 2i + 1 and a closing offset k as 2k.
// For a at offset 2, scene1 is child 0 and gives 1, a is child 1 and gives 3, and the offset gives
// 4. The odd and even numbers interleave, so offset k of a container falls between its children k
// - 1 and k. The root has no level above it and its path is empty.
TEST_F(SelectionQueries, TreePathsListChildIndicesAndOffsets)
{
    EXPECT_EQ(TreePath(proxy(a), 2).description(), QStringLiteral("[ 1  3  4 ]"));
    EXPECT_EQ(TreePath(proxy(d)).description(), QStringLiteral("[ 3  3 ]"));
    EXPECT_EQ(TreePath(*proxies.root()).description(), QStringLiteral("[]"));
}

// One pair of positions to compare. An offset of nullopt means the proxy as a whole, which is a
// different position from any offset inside it.
struct OrderCase
{
    const char *name;
    const char *first;
    std::optional<qsizetype> firstOffset;
    const char *second;
    std::optional<qsizetype> secondOffset;
    // The expected answers to "first before second" and "second before first". Both are false for
    // equal positions, since the order is strict.
    bool before;
    bool after;
};

// Lets GoogleTest print a failing row by its name instead of dumping its bytes.
void PrintTo(const OrderCase &row, std::ostream *out)
{
    *out << row.name;
}

class TreePathOrder : public SelectionQueries, public ::testing::WithParamInterface<OrderCase>
{
};

// Checks each pair in both directions and by both ways of ordering, so a comparison that answered
// true for equal positions would show up.
TEST_P(TreePathOrder, ComparesBothWays)
{
    const OrderCase &row = GetParam();
    const TreePath first(proxy(byName(row.first)), row.firstOffset);
    const TreePath second(proxy(byName(row.second)), row.secondOffset);
    EXPECT_EQ(first.compare(second), row.before) << first.description().toStdString() << " "
                                                  << second.description().toStdString();
    EXPECT_EQ(second.compare(first), row.after);
    // Ordered from the common ancestor down, without the paths.
    EXPECT_EQ(TreePath::before(first.proxy(), row.firstOffset, second.proxy(), row.secondOffset), row.before);
    EXPECT_EQ(TreePath::before(second.proxy(), row.secondOffset, first.proxy(), row.firstOffset), row.after);
}

// In path numbers, scene1 at offset 0 is [ 1 0 ], h1 is [ 1 1 ] and scene1 at offset 1 is [ 1 2 ],
// which gives the first two rows. Where one path is the beginning of the other, the longer one
// comes first: b at offset 3 is [ 1 5 6 ] and precedes b as a whole, [ 1 5 ]. By the same rule a
// child precedes its parent and everything precedes the root.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreePathOrder,
    ::testing::Values(
        OrderCase{"containerOffset0BeforeFirstChild", "scene1", 0, "h1", std::nullopt, true, false},
        OrderCase{"firstChildBeforeContainerOffset1", "h1", std::nullopt, "scene1", 1, true, false},
        OrderCase{"proxyBeforeItsParent", "a", std::nullopt, "scene1", std::nullopt, true, false},
        OrderCase{"lastDescendantBeforeAncestor", "d", std::nullopt, "root", std::nullopt, true, false},
        OrderCase{"offsetBeforeTheProxyAsAWhole", "b", 3, "b", std::nullopt, true, false},
        OrderCase{"offsetsInOrder", "a", 2, "a", 3, true, false},
        OrderCase{"equalPathsNeitherWay", "c", 4, "c", 4, false, false},
        OrderCase{"equalWholeProxiesNeitherWay", "c", std::nullopt, "c", std::nullopt, false, false},
        OrderCase{"siblingsInOrder", "a", 9, "b", 0, true, false},
        OrderCase{"acrossScenes", "c", std::nullopt, "h2", 0, true, false}),
    [](const ::testing::TestParamInfo<OrderCase> &info) { return std::string(info.param.name); });

// Every pair of positions of a deeper tree (speeches in scenes, a scene of many paragraphs) is ordered
// as the two paths order it: proxies and their ancestors, siblings far apart, and offsets before, between
// and after a container's children.
TEST_F(SelectionQueries, PositionsAreOrderedAsTheirPathsOrderThem)
{
    BaseItem *scene3 = named(QStringLiteral("scene3"), nullptr, ItemType::scene);
    named(QStringLiteral("h3"), scene3, ItemType::intExt, QStringLiteral("INT. HALL - DAY"));
    for (int speech = 0; speech < 2; ++speech) {
        BaseItem *statement = named(QStringLiteral("speech%1").arg(speech), scene3, ItemType::statement);
        named(QStringLiteral("cue%1").arg(speech), statement, ItemType::persona, QStringLiteral("ANNA"));
        named(QStringLiteral("line%1").arg(speech), statement, ItemType::dialog, QStringLiteral("Yes."));
    }
    for (int paragraph = 0; paragraph < 6; ++paragraph)
        named(QStringLiteral("p%1").arg(paragraph), scene3, ItemType::general, QStringLiteral("Rain."));
    // The new items need a layout of their own before allProxies() is asked for them.
    layout();

    const std::vector<Proxy *> all = proxies.allProxies();
    // Keeps the loops below from passing over a nearly empty list. The named items come to 23 with
    // the root: nine from the fixture and fourteen added here.
    ASSERT_GT(all.size(), 20u);
    // Chosen against the child counts: scene3 has nine children, so 4 falls among them and 9 after
    // the last. In scene1, with four children, 4 is already the end and 9 lies beyond it.
    const std::optional<qsizetype> offsets[] = {std::nullopt, 0, 1, 2, 4, 9};
    for (const Proxy *first : all) {
        for (const std::optional<qsizetype> firstOffset : offsets) {
            const TreePath firstPath(*first, firstOffset);
            for (const Proxy *second : all) {
                for (const std::optional<qsizetype> secondOffset : offsets) {
                    const TreePath secondPath(*second, secondOffset);
                    // The paths serve as the reference for the ordering that works without them.
                    // An ASSERT ends the test at the first mismatch, where an EXPECT could print
                    // thousands: 23 proxies with six offsets each make 138 positions and 19,044
                    // pairs.
                    ASSERT_EQ(TreePath::before(*first, firstOffset, *second, secondOffset), firstPath.compare(secondPath))
                        << firstPath.description().toStdString() << " " << secondPath.description().toStdString();
                }
            }
        }
    }
}

TEST_F(SelectionQueries, ContainsInTheMiddleOrdersItemsAsWholes)
{
    // set() returns whether it had to swap the ends, so false confirms that these were given in
    // document order.
    ASSERT_FALSE(selection.set(*a, 2, *c, 3));
    EXPECT_TRUE(selection.containsInTheMiddle(*b));
    // The end at c:3 lies inside c, and c as a whole comes after every position inside it, so c is
    // already past the end.
    EXPECT_FALSE(selection.containsInTheMiddle(*c));
    // The positions inside a lie before a taken as a whole.
    EXPECT_TRUE(selection.containsInTheMiddle(*a));
    EXPECT_FALSE(selection.containsInTheMiddle(*d));

    // A caret holds nothing in the middle, neither its paragraph nor the containers around it.
    ASSERT_FALSE(selection.set(*b, 2, *b, 2));
    for (const BaseItem *item : {a, b, c, scene1})
        EXPECT_FALSE(selection.containsInTheMiddle(*item)) << item->description().toStdString();
}

// Ends given in reverse are swapped, within one paragraph as across paragraphs and scenes.
TEST_F(SelectionQueries, EndsGivenInReverseAreSwapped)
{
    struct Case
    {
        const char *name;
        BaseItem *startItem;
        qsizetype startOffset;
        BaseItem *endItem;
        qsizetype endOffset;
        bool swapped;
    };
    const Case cases[] = {
        {"caret", b, 2, b, 2, false},
        {"forwardInAParagraph", b, 1, b, 4, false},
        {"backwardInAParagraph", b, 4, b, 1, true},
        {"forwardAcrossParagraphs", a, 5, c, 1, false},
        {"backwardAcrossScenes", d, 0, b, 3, true},
    };
    // Within the loop c is the row and hides the paragraph of that name, which the table above has
    // already read.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A caret isn't counted as swapped, since neither of its equal ends lies before the other.
        EXPECT_EQ(selection.set(*c.startItem, c.startOffset, *c.endItem, c.endOffset), c.swapped);
        BaseItem *first = c.swapped ? c.endItem : c.startItem;
        BaseItem *last = c.swapped ? c.startItem : c.endItem;
        EXPECT_EQ(selection.startItem(), first);
        EXPECT_EQ(selection.endItem(), last);
        EXPECT_EQ(selection.startOffset(), c.swapped ? c.endOffset : c.startOffset);
        EXPECT_EQ(selection.endOffset(), c.swapped ? c.startOffset : c.endOffset);
        // The ends are stored in document order, so even a range given backwards doesn't read as
        // inverted afterwards.
        EXPECT_FALSE(selection.inverted());
    }
}

TEST_F(SelectionQueries, ContainsClampsAnInfoOffsetToTheItem)
{
    selection.set(*a, 2, *c, 3);
    EXPECT_TRUE(selection.contains({b, 1, true}));
    // The offset 99 is cut to 16, the length of a, which lies after the start at 2 and before the
    // end in c.
    EXPECT_TRUE(selection.contains({a, 99, true}));
    // Item a as a whole lies between the ends, yet its places before the start stay outside.
    EXPECT_FALSE(selection.contains({a, 1, true}));
    EXPECT_FALSE(selection.contains({d, 1, true}));
    // The end itself belongs to the selection: c:3 is inside and c:4 is not.
    EXPECT_TRUE(selection.contains({c, 3, true}));
    EXPECT_FALSE(selection.contains({c, 4, true}));
    // Without an offset there is no place to test, so the answer is false even for b, which lies
    // wholly between the ends.
    EXPECT_FALSE(selection.contains({b, std::nullopt, true}));
    EXPECT_EQ((SelectionInfo{a, 99, true}.effectiveOffset()), 16);
    // A missing offset comes out as -1, which can't be confused with a real place in the text.
    EXPECT_EQ((SelectionInfo{a, std::nullopt, true}.effectiveOffset()), -1);
}

// One selection, one place and whether that place is inside. The offsets are plain numbers here,
// as a place without an offset is covered by the test above.
struct ContainsCase
{
    const char *name;
    const char *startItem;
    qsizetype startOffset;
    const char *endItem;
    qsizetype endOffset;
    const char *item;
    qsizetype offset;
    bool inside;
};

void PrintTo(const ContainsCase &row, std::ostream *out)
{
    *out << row.name;
}

class SelectionContains : public SelectionQueries, public ::testing::WithParamInterface<ContainsCase>
{
};

// Both ends are inclusive, so a caret at b:3 contains b:3 and nothing else. The offset is cut to
// the item's length before it is compared: a:99 becomes a:16, which is outside a selection from 6
// to 10 but inside one from 6 to 16. In a middle item every place counts, from 0 to its length.
TEST_P(SelectionContains, TakesInOnlyThePlacesBetweenTheEnds)
{
    const ContainsCase &row = GetParam();
    selection.set(*byName(row.startItem), row.startOffset, *byName(row.endItem), row.endOffset);
    // Holds for the caret rows too: a collapsed selection still exists.
    ASSERT_TRUE(selection.exists());
    EXPECT_EQ(selection.contains({byName(row.item), row.offset, true}), row.inside);
}

// a "Alpha beta gamma" (16), b "Delta" (5), c "Epsilon zeta" (12), d "Omega" (5).
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionContains,
    ::testing::Values(
        ContainsCase{"oneItemBeforeTheStart", "a", 6, "a", 10, "a", 2, false},
        ContainsCase{"oneItemJustBeforeTheStart", "a", 6, "a", 10, "a", 5, false},
        ContainsCase{"oneItemAtTheStart", "a", 6, "a", 10, "a", 6, true},
        ContainsCase{"oneItemBetween", "a", 6, "a", 10, "a", 8, true},
        ContainsCase{"oneItemAtTheEnd", "a", 6, "a", 10, "a", 10, true},
        ContainsCase{"oneItemJustAfterTheEnd", "a", 6, "a", 10, "a", 11, false},
        ContainsCase{"oneItemBeyondTheLengthClampsAfterTheEnd", "a", 6, "a", 10, "a", 99, false},
        ContainsCase{"oneItemEndingAtTheLengthTakesInBeyond", "a", 6, "a", 16, "a", 99, true},
        ContainsCase{"oneItemOtherItem", "a", 6, "a", 10, "b", 2, false},
        ContainsCase{"caretAtItsPlace", "b", 3, "b", 3, "b", 3, true},
        ContainsCase{"caretElsewhere", "b", 3, "b", 3, "b", 2, false},
        ContainsCase{"startItemBeforeItsOffset", "a", 6, "c", 4, "a", 5, false},
        ContainsCase{"startItemFromItsOffsetOn", "a", 6, "c", 4, "a", 6, true},
        ContainsCase{"startItemAtItsLength", "a", 6, "c", 4, "a", 16, true},
        ContainsCase{"middleItemStart", "a", 6, "c", 4, "b", 0, true},
        ContainsCase{"middleItemEnd", "a", 6, "c", 4, "b", 5, true},
        ContainsCase{"endItemAtItsStart", "a", 6, "c", 4, "c", 0, true},
        ContainsCase{"endItemUpToItsOffset", "a", 6, "c", 4, "c", 4, true},
        ContainsCase{"endItemAfterItsOffset", "a", 6, "c", 4, "c", 5, false},
        ContainsCase{"itemBeforeTheRange", "b", 1, "c", 4, "a", 3, false},
        ContainsCase{"itemAfterTheRange", "a", 6, "c", 4, "d", 0, false},
        ContainsCase{"acrossScenesMiddleHeading", "c", 4, "d", 2, "h2", 3, true},
        ContainsCase{"acrossScenesEndItem", "c", 4, "d", 2, "d", 3, false}),
    [](const ::testing::TestParamInfo<ContainsCase> &info) { return std::string(info.param.name); });

// The selection runs from a:6 to c:7, and a TextRange is a location and a length. In a it leaves 6
// to 16, hence {6, 10}; b is covered whole; in c it leaves the first seven characters.
TEST_F(SelectionQueries, IntersectionOfProxyRanges)
{
    selection.set(*a, 6, *c, 7);
    EXPECT_EQ(selection.intersection(proxy(a), TextRange{0, 16}), (TextRange{6, 10}));
    // The asked range ends at 4, before the selection starts at 6, and no overlap is answered with
    // nullopt rather than an empty range.
    EXPECT_EQ(selection.intersection(proxy(a), TextRange{0, 4}), std::nullopt);
    EXPECT_EQ(selection.intersection(proxy(b), TextRange{0, 5}), (TextRange{0, 5}));
    EXPECT_EQ(selection.intersection(proxy(c), TextRange{0, 12}), (TextRange{0, 7}));
    EXPECT_EQ(selection.intersection(proxy(d), TextRange{0, 5}), std::nullopt);
    // The ItemSelection form answers an empty range where the selection covers nothing.
    EXPECT_EQ(selection.intersection(*d, TextRange{0, 5}).length, 0);
    EXPECT_EQ(selection.intersection(*c, TextRange{0, 12}), (TextRange{0, 7}));

    selection.set(*b, 2, *b, 2);
    // A caret inside the asked range gives an empty range at its place, so it can be told from no
    // overlap at all.
    EXPECT_EQ(selection.intersection(proxy(b), TextRange{0, 5}), (TextRange{2, 0}));
}

TEST_F(SelectionQueries, PositionAndEnds)
{
    // "Delta" has five characters, so offset 5 is its end.
    selection.set(*b, 5, *b, 5);
    EXPECT_TRUE(selection.atEnd());
    EXPECT_TRUE(selection.endAtEnd());
    EXPECT_EQ(selection.position(), CaretPosition::after);
    selection.set(*b, 2, *b, 2);
    EXPECT_EQ(selection.position(), CaretPosition::between);
    // In a heading the text is taken to begin after the static prefix, so a caret right behind the
    // prefix reads as before, not between.
    const qsizetype prefix = h1->staticPrefix().size();
    selection.set(*h1, prefix, *h1, prefix);
    EXPECT_EQ(selection.position(), CaretPosition::before);
    EXPECT_EQ(selection.description().startsWith(QStringLiteral("[")), true);
    EXPECT_TRUE(selection.description().endsWith(QStringLiteral("Active:notSet Left affinity:true]")));
}

TEST_F(SelectionQueries, PositionOfAnEmptyParagraphIsAfter)
{
    BaseItem *empty = named(QStringLiteral("empty"), scene2, ItemType::general, QString());
    layout();
    // Offset 0 is both the start and the end of an empty paragraph, and the end wins.
    selection.set(*empty, 0, *empty, 0);
    EXPECT_EQ(selection.position(), CaretPosition::after);
}

// A walk goes through the covered items in document order and gives each container after its last
// covered child. From c to d, scene1 therefore follows c, while scene2 waits until h2 and d are
// done. The ancestors up to the root close the walk unless it is told to stop at the common
// ancestor.
TEST_F(SelectionQueries, WalksVisitCoveredNodesThenAncestors)
{
    selection.set(*a, 2, *a, 5);
    EXPECT_EQ(walked(), QStringLiteral("a scene1 root"));
    // With both ends in one item the common ancestor is the item itself, so not even its scene is
    // visited.
    EXPECT_EQ(walked({.upToCommonAncestor = true}), QStringLiteral("a"));
    selection.set(*c, 2, *d, 1);
    EXPECT_EQ(walked(), QStringLiteral("c scene1 h2 d scene2 root"));
    // The ends lie in different scenes, so their common ancestor is the root and the option
    // shortens nothing.
    EXPECT_EQ(walked({.upToCommonAncestor = true}), QStringLiteral("c scene1 h2 d scene2 root"));
    selection.set(*a, 1, *c, 1);
    EXPECT_EQ(walked({.upToCommonAncestor = true}), QStringLiteral("a b c scene1"));
}

TEST_F(SelectionQueries, ACaretWalksOnlyWhenCollapsedCaretsAreIncluded)
{
    selection.set(*b, 2, *b, 2);
    EXPECT_EQ(walked(), QString());
    // A caret's walk gives its paragraph alone, without the scene and root that follow a range.
    EXPECT_EQ(walked({.includeCollapsed = true}), QStringLiteral("b"));
    EXPECT_EQ(selection.text(), QString());
}

// The from and to nodes take the place of the selection's own ends: d isn't even covered by this
// selection. The same node given twice is a valid walk of one item.
TEST_F(SelectionQueries, AWalkWhoseFirstNodeLiesAfterItsLastVisitsNothing)
{
    selection.set(*a, 1, *c, 1);
    EXPECT_EQ(walked({.from = d, .to = b}), QString());
    EXPECT_EQ(walked({.from = b, .to = b}), QStringLiteral("b scene1 root"));
}

TEST_F(SelectionQueries, TextJoinsTheSelectedPartsWithoutSeparator)
{
    // "gamma" starts at offset 11 of a and "Epsilon" is the first seven characters of c, with b
    // whole between them.
    selection.set(*a, 11, *c, 7);
    EXPECT_EQ(selection.text(), QStringLiteral("gammaDeltaEpsilon"));
    selection.set(*d, 1, *d, 3);
    EXPECT_EQ(selection.text(), QStringLiteral("me"));
}

// The two arguments limit the output to a run of items, and the selection limits the text within
// each of them. Each line is a blank, the selected part and a line break. Items outside the
// selection add nothing, not even an empty line.
TEST_F(SelectionQueries, PlainTextGivesALinePerItemEachBeginningWithABlank)
{
    selection.set(*a, 11, *b, 3);
    EXPECT_EQ(selection.plainText(*a, *b), QStringLiteral(" gamma\n Del\n"));
    EXPECT_EQ(selection.plainText(*a, *a), QStringLiteral(" gamma\n"));
    EXPECT_EQ(selection.plainText(*c, *d), QString());
    // Emoji and combining marks are whole characters of the offsets.
    MutableAttributedString text(d->attributedString().value());
    // This makes four characters from six UTF-16 units: a, the emoji (two units), e with its
    // accent (two units) and z. Offsets 1 to 3 therefore take in the emoji and the accented e,
    // where counting units would stop after the emoji.
    text.replace(text.wholeRange(), QStringLiteral("a\U0001F600e\u0301z"));
    d->text()->setAttributedString(text);
    layout();
    selection.set(*d, 1, *d, 3);
    EXPECT_EQ(selection.plainText(*d, *d), QStringLiteral(" \U0001F600e\u0301\n"));
    EXPECT_EQ(selection.text(), QStringLiteral("\U0001F600e\u0301"));
}

// The callback gets the full string of each item the selection touches, not the selected part: b
// arrives as "Delta" although the selection starts at 1. The scenes are passed over as they carry
// no text.
TEST_F(SelectionQueries, EachWholeAttributedStringTouchesEveryItemWithText)
{
    selection.set(*b, 1, *d, 2);
    QStringList seen;
    selection.eachWholeAttributedString([&](BaseItem &item, const AttributedString *text) {
        // The string arrives as a pointer, so it is tested first; a null one would show as "none"
        // in the joined list and fail the comparison.
        seen.append(nameOf(&item) + QStringLiteral("=") + (text ? text->string() : QStringLiteral("none")));
    });
    EXPECT_EQ(seen.join(QLatin1Char(' ')),
              QStringLiteral("b=Delta c=Epsilon zeta h2=%1 d=Omega").arg(h2->textString().value()));
    seen.clear();
    // A caret still reaches its paragraph here, unlike in a default walk.
    selection.set(*b, 1, *b, 1);
    selection.eachWholeAttributedString([&](BaseItem &item, const AttributedString *) { seen.append(nameOf(&item)); });
    EXPECT_EQ(seen, QStringList{QStringLiteral("b")});
}

TEST_F(SelectionQueries, GuardsRunOnAttachedEnds)
{
    selection.set(*a, 6, *a, 10);
    QString got;
    selection.whenSingleItemRange([&](BaseItem &item, TextRange range) {
        // The range is a location and a length, so 6 to 10 arrives as 6 and 4.
        got = nameOf(&item) + QStringLiteral(" %1 %2").arg(range.location).arg(range.length);
    });
    EXPECT_EQ(got, QStringLiteral("a 6 4"));
    // The active border picks the end that is handed over: begin gives offset 6, end gives 10.
    selection.activeBorder = ActiveBorder::begin;
    selection.atActiveEnd([&](BaseItem &item, qsizetype offset) { got = nameOf(&item) + QString::number(offset); });
    EXPECT_EQ(got, QStringLiteral("a6"));
    selection.activeBorder = ActiveBorder::end;
    selection.atActiveEnd([&](BaseItem &item, qsizetype offset) { got = nameOf(&item) + QString::number(offset); });
    EXPECT_EQ(got, QStringLiteral("a10"));

    // With b taken out of the tree, one attached end isn't enough for the guard to run its
    // callback.
    b->unlink();
    selection.set(*a, 1, *b, 1);
    bool called = false;
    selection.whenAttached([&](BaseItem &, BaseItem &) { called = true; });
    EXPECT_FALSE(called);
}

// Removal takes two steps. Deleting the text leaves "Al" in a, nothing in b and "ilon zeta" in c,
// but all three items stay in the tree. Only destroySelectedItems() takes out the emptied b, after
// which a and c are neighbours.
TEST_F(SelectionQueries, DeletingARangeEmptiesAndRemovesTheItemsBetween)
{
    selection.set(*a, 2, *c, 3);
    QStringList walkedItems;
    // The returned items come in walk order, with the containers after the paragraphs.
    for (BaseItem *item : selection.deleteSelectedText(false))
        walkedItems.append(nameOf(item));
    EXPECT_EQ(walkedItems.join(QLatin1Char(' ')), QStringLiteral("a b c scene1 root"));
    EXPECT_EQ(a->textString(), QStringLiteral("Al"));
    EXPECT_EQ(b->textString(), QStringLiteral(""));
    EXPECT_EQ(c->textString(), QStringLiteral("ilon zeta"));
    selection.destroySelectedItems();
    EXPECT_TRUE(b->removedFromContext());
    EXPECT_FALSE(a->removedFromContext());
    EXPECT_FALSE(c->removedFromContext());
    EXPECT_EQ(a->next(), c);
}

// Each paragraph allows its paper width less its right indent and 72. The right value of 200 on b
// is tighter than the 100 on a, so a range over both gives the same bound as b alone. The argument
// is an upper limit: 10 is below the computed bound and comes back unchanged.
TEST_F(SelectionQueries, TheLeftMarkerBoundTakesTheSmallestOverTheRange)
{
    a->setRight(100);
    b->setRight(200);
    selection.set(*b, 1, *b, 1);
    EXPECT_EQ(selection.maxXForLeftMarker(1000), b->paperWidthPts() - 200 - 72);
    selection.set(*a, 1, *b, 1);
    EXPECT_EQ(selection.maxXForLeftMarker(1000), b->paperWidthPts() - 200 - 72);
    EXPECT_EQ(selection.maxXForLeftMarker(10), 10);
}

TEST_F(SelectionQueries, CaretRectangleOfText)
{
    selection.set(*b, 2, *b, 2);
    const std::optional<PageRect> caret = selection.caretRect(*b, 2, true);
    ASSERT_TRUE(caret.has_value());
    EXPECT_NE(caret->page, nullptr);
    EXPECT_EQ(selection.page(), caret->page);
    const std::optional<PageRect> start = selection.caretRect(*b, 0, true);
    ASSERT_TRUE(start.has_value());
    // Only the order of the two positions is checked, which keeps font metrics out of the expected
    // values.
    EXPECT_LT(start->canonical.left(), caret->canonical.left());
    // An offset past the five characters of b gives no rectangle; it isn't cut to the length as
    // contains() does.
    EXPECT_FALSE(selection.caretRect(*b, 40, true).has_value());
}

} // namespace
