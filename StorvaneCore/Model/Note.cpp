#include "Model/Note.h"

#include "Model/DocumentModel.h"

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
