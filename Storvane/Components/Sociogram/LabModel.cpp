/*
 * Lays out a sociogram by simulating its nodes as boxes in a Box2D world. Each step gathers
 * impulses from the positions, applies them, lets the world move the bodies and copies the result
 * into the nodes, then asks the canvas to redraw. The list of nodes, the map to their bodies and
 * the touching histories must change together, and the canvas is told of additions and removals. A
 * counter of steps raises the damping, so that the movement dies down until it is reset.
 */
#include "Components/Sociogram/LabModel.h"

#include "Components/Sociogram/LabCanvas.h"

#include "Foundation/FatalError.h"
#include "Model/SociogramNode.h"
#include "Model/SociogramRelation.h"
#include "Services/Geometry.h"
#include "Services/SegmentGeometry.h"
#include "Services/Vector.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <QThread>

#include <algorithm>
#include <cmath>
#include <optional>
#include <thread>

namespace {

// Box2D refuses boxes without area; a node is never this small.
constexpr float labModelMinimumHalfSide = 0.05f;

// The pointer is the one that LabModel::add stored in the body's user data.
const SociogramNode *labModelNodeOf(b2Body *body)
{
    return reinterpret_cast<const SociogramNode *>(body->GetUserData().pointer);
}

bool labModelFinite(const b2Vec2 &v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// A side of 3 gives 1.5, a side of 0 gives 0.05. Negative and non-finite sides end at the minimum
// as well.
float labModelHalfSide(double side)
{
    const float half = float(0.5 * side);
    return std::isfinite(half) ? std::max(half, labModelMinimumHalfSide) : labModelMinimumHalfSide;
}

// The box is centred on the node's position and axis-aligned, which matches the body because
// bodies are made with fixed rotation.
QRectF labModelRect(const SociogramNode &node)
{
    return {node.position.x - node.transientWidth / 2, node.position.y - node.transientHeight / 2,
            node.transientWidth, node.transientHeight};
}

// Where the segment p–q meets the outline of the square-cornered rectangle: the edges in the order and
// with the arithmetic of SegmentGeometry::clipDestination at radius 0, whose corner arcs never answer.
// The pair terms ask this n² times a step; the arcs are what would make them dear.
std::optional<QPointF> labModelClipToBox(const QPointF &p, const QPointF &q, const QRectF &rect)
{
    const qreal r = 0;
    const qreal minX = GeometryUtilities::minX(rect);
    const qreal maxX = GeometryUtilities::maxX(rect);
    const qreal minY = GeometryUtilities::minY(rect);
    const qreal maxY = GeometryUtilities::maxY(rect);
    if (auto crossing = SegmentGeometry::segmentIntersection(p, q, {minX + r, maxY}, {maxX - r, maxY}))
        return crossing;
    if (auto crossing = SegmentGeometry::segmentIntersection(p, q, {maxX, maxY - r}, {maxX, minY + r}))
        return crossing;
    if (auto crossing = SegmentGeometry::segmentIntersection(p, q, {maxX - r, minY}, {minX + r, minY}))
        return crossing;
    // From (0, 0) to (10, 0), with a box 4 wide and 2 high around the end, the first three edges
    // miss and this left one answers (8, 0). No value means that the segment does not cross the
    // outline.
    return SegmentGeometry::segmentIntersection(p, q, {minX, minY + r}, {minX, maxY - r});
}

} // namespace

// ---- Contact

void Contact::addToTouchingHistory(const SociogramNode *node, int count)
{
    // The first count of a node creates its history. After that the oldest count drops out, so at
    // most historyLength steps are remembered.
    std::deque<int> &history = m_touchingHistoryForNode[node];
    history.push_back(count);
    if (history.size() > historyLength)
        history.pop_front();
}

// The sum over the remembered steps decides, so several neighbours at once weigh as much as one
// neighbour over several steps. A node without a history does not touch.
bool Contact::nodeIsTouching(const SociogramNode *node) const
{
    const std::deque<int> *counts = history(node);
    if (!counts)
        return false;
    int sum = 0;
    for (const int count : *counts)
        sum += count;
    return sum > touchingSum;
}

const std::deque<int> *Contact::history(const SociogramNode *node) const
{
    const auto found = m_touchingHistoryForNode.find(node);
    return found == m_touchingHistoryForNode.end() ? nullptr : &found->second;
}

void Contact::forget(const SociogramNode *node)
{
    m_touchingHistoryForNode.erase(node);
}

// ---- ContactFilter

bool ContactFilter::ShouldCollide(b2Fixture *fixtureA, b2Fixture *fixtureB)
{
    // Once either body has been overlapping for long enough, the pair stops colliding. Contacts
    // would keep a wedged node in place; without them the pair impulses can push it out through
    // its neighbours.
    const Contact &contact = m_master.contact();
    if (contact.nodeIsTouching(labModelNodeOf(fixtureA->GetBody())))
        return false;
    return !contact.nodeIsTouching(labModelNodeOf(fixtureB->GetBody()));
}

// ---- LabModel

LabModel::LabModel(LabCanvas &delegate)
    : m_delegate(delegate)
    , m_world(std::make_unique<b2World>(b2Vec2(0, 0)))
    , m_contactFilter(std::make_unique<ContactFilter>(*this))
    , m_pairTermWorkers(std::clamp(QThread::idealThreadCount(), 1, 8))
{
    // The world has no gravity, so bodies move by the impulses of step alone. None of them may
    // fall asleep while the layout runs.
    m_world->SetAllowSleeping(false);
    // Box2D keeps just the pointer, so the filter has to exist for as long as the world steps.
    m_world->SetContactFilter(m_contactFilter.get());
}

LabModel::~LabModel() = default;

void LabModel::add(SociogramNode &node, float x, float y)
{
    // Adding a node again changes nothing, not even its position.
    if (m_node2Body.contains(&node))
        return;
    m_nodes.push_back(&node);
    b2BodyDef definition;
    definition.type = b2_dynamicBody;
    // Each coordinate that is not finite is replaced by 0 on its own.
    definition.position.Set(std::isfinite(x) ? x : 0, std::isfinite(y) ? y : 0);
    definition.fixedRotation = true;
    definition.linearDamping = baseDamping;
    definition.userData.pointer = reinterpret_cast<uintptr_t>(&node);
    b2Body *body = m_world->CreateBody(&definition);
    // The entry has to be there before updateFixture, which looks the body up and treats a missing
    // one as fatal.
    m_node2Body.emplace(&node, body);
    updateFixture(node);
    // The position is read back from the body, so the node gets the rounded or replaced values
    // too. The canvas is told last, when body, box and position are in place.
    const b2Vec2 at = body->GetPosition();
    node.position = Vector(at.x, at.y);
    m_delegate.wasAdded(node);
}

void LabModel::add(SociogramRelation &relation)
{
    // A relation is listed once. Its ends need not be in the model; computePairTerms passes over
    // those that are not.
    if (std::find(m_relations.begin(), m_relations.end(), &relation) != m_relations.end())
        return;
    m_relations.push_back(&relation);
    m_delegate.wasAdded(relation);
}

// Replaces the body's box by one of the node's present size. The body must exist already. As
// density stays the same, a bigger node is heavier: 2 by 1 at 0.8 weighs 1.6, so an impulse moves
// it less.
void LabModel::updateFixture(SociogramNode &node)
{
    b2Body *body = bodyFor(node);
    b2PolygonShape box;
    box.SetAsBox(labModelHalfSide(node.transientWidth), labModelHalfSide(node.transientHeight));
    b2FixtureDef definition;
    definition.shape = &box;
    definition.density = 0.8f;
    definition.friction = 0;
    definition.restitution = 0;
    // The material values are taken from the old fixture before it is destroyed; the defaults
    // above serve only a body that has none yet.
    if (b2Fixture *old = body->GetFixtureList()) {
        definition.density = old->GetDensity();
        definition.friction = old->GetFriction();
        definition.restitution = old->GetRestitution();
        body->DestroyFixture(old);
    }
    // Box2D copies the shape, so the local box may go when the method returns.
    body->CreateFixture(&definition);
}

// Beyond LIMIT the damping grows with the square of the excess: 10 steps past it add 100 *
// baseDamping / SQUARE_DIMINISHER. At LIMIT itself nothing is added, so there is no jump.
float LabModel::dampingFor(float counter)
{
    if (LIMIT > counter)
        return baseDamping;
    return ((counter - LIMIT) * baseDamping * (counter - LIMIT)) / SQUARE_DIMINISHER + baseDamping;
}

// Gives the impulse for the first node of a pair. d points from the other centre to its own, so a
// positive factor pushes it away; g points from its border to the other's, so a positive factor
// pulls it closer.
b2Vec2 LabModel::pairImpulse(b2Vec2 d, b2Vec2 g, bool related, bool overlap, int n)
{
    b2Vec2 impulse(0, 0);
    if (related && overlap) {
        const float away = 2 - d.Length();
        impulse = (5 / std::max(away * away, minimumDenominator)) * d;
    } else if (related) {
        // Acts like a spring with the rest length relationGap. A gap 2 longer than that pulls with
        // 1, a shorter one pushes. The lower bound of 0.1 avoids dividing by zero when the borders
        // meet.
        const float length = std::max(g.Length(), 0.1f);
        impulse = ((length - relationGap) * 0.5f / length) * g;
    } else if (overlap) {
        impulse = (20 / std::max(d.LengthSquared(), minimumDenominator)) * d;
    } else {
        // Unrelated boxes apart repel each other with 10 / (gap * n): a gap of 2 among 5 nodes
        // gives 1. Dividing by the number of nodes keeps the total push from growing with the
        // crowd.
        const float length = std::max(g.Length(), 0.1f);
        impulse = (-2 / (length * length) * 5 / float(std::max(n, 1))) * g;
    }
    // A non-finite impulse would spoil the body's velocity for good, so it counts as none.
    if (!labModelFinite(impulse))
        return {0, 0};
    const float length = impulse.Length();
    // Only the length is cut; the direction stays.
    if (length > maxImpulse)
        impulse *= maxImpulse / length;
    return impulse;
}

// The direction of the relation does not matter here. This walks through all relations and serves
// single pairs; step uses the table made by computePairTerms.
bool LabModel::related(const SociogramNode *a, const SociogramNode *b) const
{
    return std::any_of(m_relations.begin(), m_relations.end(), [a, b](const SociogramRelation *relation) {
        const SociogramNode *source = relation->sourceNode();
        const SociogramNode *target = relation->targetNode();
        return (source == a && target == b) || (source == b && target == a);
    });
}

LabModel::PairEnd LabModel::pairEnd(const SociogramNode &node, const b2Body *body)
{
    return {labModelRect(node), node.position.point(), body->GetPosition()};
}

std::pair<b2Vec2, bool> LabModel::pairTerm(const PairEnd &a, const PairEnd &b, bool aFirst, bool related, int n)
{
    b2Vec2 d = a.at - b.at;
    if (d.LengthSquared() == 0) {
        // Two bodies on one point have no direction apart; the earlier node goes left, the later right, so
        // that they separate instead of staying stuck.
        d.Set(aFirst ? -0.01f : 0.01f, 0);
    }
    const bool overlap = a.rect.intersects(b.rect);
    b2Vec2 g(0, 0);
    // Only the terms of boxes apart read the gap between their borders: the part of the line between the
    // centres outside both boxes, or the whole line when it does not leave one of them.
    if (!overlap) {
        // With a 2 wide at x = 0 and b 4 wide at x = 10, the segment leaves a at 1 and enters b at
        // 8, so the gap is 7 towards b.
        QPointF gap = b.centre - a.centre;
        if (const std::optional<QPointF> end = labModelClipToBox(a.centre, b.centre, b.rect))
            if (const std::optional<QPointF> start = labModelClipToBox(b.centre, a.centre, a.rect))
                gap = *end - *start;
        g.Set(float(gap.x()), float(gap.y()));
    }
    return {pairImpulse(d, g, related, overlap, n), overlap};
}

// Pushes fromNode only; the other node gets its share from a call with the two swapped. The result
// is 1 for overlapping boxes, ready to be added up as a touching count.
int LabModel::applyInteraction(SociogramNode &fromNode, SociogramNode &targetNode)
{
    if (&fromNode == &targetNode)
        return 0;
    b2Body *a = bodyFor(fromNode);
    // The order in the model decides which of two nodes on the same point goes left, so both calls
    // for a pair agree.
    const auto indexOf = [this](const SociogramNode *node) { return std::find(m_nodes.begin(), m_nodes.end(), node); };
    const std::pair<b2Vec2, bool> term =
        pairTerm(pairEnd(fromNode, a), pairEnd(targetNode, bodyFor(targetNode)), indexOf(&fromNode) < indexOf(&targetNode),
                 related(&fromNode, &targetNode), int(m_nodes.size()));
    a->ApplyLinearImpulse(term.first, a->GetWorldCenter(), true);
    return term.second ? 1 : 0;
}

// Fills the step's tables of impulses and overlaps. bodies must have the order of m_nodes, as both
// are read by the same index.
void LabModel::computePairTerms(const std::vector<b2Body *> &bodies)
{
    const size_t n = m_nodes.size();
    // Which nodes each relation joins, by their index in the model; relations to nodes outside it join none.
    m_stepIndex.clear();
    for (size_t i = 0; i < n; ++i)
        m_stepIndex.emplace(m_nodes[i], i);
    // The table is flat, with row i and column j at i * n + j. Among 5 nodes a relation between
    // nodes 1 and 3 marks the entries 8 and 16, so it is found from either side.
    m_stepRelated.assign(n * n, 0);
    for (const SociogramRelation *relation : m_relations) {
        const auto source = m_stepIndex.find(relation->sourceNode());
        const auto target = m_stepIndex.find(relation->targetNode());
        if (source == m_stepIndex.end() || target == m_stepIndex.end())
            continue;
        m_stepRelated[source->second * n + target->second] = 1;
        m_stepRelated[target->second * n + source->second] = 1;
    }
    // Impulses change velocities only: every term of a step reads the same positions and boxes.
    m_stepEnds.clear();
    for (size_t i = 0; i < n; ++i)
        m_stepEnds.push_back(pairEnd(*m_nodes[i], bodies[i]));
    // The terms are antisymmetric: swapping the nodes gives the same overlap and exactly the negated
    // impulse (the border segment seen from the other node is the same one reversed), so each unordered
    // pair is worked out once.
    m_stepImpulses.resize(n * n);
    // The impulses are only resized, not cleared: the rows below overwrite each slot outside the
    // diagonal, and step does not read the diagonal.
    m_stepOverlaps.assign(n * n, 0);
    // Each unordered pair is written by one thread only, into its own two slots; rows are dealt out in
    // turn, as the rows of the triangle shorten.
    const auto rows = [this, n](size_t first, size_t stride) {
        for (size_t i = first; i < n; i += stride) {
            for (size_t j = i + 1; j < n; ++j) {
                // Row i lies before column j, hence true for the earlier node.
                const std::pair<b2Vec2, bool> term =
                    pairTerm(m_stepEnds[i], m_stepEnds[j], true, m_stepRelated[i * n + j] != 0, int(n));
                m_stepImpulses[i * n + j] = term.first;
                m_stepImpulses[j * n + i] = -term.first;
                m_stepOverlaps[i * n + j] = m_stepOverlaps[j * n + i] = term.second ? 1 : 0;
            }
        }
    };
    // Returns when all rows are done, so step can read the tables right away.
    shareRows(n, rows);
}

void LabModel::shareRows(size_t n, const std::function<void(size_t first, size_t stride)> &rows) const
{
    // Few nodes are handled by the calling thread alone. The count is at least 1, so the
    // subtraction below does not wrap around.
    const size_t workers = n >= sharedPairTermNodes ? size_t(m_pairTermWorkers) : 1;
    std::vector<std::jthread> helpers;
    helpers.reserve(workers - 1);
    // With 3 workers, helper 1 takes the rows 1, 4, 7 and helper 2 the rows 2, 5, 8, while this
    // thread takes 0, 3, 6. The helpers are joined when the vector is destroyed, so leaving the
    // method waits for them.
    for (size_t worker = 1; worker < workers; ++worker)
        helpers.emplace_back(rows, worker, workers);
    rows(0, workers);
}

void LabModel::step(qreal)
{
    // Time passes in units of timeStep, whatever interval the caller gives; the counter counts
    // calls.
    dampingCounter += 1;
    std::vector<b2Body *> &bodies = m_stepBodies;
    bodies.clear();
    for (SociogramNode *node : m_nodes) {
        // The new fixture takes up a changed size. It also makes Box2D form the contacts anew, so
        // the contact filter is asked again with the latest touching histories.
        updateFixture(*node);
        bodies.push_back(bodyFor(*node));
    }
    const size_t n = m_nodes.size();
    computePairTerms(bodies);
    // Each body takes its impulses in the order of the nodes, as if every pair term were applied the
    // moment it was worked out: the same sums to the last bit. An impulse changes its own body only, so
    // the bodies can take theirs on several threads.
    m_stepTouching.assign(n, 0);
    shareRows(n, [this, n, &bodies](size_t first, size_t stride) {
        for (size_t i = first; i < n; i += stride) {
            b2Body *body = bodies[i];
            // A pull towards the origin, at most 1 long: a body at (1, 0) is drawn with 0.6, one
            // at (5, 0) would get 3 and is held at 1.
            b2Vec2 toCentre = -0.6f * body->GetPosition();
            const float length = toCentre.Length();
            if (length > 1)
                toCentre *= 1 / length;
            if (labModelFinite(toCentre))
                body->ApplyLinearImpulse(toCentre, body->GetWorldCenter(), true);
            int count = 0;
            for (size_t j = 0; j < n; ++j) {
                if (j == i)
                    continue;
                body->ApplyLinearImpulse(m_stepImpulses[i * n + j], body->GetWorldCenter(), true);
                count += m_stepOverlaps[i * n + j];
            }
            m_stepTouching[i] = count;
        }
    });
    // Done on this thread after the helpers are finished, because the map of histories is shared.
    // It comes before the world's step so that the filter sees the counts of this step.
    for (size_t i = 0; i < n; ++i)
        m_contact.addToTouchingHistory(m_nodes[i], m_stepTouching[i]);
    const float damping = dampingFor(dampingCounter);
    for (size_t i = 0; i < n; ++i) {
        bodies[i]->SetLinearDamping(damping);
        // A static body loses its velocity, and with it the impulses just applied. A freezed node
        // thus stays put but still pushes the others, as the pair terms read its box.
        bodies[i]->SetType(m_nodes[i]->freezed() ? b2_staticBody : b2_dynamicBody);
    }
    // Only the movement depends on this flag. The two numbers are Box2D's velocity and position
    // iterations.
    if (activated)
        m_world->Step(timeStep, 2, 2);
    for (size_t i = 0; i < n; ++i) {
        SociogramNode *node = m_nodes[i];
        b2Body *body = bodies[i];
        const b2Vec2 at = body->GetPosition();
        if (labModelFinite(at)) {
            node->position = Vector(at.x, at.y);
            continue;
        }
        // Whatever upset the world, the node stays where it was last seen, and so does its body.
        const bool known = std::isfinite(node->position.x) && std::isfinite(node->position.y);
        // The origin serves if the node's own position is unusable too. Node and body are set to
        // the same point, and the velocity is cleared because a broken one would carry the body
        // off again in the next step.
        const b2Vec2 back = known ? b2Vec2(float(node->position.x), float(node->position.y)) : b2Vec2(0, 0);
        node->position = Vector(back.x, back.y);
        body->SetTransform(back, 0);
        body->SetLinearVelocity(b2Vec2(0, 0));
    }
    m_delegate.setNeedsDisplay();
}

// Looks for a relation that runs the other way. If A to B was created before B to A, the first is
// firstOfPair and the second secondOfPair; without a counterpart it is oneWay.
KindOfRelation LabModel::kindOf(const SociogramRelation &relation) const
{
    const auto reverse = std::find_if(m_relations.begin(), m_relations.end(), [&relation](const SociogramRelation *each) {
        return each->sourceNode() == relation.targetNode() && each->targetNode() == relation.sourceNode();
    });
    if (reverse == m_relations.end())
        return KindOfRelation::oneWay;
    return relation.createdAt() < (*reverse)->createdAt() ? KindOfRelation::firstOfPair : KindOfRelation::secondOfPair;
}

LabModel::RelationIndex LabModel::relationIndex() const
{
    RelationIndex index;
    index.reserve(qsizetype(m_relations.size()));
    for (const SociogramRelation *relation : m_relations) {
        const std::pair<const SociogramNode *, const SociogramNode *> ends(relation->sourceNode(), relation->targetNode());
        // The first relation between two ends is kept, as the search in kindOf would find it, so
        // both ways of asking agree. The index is a snapshot and has to be made again when
        // relations change.
        if (!index.contains(ends))
            index.insert(ends, relation);
    }
    return index;
}

// Does the same as the member above with one lookup instead of a search, which pays when the kind
// of many relations is asked.
KindOfRelation LabModel::kindOf(const SociogramRelation &relation, const RelationIndex &index)
{
    const SociogramRelation *reverse =
        index.value(std::pair<const SociogramNode *, const SociogramNode *>(relation.targetNode(), relation.sourceNode()));
    if (!reverse)
        return KindOfRelation::oneWay;
    return relation.createdAt() < reverse->createdAt() ? KindOfRelation::firstOfPair : KindOfRelation::secondOfPair;
}

// Lets a layout that has come to rest move again. The bodies get the low damping at once and do
// not wait for the next step.
void LabModel::resetDamping()
{
    dampingCounter = 0;
    for (SociogramNode *node : m_nodes)
        bodyFor(*node)->SetLinearDamping(baseDamping);
}

bool LabModel::timeToResizeCanvas() const
{
    // True at a count of 99, 199 and so on, which is once in 100 steps; after resetDamping the
    // next time is 99 steps away.
    return qint64(dampingCounter) % 100 == 99;
}

void LabModel::reset()
{
    // The bodies go while the map can still find them; the lists are cleared at the end. A node
    // without a layer means that model and canvas have come apart, which is fatal.
    for (SociogramNode *node : m_nodes) {
        m_world->DestroyBody(bodyFor(*node));
        if (!m_delegate.hasNodeLayer(*node))
            fatalError(QStringLiteral("a node of the sociogram layout has no node layer"));
        m_delegate.removeNodeLayers(*node);
        m_contact.forget(node);
    }
    for (SociogramRelation *relation : m_relations)
        m_delegate.removeArrows(*relation);
    m_nodes.clear();
    m_relations.clear();
    m_node2Body.clear();
}

void LabModel::deleteNode(SociogramNode &node)
{
    // A node that is not in the model is ignored. Its relations stay listed and have to be taken
    // out with deleteRelation.
    const auto found = std::find(m_nodes.begin(), m_nodes.end(), &node);
    if (found == m_nodes.end())
        return;
    m_world->DestroyBody(bodyFor(node));
    m_nodes.erase(found);
    m_node2Body.erase(&node);
    // Histories are keyed by address, so a later node at the same address would otherwise inherit
    // this one's counts.
    m_contact.forget(&node);
    if (!m_delegate.hasNodeLayer(node))
        fatalError(QStringLiteral("a node of the sociogram layout has no node layer"));
    m_delegate.removeNodeLayers(node);
}

void LabModel::deleteRelation(SociogramRelation &relation)
{
    // Erasing does nothing for an unlisted relation, but its arrows are removed all the same.
    std::erase(m_relations, &relation);
    // The layout makes no joints; a joint some other code left on the relation is not this world's.
    m_delegate.removeArrows(relation);
}

// Callers use the result without a test, as a listed node must have a body; a missing one ends in
// fatalError.
b2Body *LabModel::bodyFor(const SociogramNode &node) const
{
    const auto found = m_node2Body.find(&node);
    if (found == m_node2Body.end())
        fatalError(QStringLiteral("a node of the sociogram layout has no body"));
    return found->second;
}

void LabModel::setPosition(SociogramNode &node, qreal x, qreal y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    // Only the body is moved. The node's own position follows when the next step copies it back,
    // and the pair terms of that step still use the old box.
    bodyFor(node)->SetTransform(b2Vec2(float(x), float(y)), 0);
}
