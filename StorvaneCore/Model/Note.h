#pragma once

#include "Model/Revisionable.h"

#include <QString>

#include <optional>
#include <vector>

class BaseItem;
class ObjectContext;
class Revision;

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

    // The emoji of the note's mood, "-" when the mood list has no such mood.
    virtual QString emojiFace() const;
    // The word of the note's mood, "-" likewise.
    virtual QString emojiAsString() const;
    // Renumbers the notes of every revision for the deletion of the mood at `mood`: notes above it move
    // down by one; notes of that mood stay.
    static void deleteMood(qint64 mood, ObjectContext &obj);
    static std::vector<Note *> all(const ObjectContext &obj);
    // Empty when the revision has no context.
    static std::vector<Note *> all(const Revision &revision);
    static Note *createPageBreak(ObjectContext &in, BaseItem &item);
    static Note *createScriptNote(ObjectContext &in, BaseItem &item);
    // The titles that create() gives the new notes of one revision, handed out in turn to a caller that
    // makes many notes at once (an import): the revision's notes are read for the first title only, not
    // once for every new note. Valid while no other note of the revision is made or renamed meanwhile.
    class UnnamedTitles
    {
    public:
        explicit UnnamedTitles(const Revision *revision) : m_revision(revision) {}
        QString take();

    private:
        const Revision *m_revision;
        // The titles in use, or after the first title two that stand for them all.
        std::optional<QList<std::optional<QString>>> m_inUse;
    };
    static Note *createPageBreak(ObjectContext &in, BaseItem &item, UnnamedTitles &titles);
    static Note *createScriptNote(ObjectContext &in, BaseItem &item, UnnamedTitles &titles);
    // The note keeps the model's default mood.
    static Note *createAttribute(ObjectContext &in, BaseItem &item, NoteMood mood);
    virtual bool isScript() const;
    virtual bool isGeneral() const;
    virtual bool isAttribute() const;
    virtual bool isPageBreak() const;
    // "Note: " + the title ("-" without one).
    QString description() const;

    // A new note of the revision on the item (none for a general note), with "" as content and a title
    // unlike every other note title of the revision. Without a colour it takes the next of the program
    // run's note colours: 1, 2, 3, 4, 5, 0, 1 ... across all documents.
    static Note *create(ObjectContext &in, BaseItem *item, Revision *revision, NoteType type,
                        std::optional<qint64> color = std::nullopt);

private:
    static Note *createTitled(ObjectContext &in, BaseItem *item, Revision *revision, NoteType type,
                              std::optional<qint64> color, const QString &title);
};
