#pragma once

#include "Model/Revisionable.h"
#include "Services/Vector.h"

#include <QRectF>
#include <QString>

#include <vector>

class Charakter;
class Revision;
class Sociogram;
class SociogramRelation;

// A node of a sociogram: a character, or a free node with a label.
class SociogramNode : public Revisionable
{
    STORVANE_ENTITY(SociogramNode, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, label, setLabel)
    STORVANE_ATTRIBUTE(QString, text, setText)
    STORVANE_ATTRIBUTE(float, x, setX)
    STORVANE_ATTRIBUTE(float, y, setY)
    STORVANE_ATTRIBUTE(qint64, size, setSize)
    STORVANE_ATTRIBUTE(qint64, borderColor, setBorderColor)
    STORVANE_ATTRIBUTE(qint64, backgroundColor, setBackgroundColor)
    STORVANE_ATTRIBUTE(qint64, textColor, setTextColor)
    STORVANE_ATTRIBUTE(bool, freezed, setFreezed)
    STORVANE_TO_ONE(Charakter, charakter, setCharakter)
    STORVANE_TO_ONE(Sociogram, sociogram, setSociogram)
    STORVANE_TO_MANY(SociogramRelation, firstInRelation, addToFirstInRelation, removeFromFirstInRelation)
    STORVANE_TO_MANY(SociogramRelation, secondInRelation, addToSecondInRelation, removeFromSecondInRelation)

    // Layout state of the sociogram editor, in memory only (simulation units).
    double transientWidth = 5.0;
    double transientHeight = 1.3;
    Vector position;
    // Recent positions, oldest first, at most 100.
    std::vector<Vector> positionHistory;
    bool currentlyVibrating = false;
    Vector vibratingPosition;

    // Records `position` and updates the jitter state: a node that starts jittering remembers where;
    // one that drifts more than 1.0 from there leaves the state and starts a fresh history.
    virtual void registerVibration();
    // The history changes direction (by more than 0.02 a step) more than ten times.
    virtual bool vibrating() const;
    // The simulated rectangle around `position`.
    virtual QRectF boundingRect() const;
    // "Standard" or "Big"; any other size reads as standard.
    virtual QString sizeText() const;
    virtual QString lockedText() const;
    virtual double energy() const { return 1.0; }
    // Every node of the revision; empty without context.
    static std::vector<SociogramNode *> sociogramNodesFor(const Revision &revision);
    // `text` holds the words, or the node's character matches the search.
    virtual bool matches(const QString &searchString) const;
    // "SN " + the character's name in upper case without line feeds, or "SN LABEL" for a free node.
    QString description() const;
};
