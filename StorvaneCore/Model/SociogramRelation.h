#pragma once

#include "Model/Revisionable.h"

#include <QColor>
#include <QString>

#include <vector>

class Revision;
class Sociogram;
class b2Joint;
class SociogramNode;

// A relation between two nodes of a sociogram; `mood` 0 to 8.
class SociogramRelation : public Revisionable
{
    STORVANE_ENTITY(SociogramRelation, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, name, setName)
    STORVANE_ATTRIBUTE(qint64, mood, setMood)
    STORVANE_ATTRIBUTE(float, k, setK)
    STORVANE_ATTRIBUTE(float, length, setLength)
    STORVANE_TO_ONE(Sociogram, sociogram, setSociogram)
    STORVANE_TO_ONE(SociogramNode, sourceNode, setSourceNode)
    STORVANE_TO_ONE(SociogramNode, targetNode, setTargetNode)

    // The physics joint of the sociogram editor's layout, in memory only; not owned.
    b2Joint *joint = nullptr;

    // Every relation of the revision; empty without context.
    static std::vector<SociogramRelation *> sociogramRelationsFor(const Revision &revision);
    // The colour of a mood number, taken modulo 9; a negative number gives the colour of no mood.
    static QColor color(qint64 index);
    // The name, or the localized word of the mood ("" for no mood or a number outside 0 to 8).
    virtual QString label() const;
    // Source node, " -> ", target node ("N" for a missing one).
    QString description() const;
};
