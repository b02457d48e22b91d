#pragma once

#include "Model/Revisionable.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class BaseItem;
class IntExt;
class LocationMedia;
class ObjectContext;
class Revision;
class Scene;

// A location of the story, in a tree per revision. `kind`: 0 location, 1 sublocation, 2 state.
//
// The automatic tree follows the scene headings: the text after a heading's interior/exterior prefix
// (Scene::titleWithoutIntExt) is cut at " - " into a path of names (HOUSE - KITCHEN - DAY), each found or
// made below the previous one, and the scene is linked to the deepest (LocationSync). In the other
// direction a renamed location rewrites the headings of its scenes.
class Location : public Revisionable
{
    STORVANE_ENTITY(Location, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, name, setName)
    STORVANE_ATTRIBUTE(QString, details, setDetails)
    STORVANE_ATTRIBUTE(qint64, kind, setKind)
    STORVANE_ATTRIBUTE(bool, shootingLocation, setShootingLocation)
    STORVANE_ATTRIBUTE(bool, userCreated, setUserCreated)
    STORVANE_TO_ONE(Location, parent, setParent)
    STORVANE_TO_MANY(Location, locations, addToLocations, removeFromLocations)
    STORVANE_TO_MANY(Scene, scenes, addToScenes, removeFromScenes)
    STORVANE_TO_MANY(LocationMedia, media, addToMedia, removeFromMedia)
    STORVANE_TO_MANY(BaseItem, baseItem, addToBaseItem, removeFromBaseItem)

    // A completion of the heading being typed: the heading's text and the heading.
    using Prediction = std::pair<QString, IntExt *>;

    // The path of names of a heading text after its prefix (none reads as ""): trimmed of white space and
    // of "-" at both ends, cut at every " - ", each piece trimmed of blanks and tabs and upper-cased.
    // Empty pieces stay; at least one.
    static QStringList path(const std::optional<QString> &titleWithoutIntExt);
    // The path of the scene's heading.
    static QStringList path(const Scene &scene);

    // Name, details, kind word or a picture caption holds every word.
    virtual bool matches(const QString &searchString) const;
    // The localized word of `kind` (a kind outside 0 to 2 reads as a location).
    virtual QString kindText() const;
    // The name, or "E8884" without one.
    virtual QString descriptionForOutline() const;
    // For each child in name order its scenes, then the own scenes.
    virtual std::vector<Scene *> scenesAndSubscenesAsArray() const;
    // Diagnostics: every location of the revision into the log.
    static void dump(const Revision &revision);
    // The top-level locations of the revision by name.
    static std::vector<Location *> rootChildren(const Revision &revision);
    // Own scenes first, then each child's.
    virtual std::vector<Scene *> allScenes() const;
    // No scene anywhere in the subtree, and no location of the subtree was made by the user or carries
    // details or pictures: the whole branch can go without losing anything.
    virtual bool unused() const;
    // The children by name: Unicode scalars after canonical composition; a missing name sorts as
    // "E4369".
    virtual std::vector<Location *> locationsAsArray() const;
    virtual std::vector<LocationMedia *> mediaAsArray() const;
    virtual std::vector<Scene *> scenesAsArray() const;
    // scenesAndSubscenesAsArray in script order.
    virtual std::vector<Scene *> orderedScenesAndSubscenesAsArray() const;
    virtual int childrenCount() const;
    // The name in upper case, or the unnamed text without one.
    virtual QString shortName() const;
    // The names from the top, joined by " - ".
    virtual QString fullName() const;
    virtual int depth() const;
    // Rewrites the scene's heading so that it names this location at its depth: the heading's prefix
    // (the exterior one when it has none), then the scene's path with this location's name in its place.
    // Tagged as a change of the location's revision while that revision is in revision mode. Nothing
    // without a heading item.
    virtual void updateHeading(Scene &scene);
    // updateHeading for every scene of allScenes(): after a rename, every heading of the subtree names
    // the location as it is now called.
    virtual void updateScenes();
    // Another location below the same parent (or at the same top level) has exactly this name.
    virtual bool hasSibling(const QString &named) const;

    // Completions of the heading being typed: the other headings whose sanitized text starts with its
    // own, the earlier ones nearest first and the later ones in script order, interleaved as: nearest
    // earlier, first later, the other earlier, the other later. Equal texts are kept once on each side.
    static std::vector<Prediction> predicted(const Revision &revision, const IntExt &intExt);
    // A new top-level location made by the user; none when the revision has no context.
    static Location *create(Revision &revision);
    // Every location of the revision, unsorted; empty without context.
    static std::vector<Location *> find(const Revision &revision);
    // "{" + name + " (" + parent's name + "))}", "_" and "-" for missing names.
    QString description() const;
    // The number of scenes linked to the location or below it.
    int ocurrences() const;
    // The icons of the kind; a kind outside 0 to 2 shows those of the kind modulo 3.
    QString nameOfImageBig() const;
    QString nameOfImageSmall() const;
    // The placeholder location of the context (no revision), made on first use.
    static Location *fakeSingleton(ObjectContext &moc);
    bool isFake() const;
    void orderMedia();
    // Diagnostics: the subtree on standard output, one line per location, children indented by 3.
    void debugTree(int indent) const;
};
