#pragma once

#include "Model/Revisionable.h"

#include <QString>

#include <vector>

class Props;
class Revision;
class Scene;

// Records that a scene uses a prop.
class PropsScenes : public Revisionable
{
    STORVANE_ENTITY(PropsScenes, Revisionable)
public:
    STORVANE_TO_ONE(Props, props, setProps)
    STORVANE_TO_ONE(Scene, scene, setScene)

    // Every scene-use record of the revision, unsorted; empty without context.
    static std::vector<PropsScenes *> find(const Revision &revision);
};
