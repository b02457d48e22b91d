#pragma once

#include "Model/Revisionable.h"

#include <QString>

#include <optional>

class BaseItem;

// The kinds of notes, stored in Note::type.
enum class NoteType : qint64 { scriptNote = 0, generalNote = 1, attribute = 2, label = 3, pageBreak = 4 };
// None outside 0 to 4.
std::optional<NoteType> noteTypeFromRawValue(qint64 rawValue);

enum class NoteMood : qint64 { happy = 0, sad = 1 };
std::optional<NoteMood> noteMoodFromRawValue(qint64 rawValue);

// A note: on a script item, free-standing, or an attribute, label or page break of an item
// (`type` is a NoteType raw value). `mood` is the index of a mood; `color` 0 to 5.
class Note : public Revisionable
{
    STORVANE_ENTITY(Note, Revisionable)
public:
    STORVANE_ATTRIBUTE(qint64, type, setType)
    STORVANE_ATTRIBUTE(QString, title, setTitle)
    STORVANE_ATTRIBUTE(QString, content, setContent)
    STORVANE_ATTRIBUTE(qint64, color, setColor)
    STORVANE_ATTRIBUTE(qint64, mood, setMood)
    STORVANE_TO_ONE(BaseItem, item, setItem)
};
