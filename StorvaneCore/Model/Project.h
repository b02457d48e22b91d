#pragma once

#include "ObjectStore/ManagedObject.h"

#include <QString>

class ObjectContext;

// The record of the whole document, one per store, made on first use. It keeps what belongs to the
// document rather than to one revision: the colour sequences of new notes and new cards, so that one
// document's colours never depend on what another open document did, and a reopened document goes on
// where it stopped. The changes of a sequence are undone with the creation that made them.
class Project : public ManagedObject
{
    STORVANE_ENTITY(Project, ManagedObject)
public:
    // The document's record; made in the context when it has none.
    static Project &of(ObjectContext &context);
    // The colour of the next new note (1, 2, 3, 4, 5, 0, 1, ...) and of the next new card's title
    // (1, 2, ..., 7, 0, 1, ...); each call moves its sequence on.
    static qint64 takeNoteColor(ObjectContext &context);
    static qint64 takeCardColor(ObjectContext &context);

    STORVANE_ATTRIBUTE(qint64, noteColorCounter, setNoteColorCounter)
    STORVANE_ATTRIBUTE(qint64, cardColorCounter, setCardColorCounter)
    STORVANE_ATTRIBUTE(QString, title, setTitle)
    STORVANE_ATTRIBUTE(QString, author, setAuthor)
    STORVANE_ATTRIBUTE(QString, date, setDate)
    STORVANE_ATTRIBUTE(QString, font, setFont)
    STORVANE_ATTRIBUTE(float, colorBandWidth, setColorBandWidth)
};
