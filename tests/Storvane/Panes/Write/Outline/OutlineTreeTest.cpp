#include "WriteOutlineTestSupport.h"

#include "support/QtTestRegistry.h"

#include "StorvaneCore/support/TestDocument.h"

#include "Panes/Write/Outline/OutlineNode.h"
#include "Panes/Write/Outline/OutlineTree.h"

#include "Model/BaseItem.h"
#include "Model/Root.h"

#include "Text/AttributedString.h"

#include <QTest>

#include <algorithm>
#include <random>
#include <set>

namespace {

// The outline view as the tree sees it, recording what it is asked.
class FakeTreeView final : public OutlineTreeView
{
public:
    QStringList reloads;
    int fullReloads = 0;
    std::vector<int> selected;
    std::set<const OutlineNode *> expanded;
    QStringList expandOrder;

    static QString label(const OutlineNode *node)
    {
        if (!node)
            return QStringLiteral("top");
        const std::optional<AttributedString> text = node->item->attributedString();
        if (text)
            return text->string();
        // Containers are named by their first child's text (a scene by its heading).
        BaseItem *first = node->item->firstChild();
        const std::optional<AttributedString> firstText = first ? first->attributedString() : std::nullopt;
        return firstText ? firstText->string() : caseName(node->item->type());
    }

    void reloadItem(OutlineNode *node, bool children) override
    {
        reloads.push_back(label(node) + (children ? QStringLiteral("+") : QString()));
    }
    void reloadData() override { ++fullReloads; }
    void setNeedsDisplay() override { }
    std::vector<int> selectedRowIndexes() const override { return selected; }
    void selectRowIndexes(const std::vector<int> &rows, bool extend) override
    {
        if (!extend)
            selected.clear();
        selected.insert(selected.end(), rows.begin(), rows.end());
    }
    bool isItemExpanded(const OutlineNode &node) const override { return expanded.contains(&node); }
    void expandItem(OutlineNode &node) override
    {
        expanded.insert(&node);
        expandOrder.push_back(label(&node));
    }
};

// A small script: two scenes, a dialogue block, and an act with its line and a scene.
struct Script
{
    explicit Script(TestDocument &document)
    {
        Root *root = document.root();
        kitchen = appendItem(document, root, ItemType::scene);
        appendItem(document, kitchen, ItemType::intExt, QStringLiteral("KITCHEN - DAY"));
        dog = appendItem(document, kitchen, ItemType::general, QStringLiteral("The big dog barks"));
        statement = appendItem(document, kitchen, ItemType::statement);
        appendItem(document, statement, ItemType::persona, QStringLiteral("ANNA"));
        appendItem(document, statement, ItemType::dialog, QStringLiteral("Hello there"));
        garden = appendItem(document, root, ItemType::scene);
        appendItem(document, garden, ItemType::intExt, QStringLiteral("GARDEN"));
        appendItem(document, garden, ItemType::general, QString::fromUtf16(u"Caf\u00e9 noir"));
        act = appendItem(document, root, ItemType::act);
        appendItem(document, act, ItemType::actInfo, QStringLiteral("ACT ONE"));
        hall = appendItem(document, act, ItemType::scene);
        appendItem(document, hall, ItemType::intExt, QStringLiteral("HALL"));
        appendItem(document, hall, ItemType::general, QStringLiteral("quiet"));
    }

    BaseItem *kitchen = nullptr;
    BaseItem *dog = nullptr;
    BaseItem *statement = nullptr;
    BaseItem *garden = nullptr;
    BaseItem *act = nullptr;
    BaseItem *hall = nullptr;
};

// The shown rows, nested: each row by its label, the rows under it in parentheses.
QString nestedRows(const OutlineNode &node)
{
    QStringList rows;
    for (const OutlineNode *child : node.filteredChildren()) {
        const QString below = nestedRows(*child);
        rows.push_back(FakeTreeView::label(child) + (below.isEmpty() ? QString() : QLatin1Char('(') + below + QLatin1Char(')')));
    }
    return rows.join(QStringLiteral(", "));
}

// Whether the links from the root through the children and filtered children reach exactly the nodes
// the tree holds. The walk asks for children, which makes the nodes not made yet, so the tree's count is
// taken after it.
bool linksReachEveryNode(const OutlineTree &tree)
{
    std::set<const OutlineNode *> seen;
    std::vector<const OutlineNode *> open;
    if (const OutlineNode *root = tree.rootNode())
        open.push_back(root);
    while (!open.empty()) {
        const OutlineNode *node = open.back();
        open.pop_back();
        if (!tree.pointerOf(*node)) {
            qWarning("a link reaches a node the tree does not hold");
            return false;
        }
        if (!seen.insert(node).second)
            continue;
        for (const OutlineNode *child : node->children())
            open.push_back(child);
        for (const OutlineNode *child : node->filteredChildren())
            open.push_back(child);
    }
    if (seen.size() == tree.nodeCount())
        return true;
    qWarning("the links reach %zu nodes, the tree holds %zu", seen.size(), tree.nodeCount());
    return false;
}

struct Fixture
{
    // A template with acts, whose act lines the script uses.
    Fixture() : document(QStringLiteral("Screenplay with Acts")), script(document)
    {
        tree.rootItem = [this]() -> BaseItem * { return document.root(); };
        tree.outlineView = &view;
        tree.buildFromScratch();
    }
    TestDocument document;
    Script script;
    FakeTreeView view;
    OutlineTree tree;
};

// The script's speech taken into a new dual dialogue at the end of its scene, told to the tree and
// committed; answers the dual dialogue.
BaseItem *speechIntoADualDialogue(Fixture &world)
{
    BaseItem *kitchen = world.script.kitchen;
    BaseItem *dual = appendItem(world.document, kitchen, ItemType::dualStatement);
    world.script.statement->unlink();
    dual->append(*world.script.statement);
    world.tree.inserted(*dual);
    world.tree.reshaped(*kitchen);
    world.tree.commitGroupedChanges();
    return dual;
}

} // namespace

class OutlineTreeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theFilterShowsTheRowsWhoseTextHoldsEveryWord_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("rows");
        const QString all = QStringLiteral("INT. KITCHEN - DAY(The big dog barks, ANNA), INT. GARDEN(Caf\u00e9 noir), "
                                           "ACT ONE(INT. HALL(quiet))");
        QTest::newRow("empty") << QString() << all;
        QTest::newRow("blanks and tabs only") << QStringLiteral(" \t ") << all;
        QTest::newRow("trimmed word") << QStringLiteral("  dog ") << QStringLiteral("INT. KITCHEN - DAY(The big dog barks)");
        QTest::newRow("words in any order and case") << QStringLiteral("BARKS big")
                                                     << QStringLiteral("INT. KITCHEN - DAY(The big dog barks)");
        QTest::newRow("words must be in one item") << QStringLiteral("dog quiet") << QString();
        QTest::newRow("canonical equivalence") << QString::fromUtf16(u"cafe\u0301") << QString::fromUtf16(u"INT. GARDEN(Caf\u00e9 noir)");
        QTest::newRow("via the heading") << QStringLiteral("kitchen") << QStringLiteral("INT. KITCHEN - DAY");
        QTest::newRow("via the act line") << QStringLiteral("act one") << QStringLiteral("ACT ONE");
        QTest::newRow("via a paragraph of a block") << QStringLiteral("hello")
                                                    << QStringLiteral("INT. KITCHEN - DAY(ANNA)");
        QTest::newRow("a scene under an act") << QStringLiteral("quiet") << QStringLiteral("ACT ONE(INT. HALL(quiet))");
        QTest::newRow("two blanks in a row") << QStringLiteral("big  dog")
                                             << QStringLiteral("INT. KITCHEN - DAY(The big dog barks)");
        QTest::newRow("no match") << QStringLiteral("zebra") << QString();
    }

    void theFilterShowsTheRowsWhoseTextHoldsEveryWord()
    {
        QFETCH(QString, filter);
        QFETCH(QString, rows);
        Fixture world;
        const QString unfiltered = nestedRows(*world.tree.rootNode());
        world.tree.filter(filter);
        QCOMPARE(nestedRows(*world.tree.rootNode()), rows);
        // Back to no filter shows everything again, as before the filter.
        world.tree.filter(QString());
        QCOMPARE(nestedRows(*world.tree.rootNode()), unfiltered);
    }

    // A speech the filter hid goes into a dual dialogue, where the outline lists no rows of its own; the
    // filter is cleared, and the speech comes back to its scene (an Undo of the dual dialogue): its row
    // is shown again, not left out by the answer the filter gave it before.
    void aSpeechBackFromADualDialogueAfterTheFilterWentIsShown()
    {
        Fixture world;
        world.tree.filter(QStringLiteral("dog"));
        BaseItem *kitchen = world.script.kitchen;
        BaseItem *statement = world.script.statement;
        QVERIFY(world.tree.nodeFor(*statement) && !world.tree.nodeFor(*statement)->passesFilter());

        BaseItem *dual = speechIntoADualDialogue(world);
        world.tree.filter(QString());

        statement->unlink();
        kitchen->append(*statement);
        dual->unlink();
        world.tree.deleted(*dual);
        world.tree.reshaped(*kitchen);
        world.tree.commitGroupedChanges();
        QCOMPARE(nestedRows(*world.tree.rootNode()),
                 QStringLiteral("INT. KITCHEN - DAY(The big dog barks, ANNA), INT. GARDEN(Caf\u00e9 noir), "
                                "ACT ONE(INT. HALL(quiet))"));
    }

    // A speech taken into a dual dialogue keeps its node, which still names the scene as its parent,
    // though the outline lists no rows inside the dual dialogue. Under a filter its cue renamed away
    // from the words takes the dual dialogue's row, and the scene's, away: the rows are asked through
    // the item's containers, not through the node's old parent.
    void aCueRenamedInADualDialogueLeavesTheFilteredRows()
    {
        Fixture world;
        BaseItem *statement = world.script.statement;
        QVERIFY(world.tree.nodeFor(*statement));
        speechIntoADualDialogue(world);
        world.tree.filter(QStringLiteral("anna"));
        QCOMPARE(nestedRows(*world.tree.rootNode()), QStringLiteral("INT. KITCHEN - DAY(dualStatement)"));
        QVERIFY(world.tree.madeNodeFor(*statement));

        BaseItem *cue = statement->firstChild();
        cue->text()->setAttributedString(AttributedString(QStringLiteral("BEN")));
        world.tree.updated(*cue);
        world.tree.commitGroupedChanges();
        QCOMPARE(nestedRows(*world.tree.rootNode()), QString());
    }

    void aCommitReloadsTheTopmostChangedNodes()
    {
        Fixture world;
        world.tree.filter(QStringLiteral("dog"));
        QCOMPARE(world.view.reloads, QStringList({QStringLiteral("top+")}));
        world.view.reloads.clear();

        // A second match inside the shown scene changes that scene's rows only.
        BaseItem *more = appendItem(world.document, world.script.kitchen, ItemType::general, QStringLiteral("dog two"));
        world.tree.inserted(*more);
        world.tree.commitGroupedChanges();
        QCOMPARE(world.view.reloads, QStringList({QStringLiteral("INT. KITCHEN - DAY+")}));
        QCOMPARE(world.view.fullReloads, 1); // the first build

        // A changed text is redrawn alone, when it passes the filter.
        world.view.reloads.clear();
        world.tree.reloadTextAtCommit(*world.tree.nodeFor(*more));
        world.tree.reloadTextAtCommit(*world.tree.nodeFor(*world.script.hall));
        world.tree.commitGroupedChanges();
        QCOMPARE(world.view.reloads, QStringList({QStringLiteral("dog two")}));
        QVERIFY(!world.tree.hasTextsToReload());
    }

    void overAThousandChangedNodesReloadTheWholeOutlineOnce()
    {
        TestDocument document;
        for (int i = 0; i < 1001; ++i) {
            BaseItem *scene = appendItem(document, document.root(), ItemType::scene);
            appendItem(document, scene, ItemType::general, QStringLiteral("apple"));
            appendItem(document, scene, ItemType::general, QStringLiteral("pear"));
        }
        FakeTreeView view;
        OutlineTree tree;
        tree.rootItem = [&document]() -> BaseItem * { return document.root(); };
        tree.outlineView = &view;
        tree.buildFromScratch();
        view.selected = {3, 7};
        view.reloads.clear();
        tree.filter(QStringLiteral("apple"));
        QCOMPARE(view.fullReloads, 2);
        QVERIFY(view.reloads.isEmpty());
        QCOMPARE(view.selected, std::vector<int>({3, 7}));
        QVERIFY(!tree.reload);
    }

    void openItemsAreExpandedParentsFirst()
    {
        Fixture world;
        world.tree.unserialize({world.script.hall, world.script.act, world.script.dog});
        // Every item with a node is handed to the view, the act before its scene.
        QCOMPARE(world.view.expandOrder, QStringList({QStringLiteral("ACT ONE"), QStringLiteral("INT. HALL"),
                                                      QStringLiteral("The big dog barks")}));
        std::vector<BaseItem *> open = world.tree.serialize();
        std::sort(open.begin(), open.end());
        std::vector<BaseItem *> expected = {world.script.act, world.script.hall, world.script.dog};
        std::sort(expected.begin(), expected.end());
        QCOMPARE(open, expected);
    }

    void aRebuildHandsOutTheSameNodes()
    {
        Fixture world;
        OutlineNode *kitchen = world.tree.nodeFor(*world.script.kitchen);
        OutlineNode *dog = world.tree.nodeFor(*world.script.dog);
        world.tree.buildFromScratch();
        QCOMPARE(world.tree.nodeFor(*world.script.kitchen), kitchen);
        QCOMPARE(world.tree.nodeFor(*world.script.dog), dog);
        QCOMPARE(dog->parent(), kitchen);
        QVERIFY(linksReachEveryNode(world.tree));
        QVERIFY(!world.tree.bigDifferenceWithController());
    }

    void deletingAnItemPrunesItsNodes()
    {
        Fixture world;
        world.tree.makeEveryNode();
        const std::size_t before = world.tree.nodeCount();
        BaseItem *kitchen = world.script.kitchen;
        kitchen->unlink();
        QVERIFY(world.tree.bigDifferenceWithController());
        world.tree.deleted(*kitchen);
        world.tree.commitGroupedChanges();
        QVERIFY(!world.tree.nodeFor(*kitchen));
        QVERIFY(!world.tree.nodeFor(*world.script.dog));
        QCOMPARE(world.tree.nodeCount(), before - 3); // the scene, its paragraph and its block
        QVERIFY(linksReachEveryNode(world.tree));
        QVERIFY(!nestedRows(*world.tree.rootNode()).contains(QStringLiteral("KITCHEN")));
        QVERIFY(!world.tree.bigDifferenceWithController());
    }

    // An item deleted before the rebuild that follows it in the same change: its node was freed while
    // its scene still listed it, and the rebuild walked the scene's list into the freed node.
    void aRebuildAfterADeletionReachesNoNodeLetGo_data()
    {
        QTest::addColumn<bool>("sceneToo");
        QTest::newRow("a paragraph") << false;
        QTest::newRow("the paragraph before its scene") << true;
    }

    void aRebuildAfterADeletionReachesNoNodeLetGo()
    {
        QFETCH(bool, sceneToo);
        Fixture world;
        BaseItem *kitchen = world.script.kitchen;
        BaseItem *dog = world.script.dog;
        std::weak_ptr<OutlineNode> dogNode = world.tree.pointerOf(*world.tree.nodeFor(*dog));
        if (sceneToo)
            kitchen->unlink();
        else
            dog->unlink();
        world.tree.deleted(*dog);
        if (sceneToo)
            world.tree.deleted(*kitchen);
        // No view holds the row: the tree was the node's one owner.
        QVERIFY(dogNode.expired());
        for (const OutlineNode *node : world.tree.allNodes())
            QVERIFY(node->item != dog);
        world.tree.buildFromScratch();
        QVERIFY(linksReachEveryNode(world.tree));
        QCOMPARE(nestedRows(*world.tree.rootNode()),
                 QString::fromUtf16(sceneToo ? u"INT. GARDEN(Caf\u00e9 noir), ACT ONE(INT. HALL(quiet))"
                                             : u"INT. KITCHEN - DAY(ANNA), INT. GARDEN(Caf\u00e9 noir), ACT ONE(INT. HALL(quiet))"));
    }

    // A rebuild over another root lets go of every node of the old one and links only to nodes it holds.
    void aRebuildOverAnotherRootPrunesTheOldNodes()
    {
        Fixture world;
        OutlineNode *kept = world.tree.nodeFor(*world.script.hall);
        TestDocument other;
        BaseItem *scene = appendItem(other, other.root(), ItemType::scene);
        appendItem(other, scene, ItemType::intExt, QStringLiteral("ROOF"));
        appendItem(other, scene, ItemType::general, QStringLiteral("wind"));
        world.tree.rootItem = [&other]() -> BaseItem * { return other.root(); };
        world.tree.buildFromScratch();
        world.tree.makeEveryNode();
        QCOMPARE(world.tree.nodeCount(), std::size_t(3)); // the root, the scene and its paragraph
        QVERIFY(linksReachEveryNode(world.tree));
        QVERIFY(!world.tree.nodeFor(*world.script.hall) || world.tree.nodeFor(*world.script.hall) != kept);
        QCOMPARE(nestedRows(*world.tree.rootNode()), QStringLiteral("INT. ROOF(wind)"));
        // And back: the first document's rows come again, from new nodes.
        world.tree.rootItem = [&world]() -> BaseItem * { return world.document.root(); };
        world.tree.buildFromScratch();
        QVERIFY(linksReachEveryNode(world.tree));
        QVERIFY(nestedRows(*world.tree.rootNode()).startsWith(QStringLiteral("INT. KITCHEN - DAY(The big dog barks")));
    }

    void nodesAViewStillHoldsOutliveTheirTree()
    {
        std::shared_ptr<OutlineNode> held;
        {
            Fixture world;
            held = world.tree.pointerOf(*world.tree.nodeFor(*world.script.dog));
        }
        QVERIFY(held);
        QVERIFY(!held->parent());
        QVERIFY(held->children().empty());
    }

    void anActLineInsertedInASceneJoinsTheNodeAboveTheScene()
    {
        Fixture world;
        BaseItem *line = appendItem(world.document, world.script.hall, ItemType::actInfo, QStringLiteral("ACT TWO"));
        QCOMPARE(world.tree.findNodeFirstAncestor(*line), world.tree.nodeFor(*world.script.act));
        world.tree.inserted(*line);
        world.view.reloads.clear();
        world.tree.commitGroupedChanges();
        QVERIFY(!world.tree.nodeFor(*line));
        QCOMPARE(world.tree.firstNodeFor(line), world.tree.nodeFor(*world.script.hall));
    }

    // A long script's paragraphs get nodes only where they are wanted: a container shows that it can be
    // opened without them, and a lookup makes its children, and only its.
    void aContainersChildrenAreMadeWhenFirstWanted()
    {
        Fixture world;
        OutlineNode *kitchen = world.tree.madeNodeFor(*world.script.kitchen);
        QVERIFY(kitchen);
        QVERIFY(!kitchen->childrenMade());
        QVERIFY(kitchen->hasFilteredChildren());
        QVERIFY(!world.tree.madeNodeFor(*world.script.dog));
        const std::size_t before = world.tree.nodeCount();
        OutlineNode *dog = world.tree.nodeFor(*world.script.dog);
        QVERIFY(dog);
        QCOMPARE(dog->parent(), kitchen);
        QCOMPARE(world.tree.nodeCount(), before + 2); // the paragraph and the block, no other scene's
        QVERIFY(!world.tree.madeNodeFor(*world.script.hall));
        // A scene inside an act not made: the act's children are made on the way.
        OutlineNode *hall = world.tree.nodeFor(*world.script.hall);
        QVERIFY(hall);
        QCOMPARE(hall->parent(), world.tree.madeNodeFor(*world.script.act));
        QVERIFY(!hall->childrenMade());
        // A heading has no row: looking for it makes nothing.
        const std::size_t made = world.tree.nodeCount();
        QVERIFY(!world.tree.nodeFor(*world.script.hall->firstChild()));
        QCOMPARE(world.tree.nodeCount(), made);
        QVERIFY(linksReachEveryNode(world.tree));
    }

    // Edits inside a branch whose children are not made tell the view when the branch gains its first
    // row or loses its last, and the rows a view then asks for are the edited ones.
    void aBranchNotMadeReportsWhetherItCanBeOpened()
    {
        Fixture world;
        BaseItem *garden = world.script.garden;
        OutlineNode *node = world.tree.madeNodeFor(*garden);
        QVERIFY(node && !node->childrenMade());
        const QString row = FakeTreeView::label(node) + QLatin1Char('+');

        BaseItem *paragraph = garden->firstChild()->next();
        paragraph->unlink();
        world.tree.deleted(*paragraph);
        world.tree.reshaped(*garden);
        world.view.reloads.clear();
        world.tree.commitGroupedChanges();
        QVERIFY(world.view.reloads.contains(row));
        QVERIFY(!node->hasFilteredChildren());

        BaseItem *rain = appendItem(world.document, garden, ItemType::general, QStringLiteral("rain"));
        world.tree.inserted(*rain);
        world.view.reloads.clear();
        world.tree.commitGroupedChanges();
        QVERIFY(world.view.reloads.contains(row));
        QVERIFY(node->hasFilteredChildren());
        QVERIFY(!node->childrenMade());
        QVERIFY(nestedRows(*world.tree.rootNode()).contains(QStringLiteral("GARDEN(rain)")));
    }

    // A branch made between an edit and its commit (the caret or a view asked for its rows) still
    // reports at the commit that it can now be opened.
    void aBranchMadeBeforeTheCommitStillReportsTheEdit()
    {
        Fixture world;
        BaseItem *roof = appendItem(world.document, world.document.root(), ItemType::scene);
        appendItem(world.document, roof, ItemType::intExt, QStringLiteral("ROOF"));
        world.tree.inserted(*roof);
        world.tree.commitGroupedChanges();
        OutlineNode *node = world.tree.madeNodeFor(*roof);
        QVERIFY(node && !node->hasFilteredChildren());
        const QString row = FakeTreeView::label(node) + QLatin1Char('+');

        BaseItem *wind = appendItem(world.document, roof, ItemType::general, QStringLiteral("wind"));
        world.tree.inserted(*wind);
        QVERIFY(world.tree.nodeFor(*wind));
        world.view.reloads.clear();
        world.tree.commitGroupedChanges();
        QVERIFY(world.view.reloads.contains(row));
        QVERIFY(node->hasFilteredChildren());
    }

    // Seeded edits in scenes across a long list of them, under a filter now and then, some in branches
    // whose rows were looked at and some in branches not made: after each commit the rows are those a
    // tree built afresh over the same script shows, though a commit looks only at the scenes edits marked.
    void editsCommittedOneByOneShowTheRowsOfAFreshTree_data()
    {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed = 1; seed <= 6; ++seed)
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }

    void editsCommittedOneByOneShowTheRowsOfAFreshTree()
    {
        QFETCH(unsigned, seed);
        const QStringList words = {QStringLiteral("dog"), QStringLiteral("rain"), QStringLiteral("quiet")};
        const QStringList filters = {QString(), QStringLiteral("dog"), QStringLiteral("rain")};
        std::mt19937 random(seed);
        const auto pick = [&random](std::size_t count) { return std::size_t(random() % count); };
        TestDocument document;
        std::vector<BaseItem *> scenes;
        const auto addScene = [&](BaseItem *after) {
            BaseItem *scene = appendItem(document, document.root(), ItemType::scene);
            if (after) {
                scene->unlink();
                after->appendSibling(*scene);
            }
            appendItem(document, scene, ItemType::intExt, QStringLiteral("PLACE %1").arg(scenes.size()));
            appendItem(document, scene, ItemType::general, words[pick(words.size())]);
            scenes.push_back(scene);
            return scene;
        };
        for (int i = 0; i < 40; ++i)
            addScene(nullptr);
        FakeTreeView view;
        OutlineTree tree;
        tree.rootItem = [&document]() -> BaseItem * { return document.root(); };
        tree.outlineView = &view;
        tree.buildFromScratch();

        for (int step = 0; step < 120; ++step) {
            BaseItem *scene = scenes[pick(scenes.size())];
            QString did;
            switch (pick(6)) {
            case 0:
            case 1: {
                BaseItem *paragraph = appendItem(document, scene, ItemType::general, words[pick(words.size())]);
                tree.inserted(*paragraph);
                did = QStringLiteral("a paragraph added");
                break;
            }
            case 2: {
                BaseItem *last = scene->lastChild();
                if (!last || last == scene->firstChild())
                    continue;
                last->unlink();
                tree.deleted(*last);
                tree.reshaped(*scene);
                did = QStringLiteral("a paragraph taken out");
                break;
            }
            case 3:
                tree.inserted(*addScene(scene));
                did = QStringLiteral("a scene added");
                break;
            case 4:
                // A view asks for the scene's rows.
                tree.nodeFor(*scene->lastChild());
                continue;
            default:
                tree.filter(filters[pick(filters.size())]);
                did = QStringLiteral("the filter set");
                break;
            }
            tree.commitGroupedChanges();
            if (step % 5 != 0)
                continue;
            FakeTreeView freshView;
            OutlineTree fresh;
            fresh.rootItem = tree.rootItem;
            fresh.outlineView = &freshView;
            fresh.buildFromScratch();
            fresh.filter(tree.currentFilter());
            if (nestedRows(*tree.rootNode()) != nestedRows(*fresh.rootNode()))
                QFAIL(qPrintable(QStringLiteral("step %1 (%2): the rows differ from a fresh tree's").arg(step).arg(did)));
            QVERIFY(linksReachEveryNode(tree));
        }
    }

    void rowIndexesFollowTheTopLevelBranches()
    {
        Fixture world;
        QCOMPARE(world.tree.nodeFor(*world.script.dog)->index(), 0);
        QVERIFY(world.tree.nodeFor(*world.script.dog)->odd());
        QCOMPARE(world.tree.nodeFor(*world.script.garden)->index(), 1);
        QVERIFY(!world.tree.nodeFor(*world.script.garden)->odd());
        QCOMPARE(world.tree.nodeFor(*world.script.hall)->index(), 2);
    }
};

STORVANE_QTEST(OutlineTreeTest)

#include "OutlineTreeTest.moc"
