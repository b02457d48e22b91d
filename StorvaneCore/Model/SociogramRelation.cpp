/*
 * Gives the relations of a sociogram their colour and caption. Both come from one table indexed by
 * the mood number, but color wraps a number beyond the table while label answers it with an empty
 * text.
 */
#include "Model/SociogramRelation.h"

#include "Model/DocumentModel.h"
#include "Model/Fetching.h"
#include "Model/Revision.h"
#include "Model/SociogramNode.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Localization.h"

#include <array>
#include <optional>

namespace {

// The caption is a key, translated when label asks for it; a row without one has no word to show.
struct MoodRow
{
    std::optional<LocalizedString> caption;
    int red;
    int green;
    int blue;
};

// The row position is the mood number, so reordering the rows would change the meaning of stored
// moods.
const std::array<MoodRow, 9> &moodTable()
{
    static const std::array<MoodRow, 9> table = {{
        {std::nullopt, 152, 152, 152},
        {LocalizedString::MOOD_FRIENDLY, 21, 126, 251},
        {LocalizedString::MOOD_FLIRTY, 148, 65, 148},
        {LocalizedString::MOOD_LOVING, 245, 83, 158},
        {LocalizedString::MOOD_ANGRY, 222, 58, 67},
        {LocalizedString::MOOD_ANNOYED, 245, 130, 46},
        {LocalizedString::MOOD_ENVIOUS, 250, 183, 59},
        {LocalizedString::MOOD_BLISSFUL, 101, 184, 77},
        {LocalizedString::MOOD_CONTENT, 0, 0, 0},
    }};
    return table;
}

} // namespace

std::vector<SociogramRelation *> SociogramRelation::sociogramRelationsFor(const Revision &revision)
{
    return Fetching::allIn<SociogramRelation>(revision);
}

QColor SociogramRelation::color(qint64 index)
{
    // Index 10 wraps to row 1, which is 21, 126, 251. Negative numbers are caught first, because
    // their remainder can be negative and would convert to a huge index. The 9 has to follow the
    // table size.
    const MoodRow &row = moodTable()[index < 0 ? 0 : std::size_t(index % 9)];
    return QColor::fromRgbF(float(row.red / 255.0), float(row.green / 255.0), float(row.blue / 255.0), 1.0f);
}

QString SociogramRelation::label() const
{
    if (!name().isEmpty())
        return name();
    // The range is tested before the table is indexed, as mood is a stored number that may lie
    // outside it.
    if (mood() < 0 || mood() >= qint64(moodTable().size()))
        return QString("");
    const std::optional<LocalizedString> caption = moodTable()[std::size_t(mood())].caption;
    return caption ? loc(*caption) : QString("");
}

// A relation from a character named Anna to a free node reads "SN ANNA -> SN LABEL".
QString SociogramRelation::description() const
{
    const SociogramNode *source = sourceNode();
    const SociogramNode *target = targetNode();
    return (source ? source->description() : QStringLiteral("N")) + QStringLiteral(" -> ")
        + (target ? target->description() : QStringLiteral("N"));
}

// A node sees the relations that leave it as firstInRelation and those that reach it as
// secondInRelation.
static void describeSociogramRelation(EntityBuilder &entity)
{
    entity.attribute("name", AttributeType::String);
    entity.attribute("mood", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("k", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("length", AttributeType::Float).required().defaultValue(0.0f);
    entity.toOne("sociogram", "Sociogram", "sociogramRelations");
    entity.toOne("sourceNode", "SociogramNode", "firstInRelation");
    entity.toOne("targetNode", "SociogramNode", "secondInRelation");
}
STORVANE_DEFINE_ENTITY(SociogramRelation, "SociogramRelation", describeSociogramRelation)
STORVANE_REGISTER_ENTITY(documentModelName, SociogramRelation)
