/*
 * Keeps the document's mood list: fills it with the built-in faces and localized words, reads it
 * in index order and closes the gap when a mood goes. Notes refer to a mood by its position in the
 * sorted list, so the indexes have to stay gapless and a removal has to go together with a
 * renumbering of the notes.
 */
#include "Model/Mood.h"

#include "Model/ContextFactories.h"
#include "Model/DocumentModel.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Localization.h"

#include <algorithm>

namespace {

// The built-in moods: face i with word i of the localized list. A translation with fewer words leaves
// the remaining faces without a word rather than failing.
void fillWithBuiltInMoods(ObjectContext &context)
{
    const QStringList words = loc(LocalizedString::MOODS).split(QLatin1Char(','));
    const QStringList faces = Mood::hardFaces();
    for (qsizetype i = 0; i < faces.size(); ++i)
        newMood(context, i, faces[i], i < words.size() ? words[i] : QString(""));
}

} // namespace

QStringList Mood::hardFaces()
{
    // The order matters: a face's place here becomes its index and picks its word from the
    // localized list.
    static const QStringList faces = {
        QStringLiteral("\U0001F600"), QStringLiteral("\U0001F603"), QStringLiteral("\U0001F923"),
        QStringLiteral("\U0001F607"), QStringLiteral("\U0001F60D"), QStringLiteral("\U0001F92F"),
        QStringLiteral("\U0001F62D"), QStringLiteral("\U0001F621"), QStringLiteral("\U0001F614"),
        QStringLiteral("\u2764\uFE0F"), QStringLiteral("\U0001F60A"), QStringLiteral("\U0001F64F"),
        QStringLiteral("\U0001F44D"), QStringLiteral("\U0001F525"), QStringLiteral("\U0001F494"),
        QStringLiteral("\U0001F914"), QStringLiteral("\U0001F644"), QStringLiteral("\U0001F631"),
        QStringLiteral("\U0001F648"), QStringLiteral("\U0001F633"),
    };
    return faces;
}

QString Mood::select() const
{
    return emoji() + QLatin1Char(' ') + text();
}

int Mood::rreserved(const ObjectContext &)
{
    return int(hardFaces().size());
}

void Mood::deleteFrom(ObjectContext &obj)
{
    // Read before the loop, which lowers this mood's own index too. Deleting index 2 of 0 to 4
    // turns 3 into 2 and 4 into 3.
    const qint64 position = index();
    for (Mood *mood : emojis(obj))
        if (mood->index() >= position)
            mood->setIndex(mood->index() - 1);
    obj.deleteObject(this);
}

void Mood::createEmojis(ObjectContext &obj, bool isExample)
{
    if (emojis(obj).empty())
        fillWithBuiltInMoods(obj);
    if (isExample) {
        // The old moods go before the refill, which numbers from 0 again and would otherwise
        // double the indexes. The loop walks its own vector of pointers, so deleting does not
        // disturb it.
        for (Mood *mood : emojis(obj))
            obj.deleteObject(mood);
        fillWithBuiltInMoods(obj);
    }
}

std::vector<Mood *> Mood::emojis(const ObjectContext &obj)
{
    std::vector<Mood *> moods = obj.fetch(fetchRequest());
    std::stable_sort(moods.begin(), moods.end(), [](const Mood *a, const Mood *b) { return a->index() < b->index(); });
    return moods;
}

static void describeMood(EntityBuilder &entity)
{
    entity.attribute("index", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("emoji", AttributeType::String);
    entity.attribute("text", AttributeType::String);
}
STORVANE_DEFINE_ENTITY(Mood, "Mood", describeMood)
STORVANE_REGISTER_ENTITY(documentModelName, Mood)
