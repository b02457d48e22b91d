/*
 * Creates notes, gives them unnamed titles that are not yet in use, and looks up the face and word
 * of their mood. The public create functions differ in the note type and in where the title comes
 * from, and all end in createTitled. For many notes at once, one UnnamedTitles object is passed
 * along, so that the revision's titles are fetched once and not for each note.
 */
#include "Model/Note.h"

#include "Model/DocumentModel.h"
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/Fetching.h"
#include "Model/Mood.h"
#include "Model/Revision.h"
#include "Model/Project.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Localization.h"


namespace {

// The position counts in the sorted list and is not compared with the moods' index values; the two
// agree as long as the indexes have no gaps. A negative position, one past the end or a missing
// context gives null, which the callers show as "-".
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
    // Follows the shift in Mood::deleteFrom: when mood 5 goes, a note with 7 gets 6 and still
    // means the same mood, while notes with lower numbers stay as they are.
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
    // The title is taken before the note exists, so the new note's own missing title is not among
    // those in use.
    return createTitled(in, item, revision, type, color, UnnamedTitles(revision).take());
}

Note *Note::createTitled(ObjectContext &in, BaseItem *item, Revision *revision, NoteType type,
                         std::optional<qint64> color, const QString &title)
{
    Note *note = newNote(in, revision);
    note->setItem(item);
    note->setType(qint64(type));
    note->setContent(QString(""));
    // A colour is taken from the project only when none was given; an explicit 0 counts as given.
    note->setColor(color ? *color : Project::takeNoteColor(in));
    note->setTitle(title);
    return note;
}

QString Note::UnnamedTitles::take()
{
    // The revision's titles are read on the first call only. Titles given to notes by other means
    // after that are not seen, so the object should live no longer than one batch. Without a
    // revision the batch starts with no titles in use.
    if (!m_inUse) {
        m_inUse.emplace();
        if (m_revision) {
            for (const Note *each : all(*m_revision))
                m_inUse->append(each->title().isNull() ? std::nullopt : std::optional<QString>(each->title()));
        }
    }
    const QString title = loc(LocalizedString::DOCUMENT_NOTE_UNNAMED, NamesInUse(*m_inUse));
    // What decides the next title is whether the plain name is taken and the highest number after it;
    // two titles keep both: the plain name, and the highest numbered one so far.
    const QString plain = loc(LocalizedString::DOCUMENT_NOTE_UNNAMED, NamesInUse(QList<std::optional<QString>>{}));
    // A title other than the plain name is already the highest numbered one and is kept as it is.
    QString highest = title;
    if (title == plain) {
        QList<std::optional<QString>> withPlain = *m_inUse;
        withPlain.append(plain);
        // Asks which title would follow once the plain name is taken, to learn the highest number
        // in use. With "Note" as the plain name and only "Note 4" in use, this call gives "Note";
        // the next would be "Note 5", so "Note 4" is kept and the following call does give "Note
        // 5".
        const QString next = loc(LocalizedString::DOCUMENT_NOTE_UNNAMED, NamesInUse(withPlain));
        const QString prefix = plain + u' ';
        bool numbered = false;
        const qint64 number = next.startsWith(prefix) ? next.mid(prefix.size()).toLongLong(&numbered) : 0;
        // Without a readable number after the prefix there is nothing to count down from, and the
        // plain name fills both places.
        highest = numbered ? prefix + QString::number(number - 1) : plain;
    }
    *m_inUse = {plain, highest};
    return title;
}

Note *Note::createPageBreak(ObjectContext &in, BaseItem &item, UnnamedTitles &titles)
{
    return createTitled(in, &item, item.revision(), NoteType::pageBreak, std::nullopt, titles.take());
}

Note *Note::createScriptNote(ObjectContext &in, BaseItem &item, UnnamedTitles &titles)
{
    return createTitled(in, &item, item.revision(), NoteType::scriptNote, std::nullopt, titles.take());
}

std::optional<NoteType> noteTypeFromRawValue(qint64 rawValue)
{
    // Checked before the cast, since a stored number can lie outside the enumeration: 4 is still
    // converted, 5 and -1 give none.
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
