/*
 * Searches, picks and copies sociograms, and tells which characters and scenes one covers. The
 * static queries fetch the sociograms of a revision and filter them with the two contains
 * overloads: one compares the characters of the nodes, the other walks the script between the
 * start and end scene. Cloning inserts new objects into the same revision, nodes before relations.
 * The entity description at the end declares the stored properties behind the accessors.
 */
#include "Model/Sociogram.h"

#include "Model/DocumentModel.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Fetching.h"
#include "Model/PlanningSort.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Model/SociogramNode.h"
#include "Model/SociogramRelation.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Localization.h"
#include "Services/StringUtilities.h"

#include <QDateTime>

#include <algorithm>
#include <map>
#include <utility>

namespace {

std::vector<Sociogram *> sociogramsOf(const Revision &revision)
{
    return Fetching::allIn<Sociogram>(revision);
}

// The object is created by entity name, so the cast holds only while T's declaration names T
// itself. The revision's context is dereferenced here, so callers check it first.
template<class T>
T *insertedInto(Revision &revision)
{
    return static_cast<T *>(newRevisionable(*revision.context(), &revision, T::staticDeclaration().name()));
}

} // namespace

bool Sociogram::matches(const QString &searchString) const
{
    for (const SociogramNode *node : allNodes()) {
        if (!node->text().isNull() && StringUtilities::contains(node->text(), searchString))
            return true;
        if (const Charakter *person = node->charakter(); person && person->matches(searchString))
            return true;
    }
    // Settled before the name is looked at, so a sociogram without a name still matches an empty
    // search.
    if (searchString.isEmpty())
        return true;
    return !name().isNull() && StringUtilities::contains(name(), searchString);
}

// Only a null name gets the placeholder; an empty but non-null name is returned as it is.
QString Sociogram::fullname() const
{
    return name().isNull() ? QStringLiteral("ExF7712") : name();
}

Sociogram *Sociogram::first(const Revision &revision)
{
    const std::vector<Sociogram *> sociograms =
        PlanningSort::sortedByKey(sociogramsOf(revision), PlanningSort::createdAtKey<Sociogram>);
    return sociograms.empty() ? nullptr : sociograms.front();
}

std::vector<SociogramNode *> Sociogram::allNodes() const
{
    return sociogramNodes().toVector();
}

std::vector<SociogramRelation *> Sociogram::allRelations() const
{
    return sociogramRelations().toVector();
}

// A null argument equals the missing character of a free node, so it gives true when the sociogram
// has such a node.
bool Sociogram::contains(const Charakter *charakter) const
{
    for (const SociogramNode *node : sociogramNodes())
        if (node->charakter() == charakter)
            return true;
    return false;
}

std::vector<Sociogram *> Sociogram::containing(const Charakter &charakter)
{
    std::vector<Sociogram *> found;
    if (const Revision *revision = charakter.revision())
        for (Sociogram *sociogram : sociogramsOf(*revision))
            if (sociogram->contains(&charakter))
                found.push_back(sociogram);
    return found;
}

// Steps a small state machine at each scene of the whole tree. With scenes 1 to 5, start 2 and end
// 4, scene 1 is before, 2 and 3 are inside, 4 is end and 5 is after, so 2, 3 and 4 give true.
// Without an end scene the range, once open, runs to the last scene.
bool Sociogram::contains(const Scene &scene) const
{
    BaseItem *top = const_cast<Scene &>(scene).topmost();
    enum class Range { before, inside, end, after };
    Range state = Range::before;
    bool result = false;
    const Scene *start = startScene();
    const Scene *end = endScene();
    top->forSelfAndEachDescendant([&](BaseItem &item) {
        const Scene *each = dynamic_cast<const Scene *>(&item);
        if (!each)
            return;
        // The end scene itself still counts, so the range closes only at the scene that follows
        // it.
        if (state == Range::end)
            state = Range::after;
        // Without a start scene each visit sets the state back to inside, so the end scene then
        // limits nothing.
        if (!start || start == each)
            state = Range::inside;
        // Tested after the start, so a range that starts and ends at the same scene covers just
        // that scene.
        if (end == each)
            state = Range::end;
        if ((state == Range::inside || state == Range::end) && each == &scene)
            result = true;
    });
    return result;
}

std::vector<Sociogram *> Sociogram::containing(const Scene &scene, const Charakter *charakter)
{
    std::vector<Sociogram *> found;
    const Revision *revision = scene.revision();
    // The character is checked here because contains would accept null for a sociogram with a free
    // node.
    if (!revision || !charakter)
        return found;
    for (Sociogram *sociogram : sociogramsOf(*revision))
        if (sociogram->contains(charakter) && sociogram->contains(scene))
            found.push_back(sociogram);
    return found;
}

// Gives false for a sociogram without nodes.
bool Sociogram::selectableState() const
{
    for (const SociogramNode *node : allNodes())
        if (node->context() && !node->removedFromContext())
            return true;
    return false;
}

void Sociogram::cloneItself()
{
    Revision *revision = this->revision();
    // Checked before the first insertion, so nothing is created when a context or the revision is
    // missing.
    if (!context() || !revision || !revision->context())
        return;
    Sociogram *copy = insertedInto<Sociogram>(*revision);
    copy->setName(loc(LocalizedString::ORGANIZE_SOCIOGRAM_CLONED)
                      .replace(QStringLiteral("#OLDNAME#"), name().isNull() ? QStringLiteral("-") : name()));
    copy->setBackgroundColor(backgroundColor());
    copy->setDetails(details());
    copy->setEndScene(endScene());
    copy->setStartScene(startScene());
    copy->setGrid(grid());
    // Leads from each original node to its copy. The relations below look up their ends here, so
    // the nodes have to be cloned first.
    std::map<const SociogramNode *, SociogramNode *> copies;
    for (const SociogramNode *node : allNodes()) {
        SociogramNode *nodeCopy = insertedInto<SociogramNode>(*revision);
        nodeCopy->setCharakter(node->charakter());
        nodeCopy->setSociogram(copy);
        nodeCopy->setX(node->x());
        nodeCopy->setY(node->y());
        nodeCopy->setSize(node->size());
        nodeCopy->setBorderColor(node->borderColor());
        // The copy is locked whatever the state of the original.
        nodeCopy->setFreezed(true);
        nodeCopy->setBackgroundColor(node->backgroundColor());
        nodeCopy->setTextColor(node->textColor());
        if (!node->charakter())
            nodeCopy->setLabel(node->label());
        copies.emplace(node, nodeCopy);
    }
    for (const SociogramRelation *relation : allRelations()) {
        const auto source = copies.find(relation->sourceNode());
        const auto target = copies.find(relation->targetNode());
        // An end that is null or belongs to another sociogram has no entry in the map.
        if (source == copies.end() || target == copies.end())
            continue;
        SociogramRelation *relationCopy = insertedInto<SociogramRelation>(*revision);
        relationCopy->setSociogram(copy);
        relationCopy->setK(relation->k());
        relationCopy->setLength(relation->length());
        // A null name is stored as an empty one; SociogramRelation::label treats both as no name.
        relationCopy->setName(relation->name().isNull() ? QString("") : relation->name());
        relationCopy->setSourceNode(source->second);
        relationCopy->setTargetNode(target->second);
        relationCopy->setMood(relation->mood());
    }
}

std::vector<Sociogram *> Sociogram::all(const ObjectContext &moc)
{
    return moc.fetch(fetchRequest());
}

QString Sociogram::description() const
{
    const Revision *owner = revision();
    const QString revisionLabel = owner && !owner->label().isNull() ? owner->label() : QStringLiteral("-");
    return QStringLiteral("Sociogram ") + (name().isNull() ? QStringLiteral("-") : name()) + QStringLiteral(" R:")
        + revisionLabel;
}

// The third argument of a relation names the property at its other end and has to agree with the
// descriptions of Scene, SociogramNode and SociogramRelation.
static void describeSociogram(EntityBuilder &entity)
{
    entity.attribute("name", AttributeType::String);
    entity.attribute("details", AttributeType::String);
    entity.attribute("backgroundColor", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("grid", AttributeType::Boolean).required().defaultValue(false);
    entity.toOne("startScene", "Scene", "firstInSociogram");
    entity.toOne("endScene", "Scene", "endInSociogram");
    entity.toMany("sociogramNodes", "SociogramNode", "sociogram");
    entity.toMany("sociogramRelations", "SociogramRelation", "sociogram");
}
STORVANE_DEFINE_ENTITY(Sociogram, "Sociogram", describeSociogram)
STORVANE_REGISTER_ENTITY(documentModelName, Sociogram)
