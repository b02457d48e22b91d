/*
 * Detects sociogram nodes that jitter during layout, and provides their rectangle, search and
 * display texts. Each call of registerVibration adds the current position to a bounded history,
 * has vibrating count the changes of direction in it, and then updates the jitter flag and the
 * place where jittering began. This state lives in memory only; the entity description at the end
 * covers just the stored properties.
 */
#include "Model/SociogramNode.h"

#include "Model/DocumentModel.h"
#include "Model/Charakter.h"
#include "Model/Fetching.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/StringUtilities.h"

namespace {

// Also bounds the cost of vibrating, which rescans the whole history on each call.
constexpr std::size_t historyLength = 100;
constexpr double jitterStep = 0.02;
constexpr int jitterChanges = 10;
constexpr double driftDistance = 1.0;

// Direction of one step along an axis: -1, +1, or `kept` for a step of at most jitterStep.
int direction(double from, double to, int kept)
{
    if (to < from - jitterStep)
        return -1;
    if (to > from + jitterStep)
        return 1;
    return kept;
}

} // namespace

// The caller sets position first, as this records whatever it holds at the moment of the call.
void SociogramNode::registerVibration()
{
    positionHistory.push_back(position);
    if (positionHistory.size() > historyLength)
        positionHistory.erase(positionHistory.begin());
    const bool isVibrating = vibrating();
    // The place is taken only on entering the state, so later calls measure the drift from where
    // the jitter began, not from the previous step.
    if (isVibrating && !currentlyVibrating) {
        vibratingPosition = position;
        currentlyVibrating = true;
    } else if (!isVibrating) {
        currentlyVibrating = false;
    }
    // On the call that enters the state the distance is 0, so a reset can happen only on a later
    // one. Clearing the history means that enough new changes must gather before the node counts
    // as jittering again.
    if (isVibrating && positionHistory.back().minus(vibratingPosition).magnitude() > driftDistance) {
        currentlyVibrating = false;
        positionHistory.clear();
    }
}

bool SociogramNode::vibrating() const
{
    if (positionHistory.size() < 2)
        return false;
    // Both directions start at 0, so the first clear step along an axis already counts as a
    // change. A node swinging along x alone needs 12 positions: 11 steps give one start and 10
    // reversals, and 11 is more than 10. Swinging on both axes at once, 7 positions are enough,
    // since 6 steps give 12 changes.
    int horizontal = 0;
    int vertical = 0;
    int changes = 0;
    for (std::size_t i = 0; i + 1 < positionHistory.size(); ++i) {
        const Vector &current = positionHistory[i];
        const Vector &next = positionHistory[i + 1];
        // A tiny step keeps the old direction, so a pause followed by movement the same way adds
        // no change.
        const int newHorizontal = direction(current.x, next.x, horizontal);
        if (newHorizontal != horizontal) {
            ++changes;
            horizontal = newHorizontal;
        }
        const int newVertical = direction(current.y, next.y, vertical);
        if (newVertical != vertical) {
            ++changes;
            vertical = newVertical;
        }
    }
    return changes > jitterChanges;
}

// The position is the centre: at (0, 0) the default 5.0 by 1.3 gives a rectangle from (-2.5,
// -0.65).
QRectF SociogramNode::boundingRect() const
{
    return QRectF(position.x - transientWidth * 0.5, position.y - transientHeight * 0.5, transientWidth,
                  transientHeight);
}

QString SociogramNode::sizeText() const
{
    return size() == 1 ? QStringLiteral("Big") : QStringLiteral("Standard");
}

QString SociogramNode::lockedText() const
{
    return freezed() ? QStringLiteral("Locked") : QStringLiteral("Unlocked");
}

std::vector<SociogramNode *> SociogramNode::sociogramNodesFor(const Revision &revision)
{
    return Fetching::allIn<SociogramNode>(revision);
}

bool SociogramNode::matches(const QString &searchString) const
{
    if (!text().isNull() && StringUtilities::contains(text(), searchString))
        return true;
    const Charakter *person = charakter();
    return person && person->matches(searchString);
}

QString SociogramNode::description() const
{
    const Charakter *person = charakter();
    if (!person)
        return QStringLiteral("SN LABEL");
    QString name = person->name().toUpper();
    name.remove(QLatin1Char('\n'));
    return QStringLiteral("SN ") + name;
}

// The x and y here are the stored coordinates, separate from the in-memory position that the
// jitter test reads.
static void describeSociogramNode(EntityBuilder &entity)
{
    entity.attribute("label", AttributeType::String);
    entity.attribute("text", AttributeType::String);
    entity.attribute("x", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("y", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("size", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("borderColor", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("backgroundColor", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("textColor", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("freezed", AttributeType::Boolean).required().defaultValue(false);
    entity.toOne("charakter", "Charakter", "socioNodes");
    entity.toOne("sociogram", "Sociogram", "sociogramNodes");
    entity.toMany("firstInRelation", "SociogramRelation", "sourceNode");
    entity.toMany("secondInRelation", "SociogramRelation", "targetNode");
}
STORVANE_DEFINE_ENTITY(SociogramNode, "SociogramNode", describeSociogramNode)
STORVANE_REGISTER_ENTITY(documentModelName, SociogramNode)
