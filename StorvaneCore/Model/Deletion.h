#pragma once

#include "Model/Revisionable.h"

#include <QString>

class Text;

// A mark of a text (see Text): a deletion mark at the UTF-16 offset where text was deleted (the mark
// sits before the character at that offset), or, with `isDeletion` false at position -1, the text's
// change flag.
class Deletion : public Revisionable
{
    STORVANE_ENTITY(Deletion, Revisionable)
public:
    STORVANE_ATTRIBUTE(bool, isDeletion, setIsDeletion)
    STORVANE_ATTRIBUTE(qint64, position, setPosition)
    // `uniqId` of the revision that made the mark while revision mode was on; none otherwise.
    STORVANE_ATTRIBUTE(QString, revisionId, setRevisionId)
    STORVANE_TO_ONE(Text, parent, setParent)

    static constexpr qint64 changeFlagPosition = -1;
};
