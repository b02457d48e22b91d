#pragma once

#include "Model/BaseItem.h"
#include "Model/Location.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"

#include <QStringList>

#include <string>

// Every location's full name in a revision, sorted and joined by "|".
inline std::string sortedLocationNames(Revision &revision)
{
    QStringList names;
    for (const Location *location : Location::find(revision))
        names << location->fullName();
    names.sort();
    return names.join(u'|').toStdString();
}

// Each scene's location in document order, joined by "|"; "-" for a scene at none.
inline std::string sceneLocations(Revision &revision)
{
    QStringList linked;
    revision.root()->forSelfAndEachDescendant([&](BaseItem &item) {
        if (auto *scene = dynamic_cast<Scene *>(&item))
            linked << (scene->location() ? scene->location()->fullName() : QStringLiteral("-"));
    });
    return linked.join(u'|').toStdString();
}
