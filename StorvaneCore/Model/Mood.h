#pragma once

#include "ObjectStore/ManagedObject.h"

#include <QString>
#include <QStringList>

#include <vector>

class ObjectContext;

// A mood of the document's mood list (not revisioned): a face and a word, at position `index`. The
// indexes of a document's moods are 0, 1, 2 ... without gaps; the first 20 are the built-in faces.
class Mood : public ManagedObject
{
    STORVANE_ENTITY(Mood, ManagedObject)
public:
    STORVANE_ATTRIBUTE(qint64, index, setIndex)
    STORVANE_ATTRIBUTE(QString, emoji, setEmoji)
    STORVANE_ATTRIBUTE(QString, text, setText)

    // The 20 built-in faces in their fixed order.
    static QStringList hardFaces();
    // What a mood picker shows: the emoji, a blank and the word.
    virtual QString select() const;
    // The number of reserved moods at the start of every list (the built-in faces).
    static int rreserved(const ObjectContext &obj);
    // Takes this mood out of the list, closing the gap, and deletes it. The caller renumbers the notes
    // first (Note::deleteMood).
    virtual void deleteFrom(ObjectContext &obj);
    // Fills an empty list with the built-in moods; an example document gets them afresh every time, in
    // the current language.
    static void createEmojis(ObjectContext &obj, bool isExample);
    // The moods sorted by `index` (stable).
    static std::vector<Mood *> emojis(const ObjectContext &obj);
};
