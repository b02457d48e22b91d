#pragma once

#include <box2d/b2_math.h>
#include <box2d/b2_world_callbacks.h>

#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QtGlobal>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class b2Body;
class b2World;
class LabCanvas;
class LabModel;
class SociogramNode;
class SociogramRelation;

// The value every new relation gets as its `k`; the layout itself reads neither `k` nor `length`.
inline constexpr qreal K = 450;

// Whether and how a relation belongs to a two-way pair; the canvas draws such pairs as two offset arrows.
enum class KindOfRelation { oneWay = 0, firstOfPair = 1, secondOfPair = 2 };

// The overlap history of each node: how many other boxes it overlapped in each of its last 100 steps. A
// node that overlapped for long stops colliding, so that it can pass through the others.
//
// Keyed by the node, not by its body: a body made later at a reused address must not inherit another
// node's history. The model forgets a node's history when the node leaves it.
class Contact
{
public:
    static constexpr size_t historyLength = 100;
    static constexpr int touchingSum = 80;

    void addToTouchingHistory(const SociogramNode *node, int count);
    // More than 80 overlaps over the node's last 100 steps.
    bool nodeIsTouching(const SociogramNode *node) const;
    const std::deque<int> *history(const SociogramNode *node) const;
    void forget(const SociogramNode *node);

private:
    std::unordered_map<const SociogramNode *, std::deque<int>> m_touchingHistoryForNode;
};

// Lets two boxes collide unless one of them is touching (see Contact).
class ContactFilter : public b2ContactFilter
{
public:
    explicit ContactFilter(const LabModel &master) : m_master(master) {}
    bool ShouldCollide(b2Fixture *fixtureA, b2Fixture *fixtureB) override;

private:
    const LabModel &m_master;
};

// Lays out the nodes of one sociogram with a rigid-body simulation in a Box2D world (zero gravity, never
// sleeping). Each node is a box-shaped body of the node's displayed size in model units. One step pushes
// every body toward the origin, pulls each related pair toward a gap of 4 between their borders, pushes
// unrelated pairs apart, separates overlapping boxes, lets long-overlapping bodies pass through each other,
// cools the motion down by growing damping, advances the world by 1/6 and writes the body positions into
// the nodes' transient positions, from which the canvas places its layers.
//
// Every impulse stays finite: the pair formulas' denominators are bounded below and an impulse is at most
// maxImpulse long; a body position that is not finite never reaches a node.
//
// The model tells its canvas of added nodes and relations and has it drop their layers when they go; the
// canvas must outlive the model. The nodes and relations belong to the document: whoever deletes one
// removes it from the model first. Main thread only; the world is deterministic for the same calls. A step
// of a large sociogram shares its n² pair terms among a few threads of its own, so that the window that
// waits for it stays responsive; the layout is the same as on one thread.
class LabModel
{
public:
    static constexpr float LIMIT = 200;
    static constexpr float SQUARE_DIMINISHER = 1000;
    static constexpr float baseDamping = 1.8f;
    static constexpr float timeStep = 1.0f / 6.0f;
    // The rest length of a related pair's gap between borders, in model units.
    static constexpr float relationGap = 4;
    static constexpr float maxImpulse = 100;
    // The smallest value of the overlap formulas' denominators.
    static constexpr float minimumDenominator = 0.01f;

    // Whether a step advances the world; the sociogram page sets it when it shows.
    bool activated = false;
    // Steps since the last damping reset.
    float dampingCounter = 0;

    explicit LabModel(LabCanvas &delegate);
    ~LabModel();
    LabModel(const LabModel &) = delete;
    LabModel &operator=(const LabModel &) = delete;

    const std::vector<SociogramNode *> &nodes() const { return m_nodes; }
    const std::vector<SociogramRelation *> &relations() const { return m_relations; }
    const Contact &contact() const { return m_contact; }
    Contact &contact() { return m_contact; }
    b2World &world() const { return *m_world; }

    // Nothing when the node is there already. Otherwise makes its body at (x, y) and has the canvas make
    // its node layer.
    void add(SociogramNode &node, float x, float y);
    // Nothing when the relation is there already; otherwise the canvas makes its arrow.
    void add(SociogramRelation &relation);
    // Replaces the node's box by one of its current transient size.
    void updateFixture(SociogramNode &node);
    // One layout step; the argument is not used: the world always advances by 1/6.
    void step(qreal ignoredTimeStep = 0);
    // The threads among which a step of a large sociogram shares its pair terms (the calling thread
    // included; at least 1). The layout is the same for any number: each pair's term is worked out alone.
    void setPairTermWorkers(int workers) { m_pairTermWorkers = std::max(1, workers); }
    // Below this many nodes a step works out its pair terms on the calling thread alone.
    static constexpr size_t sharedPairTermNodes = 400;
    // Applies the impulse of B on A to A's body; 1 when their boxes overlap, else 0.
    int applyInteraction(SociogramNode &fromNode, SociogramNode &targetNode);
    KindOfRelation kindOf(const SociogramRelation &relation) const;
    // The first relation of the model for each (source, target) pair, for callers that ask kindOf of
    // every relation at once: one lookup each instead of a walk through all relations.
    using RelationIndex = QHash<std::pair<const SociogramNode *, const SociogramNode *>, const SociogramRelation *>;
    RelationIndex relationIndex() const;
    // The same answer as kindOf(relation), from an index of the model's current relations.
    static KindOfRelation kindOf(const SociogramRelation &relation, const RelationIndex &index);
    void resetDamping();
    // After the 99th, 199th, ... step since the last damping reset.
    bool timeToResizeCanvas() const;
    // Removes every body, node layer and arrow.
    void reset();
    // Removes the node, its body and its node layer; its relations stay.
    void deleteNode(SociogramNode &node);
    void deleteRelation(SociogramRelation &relation);
    // The node's body; a node of the model without one is a broken invariant.
    b2Body *bodyFor(const SociogramNode &node) const;
    // Moves the node's body (a drag), keeping its velocity.
    void setPosition(SociogramNode &node, qreal x, qreal y);

    // The damping of every body at a counter.
    static float dampingFor(float counter);
    // The impulse on A of a pair: d points from B's body to A's, g from A's border to B's border, n is the
    // number of nodes. Finite for every finite input, at most maxImpulse long.
    static b2Vec2 pairImpulse(b2Vec2 d, b2Vec2 g, bool related, bool overlap, int n);

private:
    // What a pair term reads of a node: its box and centre in model units and its body's position.
    struct PairEnd
    {
        QRectF rect;
        QPointF centre;
        b2Vec2 at;
    };
    static PairEnd pairEnd(const SociogramNode &node, const b2Body *body);
    // The impulse of B on A and whether their boxes overlap; `aFirst` says whether A comes before B in the
    // model, which parts two bodies on one point.
    static std::pair<b2Vec2, bool> pairTerm(const PairEnd &a, const PairEnd &b, bool aFirst, bool related, int n);
    // Works out the impulse and overlap of every ordered pair of the model's nodes into the step's tables;
    // `bodies` are the nodes' bodies in model order.
    void computePairTerms(const std::vector<b2Body *> &bodies);
    // Runs rows(first, stride) for the rows first, first + stride, ... below n on each of the step's
    // threads (one for a small sociogram) and returns when all are done.
    void shareRows(size_t n, const std::function<void(size_t first, size_t stride)> &rows) const;
    bool related(const SociogramNode *a, const SociogramNode *b) const;

    LabCanvas &m_delegate;
    Contact m_contact;
    std::unique_ptr<b2World> m_world;
    std::unique_ptr<ContactFilter> m_contactFilter;
    std::vector<SociogramNode *> m_nodes;
    std::vector<SociogramRelation *> m_relations;
    std::unordered_map<const SociogramNode *, b2Body *> m_node2Body;
    // A step's scratch tables, kept so that a step allocates nothing once they have grown: the bodies and
    // pair ends in model order, the nodes' indices, and n × n tables indexed by (from, target) of
    // relatedness, impulses and overlaps.
    std::vector<b2Body *> m_stepBodies;
    std::vector<PairEnd> m_stepEnds;
    std::unordered_map<const SociogramNode *, size_t> m_stepIndex;
    std::vector<char> m_stepRelated;
    std::vector<b2Vec2> m_stepImpulses;
    std::vector<int> m_stepOverlaps;
    std::vector<int> m_stepTouching; // overlapping partners per node
    int m_pairTermWorkers;
};
