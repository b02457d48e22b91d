#pragma once

#include "Model/Revisionable.h"

#include <QString>

class Props;
class Scene;

// Records that a scene uses a prop.
class PropsScenes : public Revisionable
{
    STORVANE_ENTITY(PropsScenes, Revisionable)
public:
    STORVANE_TO_ONE(Props, props, setProps)
    STORVANE_TO_ONE(Scene, scene, setScene)
};
