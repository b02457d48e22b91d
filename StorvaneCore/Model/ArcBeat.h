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
};
