/*
 * Tests the operations that relink the items of a document tree: appending, destroying,
 * dissolving, lifting, splitting and moving out. Each test builds a small tree with the fixture's
 * leaf() and node(), hangs it under the root, calls the operation and compares a textual dump of
 * the tree. Since a dump shows only structure and text, indents, ids and parent links are checked
 * separately. Misuse that the operations treat as fatal arrives here as a FatalErrorThrown
 * exception.
 */
#include "Model/DocumentServices.h"
#include "Model/Image.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"

#include "TreeFixture.h"

namespace {

// Adds short builders to the fixture so that the trees read like their dumps. A scene always gets
// a heading as its first child, and a statement a persona followed by a dialogue.
class ItemRepairTest : public TreeFixture
{
protected:
    BaseItem *general(const char *text) { return leaf(ItemType::general, QString::fromLatin1(text)); }
    BaseItem *dialogue(const char *text) { return leaf(ItemType::dialog, QString::fromLatin1(text)); }
    BaseItem *persona(const char *text) { return leaf(ItemType::persona, QString::fromLatin1(text)); }
    BaseItem *heading(const char *text) { return leaf(ItemType::intExt, QString::fromLatin1(text)); }
    BaseItem *scene(const char *text) { return node(ItemType::scene, {heading(text)}); }
    BaseItem *statement(const char *cue, const char *words)
    {
        return node(ItemType::statement, {persona(cue), dialogue(words)});
    }

    // Moves the item's indents away from any default, so that a reset shows.
    static BaseItem *displaced(BaseItem *item)
    {
        item->setLeft(999);
        item->setRight(999);
        return item;
    }
    // Asks the document's own services for the default, so the tests hold no fixed indent that
    // would depend on the template.
    double defaultLeft(const BaseItem *item)
    {
        return requiredDocumentServices(document.context()).defaultGeometry(*item).left;
    }
};

} // namespace

TEST_F(ItemRepairTest, LinkingAppendsAndPrependsInTheSiblingChain)
{
    BaseItem *container = node(ItemType::scene);
    underRoot({container});
    BaseItem *b = general("b");
    container->append(*b);
    BaseItem *d = general("d");
    container->append(*d);
    // The insertions cover a place between two siblings (c), a new last child (e) and a new first
    // child (a), where the parent's own links have to follow.
    b->appendSibling(*general("c"));
    d->appendSibling(*general("e"));
    b->prependSibling(*general("a"));
    EXPECT_EQ(rootDump(), QStringLiteral("Scene(General\"a\" General\"b\" General\"c\" General\"d\" General\"e\")"));
    EXPECT_EQ(container->childrenCount(), 5);
    // Linking an item to itself would make the chain a ring, so it is a fatal error on either
    // side.
    EXPECT_THROW(b->appendSibling(*b), FatalErrorThrown);
    EXPECT_THROW(b->prependSibling(*b), FatalErrorThrown);
}

// Appending after the last child the caller keeps (as the import does, for many containers at once) links
// the chain as appending after the last child found by walking does: in order, both ways, with `children`.
TEST_F(ItemRepairTest, AppendingAfterAKnownLastChildKeepsTheOrder)
{
    BaseItem *walked = node(ItemType::scene);
    BaseItem *told = node(ItemType::scene);
    BaseItem *speech = node(ItemType::statement);
    underRoot({walked, told});
    // A null last child stands for a container that is still empty; from then on the caller has to
    // pass the item it appended last.
    BaseItem *toldLast = nullptr;
    BaseItem *speechLast = nullptr;
    const char *const words[] = {"a", "b", "c", "d", "e", "f", "g"};
    for (const char *word : words) {
        walked->append(*general(word));
        BaseItem *item = general(word);
        told->append(*item, toldLast);
        toldLast = item;
        // A second container filled in between, its own last child kept apart.
        BaseItem *line = dialogue(word);
        speech->append(*line, speechLast);
        speechLast = line;
    }
    // The speech is linked in after it was filled, so its own chain has to survive the move into
    // the scene.
    told->append(*speech, toldLast);
    walked->append(*node(ItemType::statement, {dialogue("a"), dialogue("b"), dialogue("c"), dialogue("d"),
                                               dialogue("e"), dialogue("f"), dialogue("g")}));
    const QString dump = rootDump();
    const QString scene = QStringLiteral(
        "Scene(General\"a\" General\"b\" General\"c\" General\"d\" General\"e\" General\"f\" General\"g\" "
        "Statement(Dialogue\"a\" Dialogue\"b\" Dialogue\"c\" Dialogue\"d\" Dialogue\"e\" Dialogue\"f\" Dialogue\"g\"))");
    EXPECT_EQ(dump, scene + QLatin1Char(' ') + scene);
    EXPECT_EQ(told->lastChild(), speech);
    EXPECT_EQ(speech->lastChild(), speechLast);
    EXPECT_EQ(speech->previous(), toldLast);
    EXPECT_EQ(told->childrenCount(), 8);
    // Backwards from the last child the chain holds every item once, the first child last.
    int backwards = 0;
    for (BaseItem *item = told->lastChild(); item; item = item->previous())
        ++backwards;
    // Seven paragraphs and the speech. A wrong backward link would not show in the forward dump,
    // only in this count.
    EXPECT_EQ(backwards, 8);
}

TEST_F(ItemRepairTest, DestroyTakesTheItemAndItsTextOutOfTheDocument)
{
    BaseItem *kept = general("kept");
    BaseItem *gone = general("gone");
    BaseItem *container = node(ItemType::scene, {kept, gone});
    underRoot({container});
    // The text is fetched beforehand, because the test checks it separately after its item has
    // been destroyed.
    Text *text = gone->text();
    gone->destroy();
    EXPECT_TRUE(gone->removedFromContext());
    EXPECT_TRUE(text->removedFromContext());
    EXPECT_EQ(rootDump(), QStringLiteral("Scene(General\"kept\")"));
}

TEST_F(ItemRepairTest, WhichNeighboursMerge)
{
    struct Case
    {
        ItemType first;
        ItemType second;
        bool merges;
    };
    const Case cases[] = {
        {ItemType::general, ItemType::general, true},   {ItemType::general, ItemType::title, true},
        {ItemType::dialog, ItemType::dialog, true},     {ItemType::title, ItemType::title, true},
        {ItemType::title, ItemType::general, false},    {ItemType::dialog, ItemType::general, false},
        {ItemType::persona, ItemType::persona, false},  {ItemType::general, ItemType::dialog, false},
    };
    // The rule is not symmetric: a general item merges with a following title, but a title does
    // not merge with a following general item. Equal types are not enough either, as two personas
    // stay apart.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << caseName(c.first).toStdString() << " then " << caseName(c.second).toStdString());
        BaseItem *first = leaf(c.first, QStringLiteral("x"));
        // The scene makes the two items siblings; without a next sibling the answer is false, as
        // the last check shows.
        node(ItemType::scene, {first, leaf(c.second, QStringLiteral("y"))});
        EXPECT_EQ(first->mergesWithNext(), c.merges);
    }
    EXPECT_FALSE(general("alone")->mergesWithNext());
}

// Besides moving the children up in order, dissolving resets their indents, which were set for the
// container they leave.
TEST_F(ItemRepairTest, DissolvingPutsTheChildrenInTheContainersPlace)
{
    BaseItem *speech = node(ItemType::statement, {displaced(persona("BOB")), displaced(dialogue("Hi."))});
    underRoot({node(ItemType::scene, {heading("INT. A"), speech, general("after")})});
    speech->dissolve();
    EXPECT_TRUE(speech->removedFromContext());
    EXPECT_EQ(rootDump(),
              QStringLiteral("Scene(IntExt\"INT. A\" Persona\"BOB\" Dialogue\"Hi.\" General\"after\")"));
    BaseItem *cue = document.root()->firstChild()->firstChild()->next();
    EXPECT_EQ(cue->left(), defaultLeft(cue));
    EXPECT_EQ(cue->next()->left(), defaultLeft(cue->next()));
    // Makes sure the default is not itself 999, since the comparisons above would then prove
    // nothing.
    EXPECT_NE(defaultLeft(cue), 999);
}

TEST_F(ItemRepairTest, LiftingOutOfTheParentAtEachPosition)
{
    struct Case
    {
        const char *name;
        int position;
        const char *expected;
    };
    const Case cases[] = {
        {"first child: before its parent", 0, "General\"a\" Scene(General\"b\" General\"c\")"},
        {"last child: after its parent", 2, "Scene(General\"a\" General\"b\") General\"c\""},
        {"middle: the parent is split around it", 1, "Scene(General\"a\") General\"b\" Scene(General\"c\")"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the root before each case, so that the dump shows the current tree alone. The
        // loop ends because unlink() makes the next sibling the first child.
        while (BaseItem *previousCase = document.root()->firstChild())
            previousCase->unlink();
        BaseItem *container = node(ItemType::scene, {general("a"), general("b"), general("c")});
        container->setSpacing(2);
        underRoot({container});
        BaseItem *lifted = container->childAt(c.position).value();
        displaced(lifted)->liftOutOfParent();
        EXPECT_EQ(rootDump(), QString::fromLatin1(c.expected));
        EXPECT_EQ(lifted->left(), defaultLeft(lifted));
        if (c.position == 1) {
            // After a split the lifted item stands between the original container, which keeps
            // "a", and a new one that holds "c". The new one copies plain attributes and the
            // revision but needs ids of its own, or two items would share one identity.
            BaseItem *clone = lifted->next();
            EXPECT_NE(clone, container);
            EXPECT_EQ(clone->entityName(), container->entityName());
            EXPECT_EQ(clone->spacing(), 2); // attributes are copied
            EXPECT_NE(clone->uniqueId(), container->uniqueId());
            EXPECT_NE(clone->sharedId(), container->sharedId());
            EXPECT_EQ(clone->revision(), container->revision());
        }
    }
    general("no parent")->liftOutOfParent(); // nothing happens
}

TEST_F(ItemRepairTest, SplittingOffAndMovingScenesOutOfASpeech)
{
    BaseItem *s1 = scene("S1");
    BaseItem *s2 = scene("S2");
    BaseItem *speech = node(ItemType::statement, {persona("BOB"), dialogue("d"), s1, s2});
    underRoot({speech});
    // The scenes that follow the given one come along: S1 is passed, S2 leaves too, and both keep
    // their order behind the speech.
    speech->moveScenesOut(*s1);
    EXPECT_EQ(rootDump(), QStringLiteral("Statement(Persona\"BOB\" Dialogue\"d\") Scene(IntExt\"S1\") Scene(IntExt\"S2\")"));

    // A scene in the middle: the rest of the speech is split off before the moved scene.
    BaseItem *s3 = scene("S3");
    BaseItem *other = node(ItemType::statement, {persona("AMY"), s3, dialogue("e")});
    s2->appendSibling(*other);
    // S3 stands between the cue and "e". The speech is cut there, the part with "e" becomes a
    // second speech right after the first, and S3 lands behind both.
    other->moveScenesOut(*s3);
    EXPECT_EQ(rootDump(), QStringLiteral("Statement(Persona\"BOB\" Dialogue\"d\") Scene(IntExt\"S1\") Scene(IntExt\"S2\") "
                                         "Statement(Persona\"AMY\") Statement(Dialogue\"e\") Scene(IntExt\"S3\")"));

    BaseItem *cue = speech->firstChild();
    // The given child and what follows it go into a new container of the same kind, placed
    // directly after the old one.
    speech->splitOff(*cue->next());
    EXPECT_EQ(dump(*speech), QStringLiteral("Statement(Persona\"BOB\")"));
    EXPECT_EQ(dump(*speech->next()), QStringLiteral("Statement(Dialogue\"d\")"));
    // S1 is no longer a child of the speech, and splitting at an item that is not a child is
    // fatal.
    EXPECT_THROW(speech->splitOff(*s1), FatalErrorThrown);
}

TEST_F(ItemRepairTest, MovingTheThirdSpeechOnOutOfADualBlock)
{
    BaseItem *dual = node(ItemType::dualStatement,
                          {statement("A", "a"), statement("B", "b"), statement("C", "c"), statement("D", "d")});
    underRoot({dual});
    // Index 2 is the third speech. D follows C out, so the dual block is left with two speeches.
    dual->childAt(2).value()->moveOutAfterParent();
    EXPECT_EQ(rootDump(), QStringLiteral("DualStatement(Statement(Persona\"A\" Dialogue\"a\") Statement(Persona\"B\" "
                                         "Dialogue\"b\")) Statement(Persona\"C\" Dialogue\"c\") Statement(Persona\"D\" "
                                         "Dialogue\"d\")"));
    // An item without a parent is a fatal error here, whereas liftOutOfParent() does nothing in
    // that case.
    EXPECT_THROW(general("x")->moveOutAfterParent(), FatalErrorThrown);
}

TEST_F(ItemRepairTest, RepairLeavesAWellFormedTreeAlone)
{
    underRoot({node(ItemType::titlePage, {leaf(ItemType::title, QStringLiteral("T"))}),
               node(ItemType::scene, {heading("INT. A"), general("g"), statement("BOB", "Hi.")})});
    const QString before = rootDump();
    // The result tells whether the repair changed something, so a well-formed tree must give false
    // as well as an equal dump.
    EXPECT_FALSE(document.root()->repair());
    EXPECT_EQ(rootDump(), before);
}

TEST_F(ItemRepairTest, AShallowCloneHasTheAttributesButNoLinks)
{
    BaseItem *image = node(ItemType::image);
    static_cast<Image *>(image)->setUrl(QStringLiteral("picture.png"));
    // The figure gives the image a parent, without which the null parent of the clone would prove
    // nothing.
    node(ItemType::figure, {image});
    auto *clone = dynamic_cast<Image *>(image->shallowClone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->url(), QStringLiteral("picture.png"));
    EXPECT_EQ(clone->parent(), nullptr);
    // The template item is the one reference that does carry over, so the clone is formatted like
    // its source.
    EXPECT_EQ(clone->templateItem(), image->templateItem());

    BaseItem *paragraph = general("words");
    BaseItem *copy = paragraph->shallowClone();
    // The text is an object linked to the item, not an attribute, so the clone has none, and a
    // caller must expect null from text().
    EXPECT_EQ(copy->text(), nullptr);
    EXPECT_EQ(copy->type(), ItemType::general);
}
