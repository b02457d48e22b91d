#pragma once

#include "ObjectStore/ManagedObject.h"

#include <QString>

// A mood of the document's mood list (not revisioned): a face and a word, at position `index`.
class Mood : public ManagedObject
{
    STORVANE_ENTITY(Mood, ManagedObject)
public:
    STORVANE_ATTRIBUTE(qint64, index, setIndex)
    STORVANE_ATTRIBUTE(QString, emoji, setEmoji)
    STORVANE_ATTRIBUTE(QString, text, setText)
};
