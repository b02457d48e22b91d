#include "Model/Note.h"

#include "Model/DocumentModel.h"
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/Fetching.h"
#include "Model/Mood.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Localization.h"


namespace {

// The colour of the next note made without one; shared by every document of the program run.
qint64 noteColorCounter = 1;

qint64 nextNoteColor()
{
    const qint64 color = noteColorCounter;
    noteColorCounter = (noteColorCounter + 1) % 6;
    return color;
}

const Mood *moodAt(const ObjectContext *context, qint64 position)
{
    if (!context || position < 0)
        return nullptr;
    const std::vector<Mood *> moods = Mood::emojis(*context);
    return position < qint64(moods.size()) ? moods[std::size_t(position)] : nullptr;
}

} // namespace

QString Note::emojiFace() const
{
    const Mood *found = moodAt(context(), mood());
    return found && !found->emoji().isNull() ? found->emoji() : QStringLiteral("-");
}

QString Note::emojiAsString() const
{
    const Mood *found = moodAt(context(), mood());
    return found && !found->text().isNull() ? found->text() : QStringLiteral("-");
}

void Note::deleteMood(qint64 mood, ObjectContext &obj)
{
    for (Note *note : all(obj))
        if (note->mood() > mood)
            note->setMood(note->mood() - 1);
}

std::vector<Note *> Note::all(const ObjectContext &obj)
{
    return obj.fetch(fetchRequest());
}

std::vector<Note *> Note::all(const Revision &revision)
{
    return Fetching::allIn<Note>(revision);
}

Note *Note::createPageBreak(ObjectContext &in, BaseItem &item)
{
    return create(in, &item, item.revision(), NoteType::pageBreak);
}

Note *Note::createScriptNote(ObjectContext &in, BaseItem &item)
{
    return create(in, &item, item.revision(), NoteType::scriptNote);
}

Note *Note::createAttribute(ObjectContext &in, BaseItem &item, NoteMood)
{
    return create(in, &item, item.revision(), NoteType::attribute);
}

bool Note::isScript() const
{
    return type() == qint64(NoteType::scriptNote);
}

bool Note::isGeneral() const
{
    return type() == qint64(NoteType::generalNote);
}

bool Note::isAttribute() const
{
    return type() == qint64(NoteType::attribute);
}

bool Note::isPageBreak() const
{
    return type() == qint64(NoteType::pageBreak);
}

QString Note::description() const
{
    return QStringLiteral("Note: ") + (title().isNull() ? QStringLiteral("-") : title());
}

Note *Note::create(ObjectContext &in, BaseItem *item, Revision *revision, NoteType type, std::optional<qint64> color)
{
    Note *note = newNote(in, revision);
    note->setItem(item);
    note->setType(qint64(type));
    note->setContent(QString(""));
    note->setColor(color ? *color : nextNoteColor());
    QList<std::optional<QString>> titles;
    if (revision)
        for (const Note *each : all(*revision))
            titles.append(each->title().isNull() ? std::nullopt : std::optional<QString>(each->title()));
    note->setTitle(loc(LocalizedString::DOCUMENT_NOTE_UNNAMED, NamesInUse(titles)));
    return note;
}

std::optional<NoteType> noteTypeFromRawValue(qint64 rawValue)
{
    if (rawValue < 0 || rawValue > 4)
        return std::nullopt;
    return NoteType(rawValue);
}

std::optional<NoteMood> noteMoodFromRawValue(qint64 rawValue)
{
    if (rawValue < 0 || rawValue > 1)
        return std::nullopt;
    return NoteMood(rawValue);
}

static void describeNote(EntityBuilder &entity)
{
    entity.attribute("type", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("title", AttributeType::String);
    entity.attribute("content", AttributeType::String);
    entity.attribute("color", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("mood", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.toOne("item", "BaseItem", "notes");
}
STORVANE_DEFINE_ENTITY(Note, "Note", describeNote)
STORVANE_REGISTER_ENTITY(documentModelName, Note)
