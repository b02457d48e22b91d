#pragma once

#include "Model/BaseItem.h"

#include <QStringList>

#include <optional>
#include <vector>

class ArcBeat;
class AttributedString;
class Card;
class Charakter;
class Location;
class ObjectContext;
class PropsScenes;
class Sociogram;

// A scene: a container of a heading (IntExt) and the paragraphs and statements of the scene.
class Scene : public BaseItem
{
    STORVANE_ENTITY(Scene, BaseItem)
public:
    // Free text about the scene's location in this scene.
    STORVANE_ATTRIBUTE(QString, locationArc, setLocationArc)
    // The scene's cast is shown with its heading.
    STORVANE_ATTRIBUTE(bool, showCastList, setShowCastList)
    // The deepest location named by the heading.
    STORVANE_TO_ONE(Location, location, setLocation)
    // Characters present without dialogue.
    STORVANE_TO_MANY(Charakter, nonSpeaking, addToNonSpeaking, removeFromNonSpeaking)
    STORVANE_TO_MANY(ArcBeat, arcbeats, addToArcbeats, removeFromArcbeats)
    STORVANE_TO_MANY(Card, cards, addToCards, removeFromCards)
    STORVANE_TO_MANY(PropsScenes, props, addToProps, removeFromProps)
    // Sociograms whose range starts here.
    STORVANE_TO_MANY(Sociogram, firstInSociogram, addToFirstInSociogram, removeFromFirstInSociogram)
    // A sociogram whose range ends here.
    STORVANE_TO_ONE(Sociogram, endInSociogram, setEndInSociogram)

    ItemType type() const override { return ItemType::scene; }
    bool dissolvesInsideStatement() const override { return true; }
    // Wraps cues, dialogue and parentheticals in statements, merges statements that continue a speech,
    // moves out what does not belong in a scene, splits the scene at a new heading and deletes an empty
    // scene.
    bool applyRepairRule() override;

    // Some heading of the scene's subtree has a number (SceneNumbering gives them).
    bool numbered();

    // The texts of the scene's heading items (its direct IntExt children): the last one with text wins;
    // none without such an item. An empty heading reads as the unnamed-location text.
    std::optional<QString> heading() const;
    std::optional<QString> headingNotUppercased() const;
    // The heading without its interior/exterior prefix; none when no prefix of the heading matches.
    std::optional<QString> titleWithoutIntExt() const;
    std::optional<QString> miniDescription() const override { return heading(); }
    // The scene's row in outlines: number, three blanks and the first line of the heading.
    QString outlineText() const;
    // The first line of the heading as typed; empty without heading.
    QString tocText() const;
    // The heading matches every word of the search string; an empty search matches every scene.
    bool matches(const QString &searchString) const;
    // The attributed text of the last heading item that has one, prefix included; an empty string
    // without such an item.
    AttributedString attTitleWithoutIntExt() const;

    // The scene that holds the last item, in tree order below `root`, whose text starts with `prefix`
    // (case-sensitive); none when no text does, or when that item lies before the first scene.
    // `context` is not consulted.
    static Scene *findBy(const QString &prefix, const ObjectContext &context, BaseItem *root);
    // The scene of any revision with this `uniqueId`; none when there is none.
    static Scene *find(const ObjectContext &context, const QString &uniqueId);
    // This scene lies before the other among its siblings, or its act before the other's act. False
    // when either scene has no parent, and for equal positions.
    bool isBefore(const Scene &scene) const;
    // A cue of the character lies in the item's subtree.
    static bool contains(const Charakter &charakter, const BaseItem &in);
    bool contains(const Charakter &charakter) const;
    // The character has an arc beat in this scene.
    bool isAlreadyUsedInArcBeatFor(Charakter *charakter);
    // The cast of the scene, upper case, each name once: the speakers in cue order (by their names,
    // without the cues' extensions), then the characters present without speaking.
    QStringList allPersonasInside();
    // The characters of the scene, each once: those of its cues in order, those present without speaking,
    // then those its items name in their book links.
    std::vector<Charakter *> allCharaktersInside();
    // The scene's location followed by its ancestors, innermost first; empty without location.
    std::vector<Location *> locations() const;
};
