/*
 * Tests sociograms, the nodes and relations in them, and the way a sociogram is tied to a range of
 * scenes. Each test fills the fixture's document through the factory functions, which receive the
 * context and the revision, and then asks the objects or the static lookups for results. Nodes
 * stand either for a character or for a free label, and many expectations depend on that
 * difference. The jitter tests write to a node's position and history directly and call its
 * registration step by hand, so no layout run is needed.
 */
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Model/SociogramRelation.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Localization.h"

#include "StorvaneCore/support/TestDocument.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The test framework creates a new fixture for each test, so counts over the whole context or
// revision start from an empty document.
class SociogramTest : public testing::Test
{
protected:
    TestDocument document;
    ObjectContext &context() { return document.context(); }
    Revision *revision() { return document.revision(); }

    // Scenes are appended in order and numbered from 1 in their headings, so list index 0 holds
    // S1.
    std::vector<Scene *> scenes(int count)
    {
        std::vector<Scene *> list;
        for (int i = 0; i < count; ++i)
            list.push_back(static_cast<Scene *>(document.scene(QStringLiteral("INT. S%1").arg(i + 1), {})));
        return list;
    }

    // Draws the membership of the scenes as one character per scene, which lets a whole range be
    // compared at once: scenes 2 to 4 of five give ".xxx.".
    static QString inside(const Sociogram &sociogram, const std::vector<Scene *> &list)
    {
        QString marks;
        for (const Scene *scene : list)
            marks += sociogram.contains(*scene) ? QLatin1Char('x') : QLatin1Char('.');
        return marks;
    }
};

TEST_F(SociogramTest, SceneRanges)
{
    const std::vector<Scene *> s = scenes(5);
    Sociogram *sociogram = newSociogram(context(), revision(), QStringLiteral("Family"));
    struct Case
    {
        int start; // 0: none; else scene number
        int end;
        const char *expected;
    };
    // A missing end leaves the range open to the last scene. A missing start takes in every scene,
    // even when an end is set, as 0-3 shows. With the end before the start, 4-2 covers scenes 4
    // and 5 from the start onwards and also scene 2, the end scene itself.
    const Case cases[] = {
        {2, 4, ".xxx."}, {2, 0, ".xxxx"}, {0, 3, "xxxxx"}, {4, 2, ".x.xx"}, {0, 0, "xxxxx"}, {5, 5, "....x"},
    };
    for (const Case &each : cases) {
        // Scene number 2 becomes index 1, and 0 becomes null. Both ends are set in every round
        // because the same sociogram is reused and would otherwise keep the scene of the previous
        // case.
        sociogram->setStartScene(each.start ? s[std::size_t(each.start - 1)] : nullptr);
        sociogram->setEndScene(each.end ? s[std::size_t(each.end - 1)] : nullptr);
        EXPECT_EQ(inside(*sociogram, s), QLatin1String(each.expected)) << each.start << "-" << each.end;
    }
}

TEST_F(SociogramTest, ContainingSceneAndCharacter)
{
    const std::vector<Scene *> s = scenes(3);
    Charakter *anna = newCharakter(context(), revision());
    Charakter *ben = newCharakter(context(), revision());
    Sociogram *early = newSociogram(context(), revision(), QStringLiteral("Early"));
    early->setStartScene(s[0]);
    early->setEndScene(s[0]);
    newSociogramNode(context(), revision(), 0, 0, std::nullopt, anna, early, 0, 0);
    Sociogram *late = newSociogram(context(), revision(), QStringLiteral("Late"));
    // Without an end scene this one reaches from the second scene to the last, so it is found for
    // the third scene below.
    late->setStartScene(s[1]);
    newSociogramNode(context(), revision(), 0, 0, std::nullopt, ben, late, 0, 0);
    // Scene and character must both fit: Anna's sociogram covers only the first scene, and Ben's
    // starts after it.
    EXPECT_EQ(Sociogram::containing(*s[0], anna), std::vector<Sociogram *>{early});
    EXPECT_TRUE(Sociogram::containing(*s[2], anna).empty());
    EXPECT_TRUE(Sociogram::containing(*s[0], ben).empty());
    EXPECT_EQ(Sociogram::containing(*s[2], ben), std::vector<Sociogram *>{late});
    EXPECT_TRUE(Sociogram::containing(*s[2], nullptr).empty());
    // Without a scene the lookup goes by the character's nodes alone.
    EXPECT_EQ(Sociogram::containing(*anna), std::vector<Sociogram *>{early});
    EXPECT_TRUE(early->contains(anna));
    EXPECT_FALSE(early->contains(ben));
    EXPECT_EQ(Sociogram::all(context()).size(), 2u);
}

TEST_F(SociogramTest, SearchAndNames)
{
    // An empty name still matches an empty search, but no other search text.
    Sociogram *empty = newSociogram(context(), revision(), QString());
    EXPECT_TRUE(empty->matches(QString()));
    EXPECT_FALSE(empty->matches(QStringLiteral("x")));
    EXPECT_EQ(empty->fullname(), QStringLiteral("ExF7712"));
    EXPECT_EQ(empty->description(), QStringLiteral("Sociogram - R:-"));

    Sociogram *family = newSociogram(context(), revision(), QStringLiteral("Family ties"));
    Charakter *anna = newCharakter(context(), revision());
    // The line break must not reach the one-line description, which shows the name as "SN ANNA",
    // joined and in capitals.
    anna->setName(QStringLiteral("An\nna"));
    anna->setActor(QStringLiteral("Greta Star"));
    SociogramNode *node = newSociogramNode(context(), revision(), 0, 0, std::nullopt, anna, family, 0, 0);
    SociogramNode *label = newSociogramNode(context(), revision(), 0, 0, QStringLiteral("Town"), nullptr, family, 0, 0);
    label->setText(QStringLiteral("the old harbour"));
    // The three hits come from different places: the actor of a node's character, the text of a
    // label node and the sociogram's own name. "star" finds "Greta Star", so case is ignored.
    for (const QString &search : {QStringLiteral("star"), QStringLiteral("harbour"), QStringLiteral("ties")})
        EXPECT_TRUE(family->matches(search)) << search.toStdString();
    EXPECT_FALSE(family->matches(QStringLiteral("desert")));
    EXPECT_EQ(node->description(), QStringLiteral("SN ANNA"));
    EXPECT_EQ(label->description(), QStringLiteral("SN LABEL"));
    // An empty search matches a character node but not a label node. The node made here stays in
    // the revision and is the third one counted below.
    EXPECT_FALSE(newSociogramNode(context(), revision(), 0, 0, QStringLiteral("x"), nullptr, family, 0, 0)
                     ->matches(QString()));
    EXPECT_TRUE(node->matches(QString()));
    EXPECT_EQ(SociogramNode::sociogramNodesFor(*revision()).size(), 3u);
}

TEST_F(SociogramTest, SelectableWhileOneOfItsNodesLives)
{
    Sociogram *family = newSociogram(context(), revision(), QStringLiteral("Family"));
    Sociogram *work = newSociogram(context(), revision(), QStringLiteral("Work"));
    EXPECT_FALSE(family->selectableState()) << "no nodes";
    Charakter *anna = newCharakter(context(), revision());
    SociogramNode *annaNode = newSociogramNode(context(), revision(), 0, 0, std::nullopt, anna, family, 0, 1);
    SociogramNode *label = newSociogramNode(context(), revision(), 0, 0, QStringLiteral("Town"), nullptr, family, 0, 1);
    // This node belongs to the other sociogram and shows that each one looks at its own nodes
    // only.
    newSociogramNode(context(), revision(), 0, 0, QStringLiteral("Office"), nullptr, work, 0, 1);
    EXPECT_TRUE(family->selectableState());
    context().deleteObject(annaNode);
    EXPECT_TRUE(family->selectableState()) << "a free label is a node too";
    context().deleteObject(label);
    EXPECT_FALSE(family->selectableState()) << "every node deleted, the other sociogram's nodes do not count";
    EXPECT_TRUE(work->selectableState());
}

TEST_F(SociogramTest, FirstIsTheOldest)
{
    Sociogram *young = newSociogram(context(), revision(), QStringLiteral("young"));
    Sociogram *old = newSociogram(context(), revision(), QStringLiteral("old"));
    // The dates run against the order of creation, so a lookup that simply took the first object
    // made would fail here.
    old->setCreatedAt(young->createdAt().addDays(-1));
    EXPECT_EQ(Sociogram::first(*revision()), old);
}

TEST_F(SociogramTest, CloneCopiesNodesAndRelationsFrozen)
{
    Sociogram *family = newSociogram(context(), revision(), QStringLiteral("Family"));
    Charakter *anna = newCharakter(context(), revision());
    Charakter *ben = newCharakter(context(), revision());
    // The three nodes differ in position and in the other numbers passed, so a copy that mixed up
    // nodes or fields would show.
    SociogramNode *a = newSociogramNode(context(), revision(), 1, 2, std::nullopt, anna, family, 3, 1);
    SociogramNode *b = newSociogramNode(context(), revision(), 4, 5, std::nullopt, ben, family, 2, 0);
    SociogramNode *town = newSociogramNode(context(), revision(), 7, 8, QStringLiteral("Town"), nullptr, family, 1, 0);
    a->setBackgroundColor(6);
    town->setTextColor(4);
    newSociogramRelation(context(), revision(), family, a, b, QStringLiteral("siblings"), 0.5, 3, 1);
    newSociogramRelation(context(), revision(), family, b, town, QString(), 0.7, 4, 4);
    Sociogram *stranger = newSociogram(context(), revision(), QStringLiteral("Other"));
    SociogramNode *outside = newSociogramNode(context(), revision(), 0, 0, QStringLiteral("X"), nullptr, stranger, 0, 0);
    // This relation belongs to the family but ends at a node of another sociogram. The copy has no
    // counterpart for that node, so the relation is left out there: three relations in the
    // original, two in the copy.
    newSociogramRelation(context(), revision(), family, a, outside, QStringLiteral("stray"), 1, 1, 2);

    family->cloneItself();
    std::vector<Sociogram *> all = Sociogram::all(context());
    ASSERT_EQ(all.size(), 3u);
    // The copy is found by elimination, as the one sociogram that is neither of the two made
    // above.
    Sociogram *copy = nullptr;
    for (Sociogram *each : all)
        if (each != family && each != stranger)
            copy = each;
    ASSERT_NE(copy, nullptr);
    // The new name comes from a localized pattern in which a placeholder is replaced by the old
    // name.
    EXPECT_EQ(copy->name(), loc(LocalizedString::ORGANIZE_SOCIOGRAM_CLONED).replace(QStringLiteral("#OLDNAME#"), QStringLiteral("Family")));
    // Cloning must leave the original as it was, including the relation that the copy doesn't take
    // over.
    EXPECT_EQ(family->allNodes().size(), 3u);
    EXPECT_EQ(family->allRelations().size(), 3u);
    ASSERT_EQ(copy->allNodes().size(), 3u);
    for (const SociogramNode *node : copy->allNodes()) {
        EXPECT_TRUE(node->freezed());
        // Nodes are matched by character because their order in the copy isn't relied on. Only the
        // town node has no character, so it is what remains.
        const SociogramNode *source = node->charakter() == anna ? a : node->charakter() == ben ? b : town;
        EXPECT_EQ(node->x(), source->x());
        EXPECT_EQ(node->y(), source->y());
        EXPECT_EQ(node->size(), source->size());
        EXPECT_EQ(node->borderColor(), source->borderColor());
        EXPECT_EQ(node->backgroundColor(), source->backgroundColor());
        EXPECT_EQ(node->textColor(), source->textColor());
        EXPECT_EQ(node->label(), source->label());
    }
    const std::vector<SociogramRelation *> relations = copy->allRelations();
    ASSERT_EQ(relations.size(), 2u);
    for (const SociogramRelation *relation : relations) {
        // Both ends must point to the copied nodes. Ends left on the original nodes would tie the
        // two sociograms together.
        EXPECT_EQ(relation->sourceNode()->sociogram(), copy);
        EXPECT_EQ(relation->targetNode()->sociogram(), copy);
        // The mood tells the two relations apart, as 1 was given to the siblings and 4 to the
        // other one.
        if (relation->mood() == 1) {
            EXPECT_EQ(relation->name(), QStringLiteral("siblings"));
            EXPECT_FLOAT_EQ(relation->k(), 0.5f);
            EXPECT_EQ(relation->sourceNode()->charakter(), anna);
            EXPECT_EQ(relation->targetNode()->charakter(), ben);
        } else {
            EXPECT_EQ(relation->mood(), 4);
            EXPECT_EQ(relation->name(), QString(""));
            EXPECT_FLOAT_EQ(relation->length(), 4);
            EXPECT_EQ(relation->targetNode()->label(), QStringLiteral("Town"));
        }
    }
    // Freezing applies to the copies alone.
    EXPECT_FALSE(a->freezed());
}

TEST_F(SociogramTest, NodeGeometryAndTexts)
{
    Sociogram *family = newSociogram(context(), revision(), QStringLiteral("Family"));
    SociogramNode *node = newSociogramNode(context(), revision(), 0, 0, QStringLiteral("x"), nullptr, family, 0, 0);
    // The rectangle is centred on the node's origin: it runs from -2.5 to 2.5 across and from
    // -0.65 to 0.65 down.
    EXPECT_EQ(node->boundingRect(), QRectF(-2.5, -0.65, 5.0, 1.3));
    EXPECT_EQ(node->sizeText(), QStringLiteral("Standard"));
    node->setSize(1);
    EXPECT_EQ(node->sizeText(), QStringLiteral("Big"));
    // A size without a caption of its own reads like the standard size.
    node->setSize(9);
    EXPECT_EQ(node->sizeText(), QStringLiteral("Standard"));
    EXPECT_EQ(node->lockedText(), QStringLiteral("Unlocked"));
    node->setFreezed(true);
    EXPECT_EQ(node->lockedText(), QStringLiteral("Locked"));
    EXPECT_DOUBLE_EQ(node->energy(), 1.0);
}

// Checks the detection first on given histories and then the history kept by the registration
// step.
TEST_F(SociogramTest, JitterDetection)
{
    Sociogram *family = newSociogram(context(), revision(), QStringLiteral("Family"));
    SociogramNode *node = newSociogramNode(context(), revision(), 0, 0, QStringLiteral("x"), nullptr, family, 0, 0);
    struct Case
    {
        const char *name;
        std::vector<Vector> history;
        bool vibrating;
    };
    std::vector<Vector> steady;
    std::vector<Vector> alternating;
    std::vector<Vector> tiny;
    // Steady moves on by 0.5 in both directions and never turns back. Alternating jumps between x
    // 0 and 1 at a fixed y. Tiny turns just as often, but by 0.01 only, which is too little to
    // count.
    for (int i = 0; i < 12; ++i) {
        steady.emplace_back(i * 0.5, i * 0.5);
        alternating.emplace_back(i % 2, 3);
        tiny.emplace_back((i % 2) * 0.01, 0);
    }
    // Twelve alternating positions are the shortest history here that counts as vibrating; the
    // same list without its last position doesn't.
    const Case cases[] = {
        {"steady", steady, false},
        {"alternating 12", alternating, true},
        {"alternating 11", std::vector<Vector>(alternating.begin(), alternating.begin() + 11), false},
        {"tiny", tiny, false},
        {"single", {Vector(1, 1)}, false},
    };
    for (const Case &each : cases) {
        // The history is assigned directly, so this checks the judgement alone, apart from how
        // positions are collected.
        node->positionHistory = each.history;
        EXPECT_EQ(node->vibrating(), each.vibrating) << each.name;
    }

    node->positionHistory.clear();
    // The 101 positions exceed the limit of 100, so the oldest, (0, 0), is dropped and (0.5, 0)
    // becomes the front.
    for (int i = 0; i < 101; ++i) {
        node->position = Vector(i * 0.5, 0);
        node->registerVibration();
    }
    ASSERT_EQ(node->positionHistory.size(), 100u);
    EXPECT_EQ(node->positionHistory.front(), Vector(0.5, 0));
    EXPECT_FALSE(node->currentlyVibrating);
}

TEST_F(SociogramTest, JitteringNodeLeavesTheStateWhenItDrifts)
{
    Sociogram *family = newSociogram(context(), revision(), QStringLiteral("Family"));
    SociogramNode *node = newSociogramNode(context(), revision(), 0, 0, QStringLiteral("x"), nullptr, family, 0, 0);
    // Clears the history and the state first, because the second use follows a run that left both
    // filled.
    auto startJitter = [&] {
        node->positionHistory.clear();
        node->currentlyVibrating = false;
        // Twelve positions alternating by 0.1, ending at (0, 0): eleven changes of direction.
        for (int i = 0; i < 12; ++i) {
            node->position = Vector(i % 2 ? 0.0 : 0.1, 0);
            node->registerVibration();
        }
    };
    startJitter();
    ASSERT_TRUE(node->currentlyVibrating);
    // The place where the jitter was noticed is remembered, and later positions are measured
    // against it.
    EXPECT_EQ(node->vibratingPosition, Vector(0, 0));
    // About 0.71 away from the remembered place, which is still near enough to stay in the state.
    node->position = Vector(0.5, 0.5);
    node->registerVibration();
    EXPECT_TRUE(node->currentlyVibrating);
    EXPECT_FALSE(node->positionHistory.empty());

    startJitter();
    // At a distance of 1.5 the node has really moved. It leaves the state and its history is
    // emptied, so the old turns can't count towards the next detection.
    node->position = Vector(1.5, 0);
    node->registerVibration();
    EXPECT_FALSE(node->currentlyVibrating);
    EXPECT_TRUE(node->positionHistory.empty());
}

TEST_F(SociogramTest, RelationColoursAndCaptions)
{
    // Moods have their own colours; a negative mood gets the same grey as mood 0.
    EXPECT_EQ(SociogramRelation::color(10), QColor(21, 126, 251));
    EXPECT_EQ(SociogramRelation::color(8), QColor(0, 0, 0));
    EXPECT_EQ(SociogramRelation::color(0), QColor(152, 152, 152));
    EXPECT_EQ(SociogramRelation::color(-4), QColor(152, 152, 152));

    Sociogram *family = newSociogram(context(), revision(), QStringLiteral("Family"));
    SociogramNode *a = newSociogramNode(context(), revision(), 0, 0, QStringLiteral("x"), nullptr, family, 0, 0);
    // A relation may lack its target. The description below then shows "N" in the place of the
    // node.
    SociogramRelation *relation = newSociogramRelation(context(), revision(), family, a, nullptr, QStringLiteral("rivals"), 1, 1, 4);
    EXPECT_EQ(relation->label(), QStringLiteral("rivals"));
    // The label prefers the name and falls back to the caption of the mood. Moods 0 and 12 have no
    // caption, so the label is empty then.
    relation->setName(QString());
    EXPECT_EQ(relation->label(), loc(LocalizedString::MOOD_ANGRY));
    relation->setMood(0);
    EXPECT_EQ(relation->label(), QString(""));
    relation->setMood(12);
    EXPECT_EQ(relation->label(), QString(""));
    EXPECT_EQ(relation->description(), QStringLiteral("SN LABEL -> N"));
    EXPECT_EQ(SociogramRelation::sociogramRelationsFor(*revision()).size(), 1u);
}

} // namespace
