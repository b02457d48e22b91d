/*
 * The force layout is tested from single formulas up to long runs. LabModel keeps one Box2D body
 * for each node, turns pairs of nodes into impulses and tells its canvas what to add, remove and
 * redraw; RecordingLabCanvas writes that down in place of a screen. The fixture adds nodes and
 * relations to a shared model, while some tests build models of their own and reset them. A step
 * updates velocities, damping and overlap histories in any case, but node positions change only
 * once the model is activated.
 */
#include "Components/Sociogram/LabCanvas.h"
#include "Components/Sociogram/LabModel.h"

#include "Model/ContextFactories.h"
#include "Model/Revision.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Model/SociogramRelation.h"

#include "StorvaneCore/support/TestDocument.h"
#include "support/QtPrinters.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// A canvas that keeps what the model told it: the nodes and relations it shows, in the order they came,
// and every call as a line.
class RecordingLabCanvas final : public LabCanvas
{
public:
    // Plain pointers are enough here: the nodes belong to the test document, and the canvas only
    // compares addresses and reads labels.
    std::vector<const SociogramNode *> nodeLayers;
    std::vector<const SociogramRelation *> arrows;
    QStringList calls;
    int redraws = 0;

    qreal zoom() const override { return 30; }
    void wasAdded(SociogramNode &node) override
    {
        nodeLayers.push_back(&node);
        calls << QStringLiteral("added node %1").arg(node.label());
    }
    void wasAdded(SociogramRelation &relation) override
    {
        arrows.push_back(&relation);
        calls << QStringLiteral("added relation %1").arg(relation.name());
    }
    bool hasNodeLayer(const SociogramNode &node) const override
    {
        return std::find(nodeLayers.begin(), nodeLayers.end(), &node) != nodeLayers.end();
    }
    void removeNodeLayers(const SociogramNode &node) override
    {
        // Erasing a node that is not in the list does nothing, but the call is still recorded, so
        // a removal sent twice would show up in the calls.
        std::erase(nodeLayers, &node);
        calls << QStringLiteral("removed node %1").arg(node.label());
    }
    void removeArrows(const SociogramRelation &relation) override
    {
        std::erase(arrows, &relation);
        calls << QStringLiteral("removed relation %1").arg(relation.name());
    }
    void setNeedsDisplay() override { ++redraws; }
};

// The order of the members matters: the model is built on the canvas, and the sociogram on the
// document. On destruction the model goes before the canvas and the document it uses.
class LabModelTest : public testing::Test
{
protected:
    TestDocument document;
    RecordingLabCanvas canvas;
    LabModel model{canvas};
    Sociogram *sociogram = newSociogram(document.context(), document.revision(), QStringLiteral("Lab"));

    // A free node of the given box (model units), in no model.
    SociogramNode *freeNode(const QString &label, double width = 2, double height = 1)
    {
        SociogramNode *made = newSociogramNode(document.context(), document.revision(), 0, 0, label, nullptr,
                                               sociogram, 0, 1);
        // No node layer exists in these tests to set the size, so the box is written by hand, and
        // before the node is added to a model.
        made->transientWidth = width;
        made->transientHeight = height;
        return made;
    }

    // A free node of the given box, added to the fixture's model at (x, y).
    SociogramNode *node(const QString &label, float x, float y, double width = 2, double height = 1)
    {
        // The coordinates go both into the stored node and into the model, so the two agree at the
        // start.
        SociogramNode *made = freeNode(label, width, height);
        made->setX(x);
        made->setY(y);
        model.add(*made, x, y);
        return made;
    }

    SociogramRelation *relation(SociogramNode *from, SociogramNode *to, const QString &name = QStringLiteral("r"))
    {
        SociogramRelation *made = newSociogramRelation(document.context(), document.revision(), sociogram, from, to,
                                                       name, K, 1, 0);
        model.add(*made);
        return made;
    }

    // The node must still be in the model, since the body is dereferenced without a check.
    b2Vec2 velocity(const SociogramNode *of) const { return model.bodyFor(*of)->GetLinearVelocity(); }
    float mass(const SociogramNode *of) const { return model.bodyFor(*of)->GetMass(); }

    // The gap between the borders of two nodes side by side on the x axis.
    static double gapBetween(const SociogramNode *a, const SociogramNode *b)
    {
        // Two boxes 2 wide with centres 10 apart have a gap of 10 - 1 - 1 = 8. The result is
        // negative when the boxes overlap along x.
        const double distance = std::abs(a->position.x - b->position.x);
        return distance - a->transientWidth / 2 - b->transientWidth / 2;
    }
};

// Rows with an overlap leave g at zero, and rows without one leave d at zero, so each row shows
// which of the two vectors its formula depends on.
struct PairImpulseCase
{
    const char *name;
    b2Vec2 d;
    b2Vec2 g;
    bool related;
    bool overlap;
    int n;
    b2Vec2 expected;
};

TEST_F(LabModelTest, PairImpulses)
{
    // The related rows fit 5d / (2 - |d|)² when overlapping, so 0.5 gives 2.5 / 2.25, and (|g| -
    // 4) × 0.5 when apart, so 6 gives 1 and 2 gives -1. The unrelated rows have length 20 / |d|
    // when overlapping and 5 × 2 / (|g| × n) when apart, so a gap of 2 gives 1.25 for 4 nodes and
    // 0.625 for 8. At |d| = 2 the first formula divides by zero, and in the last row the gap is
    // squared as 0.1 instead of 0.01.
    const PairImpulseCase cases[] = {
        {"related, overlapping", {1, 0}, {0, 0}, true, true, 2, {5, 0}},
        {"related, overlapping nearer", {0, 0.5f}, {0, 0}, true, true, 2, {0, 5 * 0.5f / (1.5f * 1.5f)}},
        {"related, gap longer than 4 pulls", {0, 0}, {6, 0}, true, false, 2, {1, 0}},
        {"related, gap shorter than 4 pushes", {0, 0}, {0, 2}, true, false, 2, {0, -1}},
        {"related, gap exactly 4", {0, 0}, {0, 4}, true, false, 2, {0, 0}},
        {"unrelated, overlapping", {2, 0}, {0, 0}, false, true, 2, {10, 0}},
        {"unrelated, apart", {0, 0}, {2, 0}, false, false, 4, {-1.25f, 0}},
        {"unrelated, apart, more nodes push less", {0, 0}, {2, 0}, false, false, 8, {-0.625f, 0}},
        // Where the formulas have no finite value, the impulse stays finite and at most maxImpulse long.
        {"related at body distance 2", {2, 0}, {0, 0}, true, true, 2, {LabModel::maxImpulse, 0}},
        {"unrelated on one point", {0, 0}, {0, 0}, false, true, 2, {0, 0}},
        {"related, no gap", {0, 0}, {0, 0}, true, false, 2, {0, 0}},
        {"unrelated, tiny gap", {0, 0}, {0, 0.01f}, false, false, 2, {0, -5 * 2 / (0.1f * 0.1f) * 0.01f / 2}},
    };
    for (const PairImpulseCase &each : cases) {
        const b2Vec2 impulse = LabModel::pairImpulse(each.d, each.g, each.related, each.overlap, each.n);
        EXPECT_NEAR(impulse.x, each.expected.x, 1e-4) << each.name;
        EXPECT_NEAR(impulse.y, each.expected.y, 1e-4) << each.name;
        // The limit is on the length of the vector and not on each component; the small addition
        // allows for rounding.
        EXPECT_LE(impulse.Length(), LabModel::maxImpulse + 1e-3) << each.name;
    }
}

// The impulse of a pair reaches the first node's body only, as a change of velocity of impulse / mass.
TEST_F(LabModelTest, ApplyInteractionPushesTheFirstNodeOnly)
{
    // B lies to the right of A, so a positive impulse pulls A toward B and a negative one pushes
    // it away. The unrelated gap of 8 gives 10 / 64 × 8 / 2 = 0.625 to the left.
    const struct
    {
        const char *name;
        float bx;
        bool related;
        int overlaps;
        b2Vec2 impulse;
    } cases[] = {
        // Boxes 2 × 1: centre distance 10 leaves a border gap of 8.
        {"related, gap 8", 10, true, 0, {(8 - 4) * 0.5f, 0}},
        {"related, overlapping", 1, true, 1, {-5, 0}},
        {"unrelated, overlapping", 1, false, 1, {-20, 0}},
        {"unrelated, gap 8", 10, false, 0, {-2.0f / 64 * 5 / 2 * 8, 0}},
    };
    for (const auto &each : cases) {
        // Each case gets its own model but shares the fixture's canvas. The reset at the end of
        // the loop takes the case's nodes off that canvas again.
        LabModel lab(canvas);
        SociogramNode &a = *freeNode(QStringLiteral("A"));
        SociogramNode &b = *freeNode(QStringLiteral("B"));
        lab.add(a, 0, 0);
        lab.add(b, each.bx, 0);
        // The relation runs from B to A while the impulse is asked for A and B, so the case also
        // shows that the direction of a relation does not matter. It counts only once it is added
        // to the model.
        SociogramRelation *link = newSociogramRelation(document.context(), document.revision(), sociogram, &b, &a,
                                                       QString(), K, 1, 0);
        if (each.related)
            lab.add(*link);
        // The return value is the number of overlaps found for the pair, 0 or 1, whether or not
        // the nodes are related.
        EXPECT_EQ(lab.applyInteraction(a, b), each.overlaps) << each.name;
        const b2Body *bodyA = lab.bodyFor(a);
        EXPECT_NEAR(bodyA->GetLinearVelocity().x * bodyA->GetMass(), each.impulse.x, 1e-4) << each.name;
        EXPECT_EQ(bodyA->GetLinearVelocity().y, 0) << each.name;
        EXPECT_EQ(lab.bodyFor(b)->GetLinearVelocity(), b2Vec2(0, 0)) << each.name;
        lab.reset();
    }
}

// A node lies exactly on itself, so without this exception it would count as its own overlap and
// distort the touching history.
TEST_F(LabModelTest, ANodeWithItselfGetsNothing)
{
    SociogramNode *a = node(QStringLiteral("A"), 3, 4);
    EXPECT_EQ(model.applyInteraction(*a, *a), 0);
    EXPECT_EQ(velocity(a), b2Vec2(0, 0));
}

TEST_F(LabModelTest, ARelatedPairAtAGapOf4GetsNoImpulse)
{
    SociogramNode *a = node(QStringLiteral("A"), 0, 0);
    // The boxes are 2 wide, so the border gap is the centre distance less 2: B at 6 gives 4, at
    // 6.5 gives 4.5 and a pull, at 5.5 gives 3.5 and a push.
    const struct
    {
        float bx;
        int sign; // of the x impulse on A
    } cases[] = {{6, 0}, {6.5f, 1}, {5.5f, -1}};
    for (const auto &each : cases) {
        SociogramNode *b = node(QStringLiteral("B"), each.bx, 0);
        relation(a, b);
        model.applyInteraction(*a, *b);
        const float vx = velocity(a).x;
        EXPECT_EQ(vx > 0 ? 1 : vx < 0 ? -1 : 0, each.sign) << "B at " << each.bx;
        // A is kept for the next case, where leftover velocity would be added to the new impulse
        // and could hide its sign.
        model.bodyFor(*a)->SetLinearVelocity(b2Vec2(0, 0));
        // The loop runs over a copy, because deleting a relation changes the model's own list.
        for (SociogramRelation *each2 : std::vector<SociogramRelation *>(model.relations()))
            model.deleteRelation(*each2);
        model.deleteNode(*b);
    }
}

TEST_F(LabModelTest, ASingleNodeIsPulledTowardTheOriginByAtMost1)
{
    // The pull is 0.6 times the distance until it reaches 1: -1.5 gives 0.9, while 10 would give 6
    // and is cut to 1.
    const struct
    {
        float x;
        float impulse;
    } cases[] = {{1, -0.6f}, {-1.5f, 0.9f}, {10, -1}, {-100, 1}};
    for (const auto &each : cases) {
        SociogramNode *lone = node(QStringLiteral("lone"), each.x, 0);
        model.step();
        EXPECT_NEAR(velocity(lone).x * mass(lone), each.impulse, 1e-5) << each.x;
        // The node has to go before the next case, or the next one would no longer be alone and
        // would get a pair impulse too.
        model.deleteNode(*lone);
    }
}

TEST_F(LabModelTest, DampingGrowsAfter200Steps)
{
    SociogramNode *a = node(QStringLiteral("A"), 0, 0);
    // Up to 200 the damping is 1.8; the rows after that fit 1.8 + 0.0018 × (counter - 200)². For
    // 300 that is 1.8 + 18 = 19.8.
    const struct
    {
        float counter;
        float damping;
    } cases[] = {{1, 1.8f}, {199, 1.8f}, {200, 1.8f}, {201, 1.8018f}, {300, 19.8f}, {400, 73.8f}, {500, 163.8f}};
    for (const auto &each : cases) {
        // A step raises the counter before it works out the damping, so the counter starts one
        // lower than the value under test.
        model.dampingCounter = each.counter - 1;
        model.step();
        EXPECT_EQ(model.dampingCounter, each.counter);
        EXPECT_NEAR(model.bodyFor(*a)->GetLinearDamping(), each.damping, 1e-3) << each.counter;
        EXPECT_NEAR(LabModel::dampingFor(each.counter), each.damping, 1e-3) << each.counter;
    }
    // The reset reaches the existing bodies at once; no step is needed before the old damping is
    // gone.
    model.resetDamping();
    EXPECT_EQ(model.dampingCounter, 0);
    EXPECT_EQ(model.bodyFor(*a)->GetLinearDamping(), 1.8f);
}

TEST_F(LabModelTest, TheCanvasGrowsEvery100Steps)
{
    // The answer is yes on the count just before a multiple of 100, so 99 is due and 100 is not. A
    // counter of 299.5 is treated as 299.
    const struct
    {
        float counter;
        bool resize;
    } cases[] = {{0, false}, {98, false}, {99, true}, {100, false}, {199, true}, {299, true}, {299.5f, true}};
    for (const auto &each : cases) {
        model.dampingCounter = each.counter;
        EXPECT_EQ(model.timeToResizeCanvas(), each.resize) << each.counter;
    }
}

TEST_F(LabModelTest, TheOverlapHistoryKeepsTheLast100Steps)
{
    SociogramNode *a = node(QStringLiteral("A"), 0, 0);
    // The first of the 101 entries has a value of its own, so the test can tell that the oldest
    // entry was dropped and not the newest.
    for (int i = 0; i < 101; ++i)
        model.contact().addToTouchingHistory(a, i == 0 ? 7 : 1);
    const std::deque<int> *history = model.contact().history(a);
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->size(), 100u);
    // The 7 of the first step is gone.
    EXPECT_EQ(std::count(history->begin(), history->end(), 1), 100);

    // Each step adds the node's overlaps of that step: B overlaps A, C does not.
    SociogramNode *b = node(QStringLiteral("B"), 0.5f, 0);
    SociogramNode *c = node(QStringLiteral("C"), 20, 0);
    model.step();
    // The newest step is at the back of the history, which for A already held 100 entries before
    // this step.
    EXPECT_EQ(model.contact().history(a)->back(), 1);
    EXPECT_EQ(model.contact().history(b)->back(), 1);
    EXPECT_EQ(model.contact().history(c)->back(), 0);
}

TEST_F(LabModelTest, ATouchingNodeStopsColliding)
{
    // A node stops colliding when more than 80 of its last 100 steps had an overlap: 80 still
    // collides, 81 does not.
    const struct
    {
        int overlaps;
        bool collides;
    } cases[] = {{0, true}, {80, true}, {81, false}, {100, false}};
    for (const auto &each : cases) {
        // The history is given to only one node of the pair, first one and then the other, because
        // a touching node on either side is enough to stop the collision.
        for (bool touchingFirst : {true, false}) {
            LabModel lab(canvas);
            SociogramNode &a = *freeNode(QStringLiteral("A"));
            SociogramNode &b = *freeNode(QStringLiteral("B"));
            lab.add(a, 0, 0);
            lab.add(b, 1, 0);
            // 100 steps, of which the last `overlaps` overlapped.
            for (int i = 0; i < 100; ++i)
                lab.contact().addToTouchingHistory(touchingFirst ? &a : &b, i >= 100 - each.overlaps ? 1 : 0);
            b2Fixture *fixtureA = lab.bodyFor(a)->GetFixtureList();
            b2Fixture *fixtureB = lab.bodyFor(b)->GetFixtureList();
            // The filter is taken from the world and asked directly. Running a step instead would
            // add another entry to the histories prepared above. The cast relies on the model
            // having installed its own ContactFilter.
            ContactFilter *filter = static_cast<ContactFilter *>(lab.world().GetContactManager().m_contactFilter);
            EXPECT_EQ(filter->ShouldCollide(fixtureA, fixtureB), each.collides)
                << each.overlaps << (touchingFirst ? " first" : " second");
            // The answer must not depend on the order in which the two fixtures are passed.
            EXPECT_EQ(filter->ShouldCollide(fixtureB, fixtureA), each.collides)
                << each.overlaps << (touchingFirst ? " first" : " second");
            lab.reset();
        }
    }
}

// A node's history leaves with it: a node made later, even at the same address, starts without one.
TEST_F(LabModelTest, TheHistoryIsKeptPerNodeAndDroppedWithIt)
{
    SociogramNode *a = node(QStringLiteral("A"), 0, 0);
    SociogramNode *b = node(QStringLiteral("B"), 5, 0);
    for (int i = 0; i < 100; ++i)
        model.contact().addToTouchingHistory(a, 1);
    // All 100 entries are overlaps, well past the limit of 80. B must not be affected by the
    // entries made for A.
    EXPECT_TRUE(model.contact().nodeIsTouching(a));
    EXPECT_FALSE(model.contact().nodeIsTouching(b));
    model.deleteNode(*a);
    EXPECT_EQ(model.contact().history(a), nullptr);
    model.reset();
    EXPECT_EQ(model.contact().history(b), nullptr);
}

TEST_F(LabModelTest, KindsOfRelations)
{
    SociogramNode *a = node(QStringLiteral("A"), 0, 0);
    SociogramNode *b = node(QStringLiteral("B"), 5, 0);
    SociogramNode *c = node(QStringLiteral("C"), 0, 5);
    SociogramRelation *ab = relation(a, b);
    SociogramRelation *ba = relation(b, a);
    SociogramRelation *ac = relation(a, c);
    const QDateTime early(QDate(2024, 1, 1), QTime(10, 0));
    // A second B → A, made after everything: only the first reverse relation in the model's order counts.
    relation(b, a)->setCreatedAt(early.addSecs(100));
    // The relation created earlier is the first of the pair. With equal times neither is strictly
    // earlier, so both come out as second.
    const struct
    {
        QDateTime abCreated;
        QDateTime baCreated;
        KindOfRelation ab;
        KindOfRelation ba;
    } cases[] = {
        {early, early.addSecs(1), KindOfRelation::firstOfPair, KindOfRelation::secondOfPair},
        {early.addSecs(1), early, KindOfRelation::secondOfPair, KindOfRelation::firstOfPair},
        {early, early, KindOfRelation::secondOfPair, KindOfRelation::secondOfPair},
    };
    for (const auto &each : cases) {
        ab->setCreatedAt(each.abCreated);
        ba->setCreatedAt(each.baCreated);
        EXPECT_EQ(model.kindOf(*ab), each.ab);
        EXPECT_EQ(model.kindOf(*ba), each.ba);
        // A → C has no relation back, so its kind stays one-way whatever the times of the other
        // pair are.
        EXPECT_EQ(model.kindOf(*ac), KindOfRelation::oneWay);
        // The canvas asks for all relations at once, through an index of the model's relations.
        const LabModel::RelationIndex index = model.relationIndex();
        EXPECT_EQ(LabModel::kindOf(*ab, index), each.ab);
        EXPECT_EQ(LabModel::kindOf(*ba, index), each.ba);
        EXPECT_EQ(LabModel::kindOf(*ac, index), KindOfRelation::oneWay);
    }
}

TEST_F(LabModelTest, AddingTwiceChangesNothing)
{
    SociogramNode *a = node(QStringLiteral("A"), 1, 2);
    SociogramNode *b = node(QStringLiteral("B"), 3, 4);
    SociogramRelation *ab = relation(a, b, QStringLiteral("ab"));
    const b2Body *body = model.bodyFor(*a);
    // The second call brings other coordinates, so a repeated add that moved the node would be
    // noticed in the body and in the position.
    model.add(*a, 9, 9);
    model.add(*ab);
    EXPECT_EQ(model.nodes(), (std::vector<SociogramNode *>{a, b}));
    EXPECT_EQ(model.relations(), std::vector<SociogramRelation *>{ab});
    EXPECT_EQ(model.bodyFor(*a), body);
    EXPECT_EQ(body->GetPosition(), b2Vec2(1, 2));
    EXPECT_EQ(a->position, Vector(1, 2));
    // A duplicate body would not show in the list of nodes, so the world's own count is checked as
    // well.
    EXPECT_EQ(model.world().GetBodyCount(), 2);
    EXPECT_EQ(canvas.calls, (QStringList{"added node A", "added node B", "added relation ab"}));
}

TEST_F(LabModelTest, ResetAndDeleteEmptyTheCanvas)
{
    SociogramNode *a = node(QStringLiteral("A"), 0, 0);
    SociogramNode *b = node(QStringLiteral("B"), 5, 0);
    SociogramNode *c = node(QStringLiteral("C"), 0, 5);
    SociogramRelation *ab = relation(a, b, QStringLiteral("ab"));
    SociogramRelation *bc = relation(b, c, QStringLiteral("bc"));
    // The calls from the setup are dropped, so the list compared further down contains removals
    // only.
    canvas.calls.clear();

    // A node goes alone; its relations stay until the page removes them.
    model.deleteNode(*a);
    EXPECT_EQ(model.nodes(), (std::vector<SociogramNode *>{b, c}));
    EXPECT_EQ(canvas.nodeLayers, (std::vector<const SociogramNode *>{b, c}));
    // The relation from A to B is still listed although A has left the model, so whoever deletes a
    // node must delete its relations too.
    EXPECT_EQ(model.relations().size(), 2u);
    EXPECT_EQ(model.world().GetBodyCount(), 2);
    model.deleteRelation(*ab);
    EXPECT_EQ(model.relations(), std::vector<SociogramRelation *>{bc});
    EXPECT_EQ(canvas.arrows, std::vector<const SociogramRelation *>{bc});

    model.reset();
    EXPECT_TRUE(model.nodes().empty());
    EXPECT_TRUE(model.relations().empty());
    EXPECT_TRUE(canvas.nodeLayers.empty());
    EXPECT_TRUE(canvas.arrows.empty());
    EXPECT_EQ(model.world().GetBodyCount(), 0);
    // A reset removes the nodes first, in the order they were added, and then the relations. The
    // canvas must therefore accept the removal of a node whose relations are still shown.
    EXPECT_EQ(canvas.calls, (QStringList{"removed node A", "removed relation ab", "removed node B",
                                         "removed node C", "removed relation bc"}));
    // The model works on after a reset.
    SociogramNode *d = node(QStringLiteral("D"), 0, 0);
    model.step();
    EXPECT_EQ(model.nodes(), std::vector<SociogramNode *>{d});
}

TEST_F(LabModelTest, AFrozenNodeIsStaticFromTheNextStep)
{
    SociogramNode *a = node(QStringLiteral("A"), 4, 0);
    SociogramNode *b = node(QStringLiteral("B"), -4, 0);
    model.activated = true;
    a->setFreezed(true);
    // Freezing only sets a mark on the node. The body keeps its type until a step reads that mark,
    // and the same holds for the release further down.
    EXPECT_EQ(model.bodyFor(*a)->GetType(), b2_dynamicBody);
    for (int i = 0; i < 20; ++i)
        model.step();
    EXPECT_EQ(model.bodyFor(*a)->GetType(), b2_staticBody);
    // The comparison is exact, because a static body must not drift at all, even with B pushing
    // and pulling in all 20 steps.
    EXPECT_EQ(a->position, Vector(4, 0));
    // The other node still feels it.
    EXPECT_NE(b->position, Vector(-4, 0));
    a->setFreezed(false);
    model.step();
    EXPECT_EQ(model.bodyFor(*a)->GetType(), b2_dynamicBody);
}

TEST_F(LabModelTest, AnInactiveModelMovesNothing)
{
    SociogramNode *a = node(QStringLiteral("A"), 4, 0);
    SociogramNode *b = node(QStringLiteral("B"), 4.5f, 0);
    relation(a, b);
    // The model is not activated here. The ten steps still compute impulses, count the damping,
    // record overlaps and ask for a redraw each time; only the positions stay.
    for (int i = 0; i < 10; ++i)
        model.step();
    EXPECT_EQ(a->position, Vector(4, 0));
    EXPECT_EQ(b->position, Vector(4.5, 0));
    EXPECT_NE(velocity(a), b2Vec2(0, 0));
    EXPECT_EQ(model.dampingCounter, 10);
    EXPECT_EQ(model.contact().history(a)->size(), 10u);
    EXPECT_EQ(canvas.redraws, 10);
}

// Where the pair formulas have no finite value the layout goes on with finite positions.
TEST_F(LabModelTest, DegeneratePairsStayFinite)
{
    // The boxes are 3 wide, so the pairs overlap in every row, also at distance 2, where the
    // related formula would divide by (2 - 2)².
    const struct
    {
        const char *name;
        float bx;
        bool related;
    } cases[] = {{"two nodes on one point", 0, false}, {"related on one point", 0, true}, {"related at distance 2", 2, true}};
    for (const auto &each : cases) {
        SociogramNode *a = node(QStringLiteral("A"), 0, 0, 3, 1);
        SociogramNode *b = node(QStringLiteral("B"), each.bx, 0, 3, 1);
        if (each.related)
            relation(a, b);
        model.activated = true;
        // Each case must start from the lowest damping, whatever the 300 steps of the case before
        // left in the counter.
        model.resetDamping();
        for (int i = 0; i < 300; ++i) {
            model.step();
            for (const SociogramNode *n : {a, b}) {
                // The assertion ends the test at the first bad step and names it. Later steps
                // would only carry the bad value on.
                ASSERT_TRUE(std::isfinite(n->position.x) && std::isfinite(n->position.y)) << each.name << " step " << i;
                ASSERT_TRUE(std::isfinite(n->x()) && std::isfinite(n->y())) << each.name;
            }
        }
        // And the two came apart.
        EXPECT_GT(a->position.distance(b->position), 1) << each.name;
        model.reset();
    }
}

TEST_F(LabModelTest, NonFinitePositionsNeverReachTheWorld)
{
    // Neither coordinate is finite, and the body is put at the origin.
    SociogramNode *a = node(QStringLiteral("A"), std::nanf(""), INFINITY);
    EXPECT_EQ(model.bodyFor(*a)->GetPosition(), b2Vec2(0, 0));
    model.setPosition(*a, 2, 3);
    EXPECT_EQ(model.bodyFor(*a)->GetPosition(), b2Vec2(2, 3));
    // A half-valid point is refused as a whole: y stays 3 and does not become 1.
    model.setPosition(*a, qQNaN(), 1);
    EXPECT_EQ(model.bodyFor(*a)->GetPosition(), b2Vec2(2, 3));
}

TEST_F(LabModelTest, TwoRelatedNodesSettle)
{
    // The width is that of a layer 140 wide at zoom 30, about 4.67, so the starting gap is 20 -
    // 4.67 = 15.33.
    SociogramNode *a = node(QStringLiteral("A"), -10, 0, 140.0 / 30, 1);
    SociogramNode *b = node(QStringLiteral("B"), 10, 0, 140.0 / 30, 1);
    relation(a, b);
    model.activated = true;
    for (int i = 0; i < 600; ++i)
        model.step();
    const Vector before = a->position;
    model.step();
    // Settled means that one further step moves the node by less than a thousandth of a unit.
    EXPECT_LT(a->position.distance(before), 1e-3);
    // The centring pull (capped at 1) holds each node toward the other against the spring of stiffness 0.5,
    // so the gap settles 2 short of the spring's rest length of 4.
    EXPECT_NEAR(gapBetween(a, b), 2, 0.3);
    EXPECT_NEAR(a->position.y, 0, 0.1);
    // The two start as mirror images with equal boxes, so the middle of the pair must stay at the
    // origin.
    EXPECT_NEAR(a->position.x + b->position.x, 0, 0.1);
}

TEST_F(LabModelTest, ARelatedPairBesideAFrozenNodeSettlesAtTheSpringsGap)
{
    // A frozen node at the origin feels no centring; its partner does.
    SociogramNode *hub = node(QStringLiteral("hub"), 0, 0, 2, 1);
    hub->setFreezed(true);
    SociogramNode *partner = node(QStringLiteral("partner"), 12, 0, 2, 1);
    relation(hub, partner);
    model.activated = true;
    // The starting gap is 12 - 1 - 1 = 10, so the partner has to travel 8 units to reach the
    // expected gap of 2.
    for (int i = 0; i < 600; ++i)
        model.step();
    // Centring (1) against the spring: 0.5 × (4 − gap) = 1.
    EXPECT_NEAR(gapBetween(hub, partner), 2, 0.3);
}

// A large sociogram's step shares its pair terms among threads: every node ends exactly where one thread
// puts it, related pairs and nodes stacked on one point included.
TEST_F(LabModelTest, ASharedStepLaysOutAsOneThreadDoes)
{
    const auto build = [this](LabModel &lab, Sociogram &on) {
        std::vector<SociogramNode *> made;
        // The seed is fixed and the generator is created anew in each call, so both models get the
        // same places in the same order.
        std::mt19937 random(5);
        std::uniform_int_distribution<int> place(-60, 60);
        // The count is 50 above the model's own threshold, so the shared path stays in use if that
        // constant is changed.
        for (size_t i = 0; i < LabModel::sharedPairTermNodes + 50; ++i) {
            // Every tenth node goes to the origin, which produces pairs at distance zero. The
            // coordinates are drawn in two separate statements, so x comes before y in both
            // builds.
            const float x = i % 10 == 0 ? 0.0f : float(place(random));
            const float y = i % 10 == 0 ? 0.0f : float(place(random));
            SociogramNode *node = newSociogramNode(document.context(), document.revision(), x, y,
                                                   QStringLiteral("n%1").arg(i), nullptr, &on, 0, 1);
            node->transientWidth = 2 + double(i % 3);
            node->transientHeight = 1;
            lab.add(*node, x, y);
            made.push_back(node);
        }
        // This links nodes 0 and 7, 7 and 14, and so on in one chain. Writing the bound as i + 7
        // avoids an unsigned subtraction that would wrap round for a short list.
        for (size_t i = 0; i + 7 < made.size(); i += 7)
            lab.add(*newSociogramRelation(document.context(), document.revision(), &on, made[i], made[i + 7],
                                          QStringLiteral("r"), K, 1, 0));
        lab.activated = true;
        return made;
    };
    RecordingLabCanvas otherCanvas;
    LabModel alone(canvas);
    LabModel shared(otherCanvas);
    alone.setPairTermWorkers(1);
    shared.setPairTermWorkers(4);
    // The second model gets its own sociogram and nodes, because a step writes positions into the
    // nodes and the two runs must not mix.
    Sociogram *other = newSociogram(document.context(), document.revision(), QStringLiteral("Other"));
    const std::vector<SociogramNode *> one = build(alone, *sociogram);
    const std::vector<SociogramNode *> many = build(shared, *other);
    for (int step = 0; step < 4; ++step) {
        alone.step();
        shared.step();
    }
    int moved = 0;
    for (size_t i = 0; i < one.size(); ++i) {
        // The comparison is exact on purpose. Floating-point sums depend on the order of adding,
        // so the threads' shares must be combined in the same order as a single thread adds them.
        ASSERT_EQ(one[i]->position.x, many[i]->position.x) << i;
        ASSERT_EQ(one[i]->position.y, many[i]->position.y) << i;
        // The stored x still has the value from the creation of the node, so a difference from the
        // position means that the node was moved. Without this count two models that did nothing
        // would also agree.
        moved += one[i]->position.x != one[i]->x() ? 1 : 0;
    }
    EXPECT_GT(moved, 100) << "the steps moved the nodes";
}

TEST_F(LabModelTest, ThreeUnrelatedNodesEndApart)
{
    SociogramNode *a = node(QStringLiteral("A"), 0, 0, 3, 1);
    SociogramNode *b = node(QStringLiteral("B"), 0.5f, 0.2f, 3, 1);
    SociogramNode *c = node(QStringLiteral("C"), -0.3f, 0.1f, 3, 1);
    model.activated = true;
    for (int i = 0; i < 600; ++i)
        model.step();
    // All three pairs are checked, since pushing two nodes apart can drive one of them onto the
    // third.
    for (const auto &[p, q] : {std::pair(a, b), std::pair(b, c), std::pair(a, c)}) {
        // A position is the centre of a box 3 wide and 1 high, so the corner lies 1.5 and 0.5
        // before it. Boxes that only share an edge do not count as intersecting.
        const QRectF first(p->position.x - 1.5, p->position.y - 0.5, 3, 1);
        const QRectF second(q->position.x - 1.5, q->position.y - 0.5, 3, 1);
        EXPECT_FALSE(first.intersects(second)) << p->label().toStdString() << q->label().toStdString();
    }
}

} // namespace
