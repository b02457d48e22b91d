#pragma once

#include <QHash>
#include <QString>

#include <optional>

class Location;
class Revision;
class Scene;

// Keeps a revision's automatic location tree in step with its scene headings: the path of a heading
// (Location::path) is found or made below the top level, and the scene is linked to its deepest
// location. Locations the headings no longer use, and that hold nothing of the user's, are deleted.
class LocationSync
{
public:
    // A location that the heading editor would rename or replace, with the new name.
    struct Confirmation
    {
        QString newName;
        Location *location = nullptr;
    };

    // Deletes every location of the revision whose whole subtree is unused (see Location::unused).
    static void removeAllEmpties(const Revision &revision);
    // Whether updating the tree for the scene's changed heading would rename or replace a location the
    // user made or another scene uses; changes nothing.
    static std::optional<Confirmation> shouldAskForConfirmationBeforeUpdating(const Scene &scene,
                                                                              const Revision &revision);
    // Brings the tree and the scene's link in line with its changed heading, renaming the locations
    // whose names changed or making a new branch, then deletes what is unused. Meant for a scene that has
    // a location; a scene without one gets createLocationsFor.
    static void updateLocationsFor(Scene &scene, Revision &revision, bool renaming);
    // Not user-made and used by exactly one scene of its subtree; the name is not consulted.
    static bool canRenameAutomatically(const QString &name, const Location &location);
    // Finds or makes the path of the scene's heading and links the scene to its deepest location; a scene
    // without a heading item that holds a text is linked to none.
    static void createLocationsFor(Scene &scene, Revision &revision);

    // The revision's locations by parent and name, for linking many scenes at once without a fetch per
    // name. It stays true while createLocationsFor with this index is the only change to locations.
    class NameIndex
    {
    public:
        explicit NameIndex(const Revision &revision);
        Location *find(const QString &name, const Location *parent) const;
        void add(Location &location, const Location *parent);

    private:
        QHash<std::pair<const Location *, QString>, Location *> m_locations;
    };
    // As createLocationsFor, finding the names in the index and adding what it makes to it.
    static void createLocationsFor(Scene &scene, Revision &revision, NameIndex &index);

    LocationSync() = delete;
};
