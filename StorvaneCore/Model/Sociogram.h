#pragma once

#include "Model/Revisionable.h"

#include <QString>

#include <optional>
#include <vector>

class Charakter;
class ObjectContext;
class Revision;
class Scene;
class SociogramNode;
class SociogramRelation;

// A graph of characters and their relations over a range of scenes.
class Sociogram : public Revisionable
{
    STORVANE_ENTITY(Sociogram, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, name, setName)
    STORVANE_ATTRIBUTE(QString, details, setDetails)
    STORVANE_ATTRIBUTE(qint64, backgroundColor, setBackgroundColor)
    STORVANE_ATTRIBUTE(bool, grid, setGrid)
    STORVANE_TO_ONE(Scene, startScene, setStartScene)
    STORVANE_TO_ONE(Scene, endScene, setEndScene)
    STORVANE_TO_MANY(SociogramNode, sociogramNodes, addToSociogramNodes, removeFromSociogramNodes)
    STORVANE_TO_MANY(SociogramRelation, sociogramRelations, addToSociogramRelations, removeFromSociogramRelations)

    // The asset file of the last full-size picture rendered of the sociogram; in memory only.
    std::optional<QString> hugeThumbnail;

    // Search of the sociogram list: a node's text or its character's search, then the
    // name. An empty search matches.
    virtual bool matches(const QString &searchString) const;
    // The name, or "ExF7712" without one.
    virtual QString fullname() const;
    // The oldest sociogram of the revision.
    static Sociogram *first(const Revision &revision);
    virtual std::vector<SociogramNode *> allNodes() const;
    virtual std::vector<SociogramRelation *> allRelations() const;
    virtual bool contains(const Charakter *charakter) const;
    // The sociograms of the character's revision that show it.
    static std::vector<Sociogram *> containing(const Charakter &charakter);
    // The scene lies in the range from `startScene` through `endScene` in script order (without a start
    // scene every scene is inside).
    virtual bool contains(const Scene &scene) const;
    // The sociograms of the scene's revision whose range holds the scene and that show the character.
    static std::vector<Sociogram *> containing(const Scene &scene, const Charakter *charakter);
    // Some node is still alive in its context.
    virtual bool selectableState() const;
    // Adds a copy named by the localized cloned text, with frozen copies of the nodes and the relations
    // between them, to the same revision. Relations whose ends are not nodes of this sociogram are left
    // out.
    virtual void cloneItself();
    static std::vector<Sociogram *> all(const ObjectContext &moc);
    // "Sociogram " + name + " R:" + the revision's label ("-" for each missing one).
    QString description() const;
};
