#pragma once

#include "Model/BaseItem.h"

class ArcBeat;
class Card;
class Charakter;
class Location;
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
};
