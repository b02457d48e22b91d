#pragma once

#include "Model/Revisionable.h"

#include <QString>

class Charakter;
class Scene;

// The text of a character's arc in one scene; at most one per character and scene.
class ArcBeat : public Revisionable
{
    STORVANE_ENTITY(ArcBeat, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, content, setContent)
    STORVANE_TO_ONE(Charakter, charakter, setCharakter)
    STORVANE_TO_ONE(Scene, scene, setScene)

    // The beat of the character in the scene; null without context or beat.
    static ArcBeat *findBy(Charakter *charakter, Scene *scene);
    // A new beat for them, without content; null when the scene has no context or revision.
    static ArcBeat *createFor(Charakter *charakter, Scene *scene);
    // "ArcBeat", the character's name ("nc" without) and the scene's text ("ns" without).
    QString description() const;
};
