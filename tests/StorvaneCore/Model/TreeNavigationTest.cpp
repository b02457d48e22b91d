/*
 * Checks how the items of one fixed tree are reached, compared and walked: step by step in both
 * orders, by position, by ancestry, by document order and through callbacks that may change the
 * tree during the walk. SetUp() builds the tree anew for each test, so a test may unlink items or
 * break links without touching the next one. Tests address items by label, which is a paragraph's
 * text or a container's raw kind, and write expected sequences as label lists split at bars.
 * Inside a test the order of steps matters, since later expectations can count on items already
 * unlinked.
 */
#include "TreeFixture.h"

namespace {

// Root
//   TitlePage(Title"T")
//   Scene(IntExt"INT. A" General"g1" Statement(Persona"BOB" Dialogue"d1")
//         DualStatement(Statement(Persona"A" Dialogue"da") Statement(Persona"B" Dialogue"db")))
//   Scene(IntExt"EXT. B" General"g2")
class TreeNavigationTest : public TreeFixture
{
protected:
    void SetUp() override
    {
        // The nested calls build from the leaves up: node() receives children that are already
        // complete, and the last step links the three top items to the root. A label that a test
        // looks up should belong to one item, or the wanted item must be the first that has it.
        underRoot({
            node(ItemType::titlePage, {leaf(ItemType::title, QStringLiteral("T"))}),
            node(ItemType::scene,
                 {leaf(ItemType::intExt, QStringLiteral("INT. A")), leaf(ItemType::general, QStringLiteral("g1")),
                  node(ItemType::statement,
                       {leaf(ItemType::persona, QStringLiteral("BOB")), leaf(ItemType::dialog, QStringLiteral("d1"))}),
                  node(ItemType::dualStatement,
                       {node(ItemType::statement,
                             {leaf(ItemType::persona, QStringLiteral("A")), leaf(ItemType::dialog, QStringLiteral("da"))}),
                        node(ItemType::statement, {leaf(ItemType::persona, QStringLiteral("B")),
                                                   leaf(ItemType::dialog, QStringLiteral("db"))})})}),
            node(ItemType::scene,
                 {leaf(ItemType::intExt, QStringLiteral("EXT. B")), leaf(ItemType::general, QStringLiteral("g2"))}),
        });
    }

    // Looks an item up by what textOf() gives for it. The first match wins, so of several equal
    // labels only the earliest item is found: "Statement" gives the one around BOB, not those in
    // the dual block. A label without a match adds a test failure and returns null.
    BaseItem *find(const QString &label)
    {
        BaseItem *found = document.root()->findFirst([&label](BaseItem &item) { return textOf(&item) == label; });
        if (!found)
            ADD_FAILURE() << "no item " << label.toStdString();
        return found;
    }
    // Both scenes have the label "Scene", so they are reached through their headings, whose texts
    // differ. This works only while the heading is linked to its scene; a test that unlinks it has
    // to fetch the scene first.
    BaseItem *firstScene() { return find(QStringLiteral("INT. A"))->parent(); }
    BaseItem *secondScene() { return find(QStringLiteral("EXT. B"))->parent(); }
    BaseItem *dual() { return find(QStringLiteral("DualStatement")); }

    // Takes the step as a pointer to a const member function, so one loop serves both orders in
    // both directions. The start's own label comes first and a null step ends the list; a null
    // start gives an empty one.
    static QStringList follow(BaseItem *start, BaseItem *(BaseItem::*step)() const)
    {
        QStringList labels;
        for (BaseItem *item = start; item; item = (item->*step)())
            labels << textOf(item);
        return labels;
    }
};

QStringList labelsOf(const QString &labels)
{
    return labels.split(QLatin1Char('|'));
}

} // namespace

TEST_F(TreeNavigationTest, PreOrderAndPostOrderStepByStep)
{
    const QStringList pre = labelsOf(QStringLiteral("Root|TitlePage|T|Scene|INT. A|g1|Statement|BOB|d1|DualStatement|"
                                                    "Statement|A|da|Statement|B|db|Scene|EXT. B|g2"));
    QStringList walked;
    // Two routes have to agree on the order: the walk with a callback and repeated preNext() from
    // the root.
    document.root()->forSelfAndEachDescendant([&walked](BaseItem &item) { walked << textOf(&item); });
    EXPECT_EQ(walked, pre);
    EXPECT_EQ(follow(document.root(), &BaseItem::preNext), pre);
    QStringList reversed(pre.rbegin(), pre.rend());
    EXPECT_EQ(follow(find(QStringLiteral("g2")), &BaseItem::prePrevious), reversed);

    const QStringList post = labelsOf(QStringLiteral("T|TitlePage|INT. A|g1|BOB|d1|Statement|A|da|Statement|B|db|"
                                                     "Statement|DualStatement|Scene|EXT. B|g2|Scene|Root"));
    // Post-order begins at the deepest first item, here T, and ends at the root. The forward walk
    // therefore starts at extremeLeft(), the backward one at the root itself.
    EXPECT_EQ(follow(document.root()->extremeLeft(), &BaseItem::poNext), post);
    EXPECT_EQ(follow(document.root(), &BaseItem::poPrevious), QStringList(post.rbegin(), post.rend()));

    // The edge cases by name: a last child's post-order successor is its parent, a first child's pre-order
    // predecessor its parent.
    EXPECT_EQ(find(QStringLiteral("g1"))->next()->lastChild()->poNext(), find(QStringLiteral("d1"))->parent());
    EXPECT_EQ(find(QStringLiteral("BOB"))->prePrevious(), find(QStringLiteral("BOB"))->parent());
    // Following last children down from the root leads through the second scene to g2.
    EXPECT_EQ(document.root()->extremeRight(), find(QStringLiteral("g2")));
}

TEST_F(TreeNavigationTest, PositionsAndShape)
{
    BaseItem *scene = firstScene();
    // The title page is child 0 of the root, which makes the first scene child 1.
    EXPECT_EQ(scene->index(), 1);
    EXPECT_EQ(scene->childrenCount(), 4);
    EXPECT_EQ(scene->lastChild(), dual());
    EXPECT_EQ(find(QStringLiteral("T"))->lastChild(), nullptr);
    // A negative position counts as the first one, unlike a position past the end.
    EXPECT_EQ(scene->childAt(-1).value(), scene->firstChild());
    EXPECT_EQ(scene->childAt(0).value(), scene->firstChild());
    EXPECT_EQ(scene->childAt(3).value(), dual());
    // Positions past the end, or a leaf, are errors a damaged document can cause: reported, not fatal.
    EXPECT_FALSE(scene->childAt(4).ok());
    EXPECT_FALSE(find(QStringLiteral("T"))->childAt(0).ok());
    // Depth is the number of links up to the root: da, Statement, DualStatement, Scene, Root makes
    // 4.
    EXPECT_EQ(find(QStringLiteral("da"))->depth(), 4);
    EXPECT_EQ(document.root()->depth(), 0);
    EXPECT_TRUE(scene->contains(*find(QStringLiteral("db"))));
    EXPECT_TRUE(scene->contains(*scene));
    EXPECT_FALSE(scene->contains(*find(QStringLiteral("g2"))));
    // The root counts too: 1 for it, 2 for the title page, 13 for the first scene and 3 for the
    // second make 19. Of these, 1 + 8 + 2 = 11 are paragraphs with text.
    EXPECT_EQ(document.root()->numberOfItems(), 19);
    EXPECT_EQ(document.root()->numberOfItemsWithText(), 11);
}

TEST_F(TreeNavigationTest, AncestorTests)
{
    BaseItem *da = find(QStringLiteral("da"));
    BaseItem *db = find(QStringLiteral("db"));
    BaseItem *d1 = find(QStringLiteral("d1"));
    BaseItem *g1 = find(QStringLiteral("g1"));
    BaseItem *title = find(QStringLiteral("T"));
    EXPECT_TRUE(d1->insideStatement());
    EXPECT_FALSE(g1->insideStatement());
    EXPECT_TRUE(da->insideDualStatement());
    // The statement around d1 stands directly in the scene, not in the dual block.
    EXPECT_FALSE(d1->insideDualStatement());
    EXPECT_TRUE(title->insideTitlePage());
    // The start of the search counts, so the title page is inside a title page.
    EXPECT_TRUE(title->parent()->insideTitlePage());
    EXPECT_FALSE(g1->insideTitlePage());
    EXPECT_TRUE(da->inside(*firstScene()));
    EXPECT_FALSE(da->inside(*document.root())); // the root counts only as the start
    EXPECT_TRUE(document.root()->inside(*document.root()));
    EXPECT_FALSE(g1->inside(*secondScene()));

    // The number is the position of the enclosing statement in its dual block: db is in statement
    // 1, da in statement 0. Other positions don't count. d1 is itself child 1 of its statement and
    // lies in child 1 of the root, yet gives false for both numbers.
    EXPECT_TRUE(db->inside(1));
    EXPECT_FALSE(db->inside(0));
    EXPECT_TRUE(da->inside(0));
    EXPECT_FALSE(d1->inside(0));
    EXPECT_FALSE(d1->inside(1));

    // A subtree that does not reach a root is inside nothing.
    BaseItem *detachedDialogue = leaf(ItemType::dialog, QStringLiteral("x"));
    BaseItem *detached = node(ItemType::statement, {detachedDialogue});
    EXPECT_FALSE(detachedDialogue->insideStatement());
    EXPECT_FALSE(detachedDialogue->inside(*detached));
}

TEST_F(TreeNavigationTest, DocumentOrderAndCommonAncestors)
{
    struct Case
    {
        const char *a;
        const char *b;
        bool aIsAfterB;
    };
    // Order follows the child positions from the root down, and the first difference decides: da
    // is at 1,3,0,1 and db at 1,3,1,1, so db is after da. An item whose path continues another's
    // comes after it, as BOB does after its statement. An item is not after itself.
    const Case cases[] = {
        {"g1", "g1", false},      {"BOB", "Statement", true}, {"INT. A", "Scene", true}, {"g2", "db", true},
        {"db", "g2", false},      {"da", "db", false},        {"db", "da", true},        {"T", "g1", false},
        {"EXT. B", "INT. A", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " after " << c.b);
        EXPECT_EQ(find(QString::fromLatin1(c.a))->isAfter(*find(QString::fromLatin1(c.b))), c.aIsAfterB);
    }
    BaseItem *scene = firstScene();
    EXPECT_FALSE(scene->isAfter(*scene->firstChild())); // a parent does not come after its child
    EXPECT_TRUE(scene->firstChild()->isAfter(*scene));
    EXPECT_FALSE(document.root()->isAfter(*scene)); // the root has an empty path

    BaseItem *bob = find(QStringLiteral("BOB"));
    BaseItem *d1 = find(QStringLiteral("d1"));
    // The nearest shared container is expected, and an item is its own common ancestor. From d1
    // the answer moves up as the other item lies further away: the statement for BOB, the scene
    // for db, the root for g2.
    EXPECT_EQ(bob->commonAncestor(*bob), bob);
    EXPECT_EQ(d1->commonAncestor(*bob), bob->parent());
    EXPECT_EQ(d1->commonAncestor(*find(QStringLiteral("db"))), scene);
    EXPECT_EQ(d1->commonAncestor(*find(QStringLiteral("g2"))), document.root());
    BaseItem *detached = leaf(ItemType::general, QStringLiteral("x"));
    // Two items without any shared ancestor are a fatal error, not a null result.
    EXPECT_THROW(detached->commonAncestor(*d1), FatalErrorThrown);
}

TEST_F(TreeNavigationTest, FirstAndLastNodesOfASelection)
{
    BaseItem *statement = find(QStringLiteral("BOB"))->parent();
    BaseItem *scene = firstScene();
    BaseItem *g1 = find(QStringLiteral("g1"));
    // For a paragraph the offset makes no difference here: the item itself is the first and the
    // last node.
    EXPECT_EQ(g1->firstNodeFor(1), g1);
    EXPECT_EQ(g1->lastNodeFor(0), g1);
    EXPECT_EQ(statement->firstNodeFor(0), find(QStringLiteral("BOB")));
    EXPECT_EQ(statement->firstNodeFor(1), find(QStringLiteral("A"))); // the next sibling's deepest first
    EXPECT_EQ(dual()->firstNodeFor(1), scene);                        // no next sibling: the parent
    // The last node lies before the offset: offset 2 ends after child 1, which is g1. Offset 3
    // ends after child 2, the statement, whose deepest last item is d1.
    EXPECT_EQ(scene->lastNodeFor(2), g1);
    EXPECT_EQ(scene->lastNodeFor(3), find(QStringLiteral("d1")));
    // Nothing in the scene lies before offset 0, so the answer comes from the previous sibling,
    // the title page, and its deepest last item T. The title page has no previous sibling, hence
    // the null below.
    EXPECT_EQ(scene->lastNodeFor(0), find(QStringLiteral("T")));
    EXPECT_EQ(document.root()->firstChild()->lastNodeFor(0), nullptr);
    EXPECT_EQ(scene->lastNodeFor(9), nullptr); // past the children
}

TEST_F(TreeNavigationTest, WalksVisitInOrderAndAWalkMayUnlinkTheVisitedChild)
{
    BaseItem *scene = firstScene();
    QStringList children;
    scene->forEachChild([&children](BaseItem &child) {
        children << textOf(&child);
        child.unlink(); // the successor was read before
    });
    // All four children are visited although each is already unlinked when the walk moves on.
    EXPECT_EQ(children, labelsOf(QStringLiteral("INT. A|g1|Statement|DualStatement")));
    EXPECT_EQ(scene->firstChild(), nullptr);
    EXPECT_EQ(scene->childrenCount(), 0);
}

TEST_F(TreeNavigationTest, UnlinkingTheVisitedNodeEndsThatLevelOfThePreOrderWalk)
{
    BaseItem *scene = firstScene();
    QStringList visited;
    // Unlike forEachChild(), this walk does not survive the unlinking of the visited item: g1 has
    // lost its successor, so the statement and the dual block after it are skipped. They stay in
    // the tree, as the dump below shows. Code that removes items during a walk must not expect to
    // see the rest of that level.
    scene->forSelfAndEachDescendant([&visited](BaseItem &item) {
        visited << textOf(&item);
        if (textOf(&item) == QStringLiteral("g1"))
            item.unlink();
    });
    EXPECT_EQ(visited, labelsOf(QStringLiteral("Scene|INT. A|g1")));
    EXPECT_TRUE(dump(*scene).startsWith(QStringLiteral("Scene(IntExt\"INT. A\" Statement("))) << dump(*scene).toStdString();

    QStringList scenes;
    // Scenes are the only items passed to the callback, so firstChild() is the heading in both
    // calls.
    document.root()->forScenesInSelfAndEachDescendant([&scenes](BaseItem &item) {
        scenes << textOf(item.firstChild());
    });
    EXPECT_EQ(scenes, labelsOf(QStringLiteral("INT. A|EXT. B")));

    QStringList fromTitlePage;
    document.root()->firstChild()->forSelfAndSiblingsAndEachDescendant(
        [&fromTitlePage](BaseItem &item) { fromTitlePage << textOf(&item); });
    EXPECT_EQ(fromTitlePage.size(), 18 - 1); // every item below the root, g1 gone
    EXPECT_EQ(fromTitlePage.first(), QStringLiteral("TitlePage"));
    EXPECT_EQ(fromTitlePage.last(), QStringLiteral("g2"));

    // The two-callback form: the caller's recursion carries a depth of its own.
    QStringList indented;
    // The function object is captured by reference because it calls itself. forSelfAndEachChild()
    // goes down one level only; the second callback does the recursion and adds the level, so the
    // scene gets no dot and its children one.
    std::function<void(BaseItem &, int)> walk = [&](BaseItem &item, int level) {
        item.forSelfAndEachChild([&](BaseItem &self) { indented << QString(level, QLatin1Char('.')) + textOf(&self); },
                                 [&](BaseItem &child) { walk(child, level + 1); });
    };
    walk(*secondScene(), 0);
    EXPECT_EQ(indented, labelsOf(QStringLiteral("Scene|.EXT. B|.g2")));
    EXPECT_EQ(document.root()->findFirst([](BaseItem &item) { return item.type() == ItemType::dialog; }),
              find(QStringLiteral("d1")));
    EXPECT_EQ(document.root()->findFirst([](BaseItem &) { return false; }), nullptr);
}

TEST_F(TreeNavigationTest, ValidateFindsBrokenLinksAndCyclesWithoutHanging)
{
    EXPECT_TRUE(document.root()->validate().ok());

    BaseItem *g1 = find(QStringLiteral("g1"));
    BaseItem *g2 = find(QStringLiteral("g2"));

    // A child missing from the unordered set.
    firstScene()->removeFromChildren(g1);
    // g1 is still in the sibling chain but no longer in its scene's set, and validate() has to
    // notice the mismatch. The message names the raw kind of the item.
    const ModelResult<void> fault = document.root()->validate();
    ASSERT_FALSE(fault.ok());
    EXPECT_TRUE(fault.error().message().contains(QStringLiteral("General"))) << fault.error().message().toStdString();
    firstScene()->addToChildren(g1);
    EXPECT_TRUE(document.root()->validate().ok());

    // A sibling chain that loops back to an earlier child of another container.
    g2->setNext(find(QStringLiteral("EXT. B")));
    // The second scene's chain now runs EXT. B, g2, EXT. B without an end, so validate() has to
    // stop with a fault instead of following next() forever.
    EXPECT_FALSE(document.root()->validate().ok());
}
