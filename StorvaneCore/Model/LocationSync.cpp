#include "Model/LocationSync.h"

#include "Model/ContextFactories.h"
#include "Model/Location.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"

#include <algorithm>
#include <vector>

namespace {

// The location of that name below the parent (or at the top level); exact comparison.
Location *findNamed(const QString &name, const Location *parent, const Revision &revision)
{
    if (!revision.context())
        return nullptr;
    TypedFetchRequest<Location> request = Location::fetchRequest();
    if (parent)
        request.setPredicate(Predicate(QStringLiteral("revision == %@ and name == %@ and parent == %@"),
                                       {&revision, name, parent}));
    else
        request.setPredicate(Predicate(QStringLiteral("revision == %@ and name == %@ and parent == nil"),
                                       {&revision, name}));
    request.setFetchLimit(1);
    const std::vector<Location *> found = revision.context()->fetch(request);
    return found.empty() ? nullptr : found.front();
}

// A location made from a heading below the parent; none when the revision has no context.
Location *madeFromHeading(const QString &name, Location *parent, Revision &revision)
{
    if (!revision.context())
        return nullptr;
    Location *location = newLocation(*revision.context(), &revision, name, false, parent);
    location->setParent(parent);
    return location;
}

// A scene heading item among the scene's own children that holds a text. A scene without one (the
// paragraphs before a script's first heading) names no place: its path would read as one empty name.
bool hasHeading(const Scene &scene)
{
    for (const BaseItem *child = scene.firstChild(); child; child = child->next()) {
        if (child->type() == ItemType::intExt && child->text() && child->text()->string())
            return true;
    }
    return false;
}

// The scene's location and its ancestors, the top-level one first.
std::vector<Location *> chainOf(const Scene &scene)
{
    std::vector<Location *> chain = scene.locations();
    std::reverse(chain.begin(), chain.end());
    return chain;
}

} // namespace

void LocationSync::removeAllEmpties(const Revision &revision)
{
    for (Location *location : Location::find(revision))
        if (!location->removedFromContext() && location->unused())
            location->context()->deleteObject(location);
}

std::optional<LocationSync::Confirmation>
LocationSync::shouldAskForConfirmationBeforeUpdating(const Scene &scene, const Revision &revision)
{
    const QStringList names = Location::path(scene);
    std::vector<Location *> chain = chainOf(scene);
    for (std::size_t j = 0; j < std::size_t(names.size()) && j < chain.size(); ++j) {
        Location *found = findNamed(names[qsizetype(j)], j == 0 ? nullptr : chain[j - 1], revision);
        if (found) {
            chain[j] = found;
            continue;
        }
        if (chain[j]->userCreated() || chain[j]->ocurrences() != 1)
            return Confirmation{names[qsizetype(j)], chain[j]};
    }
    return std::nullopt;
}

void LocationSync::updateLocationsFor(Scene &scene, Revision &revision, bool renaming)
{
    const QStringList names = Location::path(scene);
    std::vector<Location *> chain = chainOf(scene);
    std::size_t stop = 0;
    while (stop < std::size_t(names.size()) && stop < chain.size()) {
        const std::size_t j = stop;
        Location *parent = j == 0 ? nullptr : chain[j - 1];
        ++stop;
        if (Location *found = findNamed(names[qsizetype(j)], parent, revision)) {
            chain[j] = found;
        } else if (renaming) {
            chain[j]->setName(names[qsizetype(j)]);
        } else {
            chain[j] = madeFromHeading(names[qsizetype(j)], parent, revision);
            break;
        }
    }
    Location *deepest = stop == 0 ? nullptr : chain[stop - 1];
    for (std::size_t k = stop; k < std::size_t(names.size()); ++k)
        deepest = revision.context() ? madeFromHeading(names[qsizetype(k)], deepest, revision) : nullptr;
    if (scene.location() != deepest)
        scene.setLocation(deepest);
    removeAllEmpties(revision);
}

bool LocationSync::canRenameAutomatically(const QString &, const Location &location)
{
    return !location.userCreated() && location.ocurrences() == 1;
}

LocationSync::NameIndex::NameIndex(const Revision &revision)
{
    // The first location of a name wins, as the fetch of findNamed answers it.
    for (Location *location : Location::find(revision))
        add(*location, location->parent());
}

Location *LocationSync::NameIndex::find(const QString &name, const Location *parent) const
{
    return m_locations.value(std::make_pair(parent, name), nullptr);
}

void LocationSync::NameIndex::add(Location &location, const Location *parent)
{
    // The store keeps a null name as no name, which the fetch's "name == %@" matches with no string, not
    // even an empty one; a hash of strings would take it for "".
    if (location.name().isNull())
        return;
    const auto key = std::make_pair(parent, location.name());
    if (!m_locations.contains(key))
        m_locations.insert(key, &location);
}

void LocationSync::createLocationsFor(Scene &scene, Revision &revision, NameIndex &index)
{
    Location *parent = nullptr;
    for (const QString &name : hasHeading(scene) ? Location::path(scene) : QStringList()) {
        Location *found = index.find(name, parent);
        if (!found) {
            found = madeFromHeading(name, parent, revision);
            if (!found)
                return;
            index.add(*found, parent);
        }
        parent = found;
    }
    if (scene.location() != parent)
        scene.setLocation(parent);
}

void LocationSync::createLocationsFor(Scene &scene, Revision &revision)
{
    Location *parent = nullptr;
    for (const QString &name : hasHeading(scene) ? Location::path(scene) : QStringList()) {
        Location *found = findNamed(name, parent, revision);
        parent = found ? found : madeFromHeading(name, parent, revision);
    }
    if (scene.location() != parent)
        scene.setLocation(parent);
}
