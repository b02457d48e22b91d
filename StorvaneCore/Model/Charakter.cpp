#include "Model/Charakter.h"

#include "Model/CharakterMedia.h"
#include "Model/DocumentModel.h"
#include "Model/GenericTable.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/PlanningSort.h"
#include "Model/Scene.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Services/StringUtilities.h"
#include "Text/TextUnits.h"

#include <QSet>

#include <algorithm>

static void describeCharakter(EntityBuilder &entity)
{
    entity.attribute("name", AttributeType::String);
    entity.attribute("actor", AttributeType::String);
    entity.attribute("details", AttributeType::String);
    entity.toMany("personas", "Persona", "charakter");
    entity.toMany("arcbeats", "ArcBeat", "charakter");
    entity.toMany("media", "CharakterMedia", "charakter");
    entity.toOne("attributes", "GenericTable", "charakterAttributes");
    entity.toOne("facts", "GenericTable", "charakterFacts");
    entity.toMany("props", "Props", "charakter");
    entity.toMany("cards", "Card", "charakter");
    entity.toMany("socioNodes", "SociogramNode", "charakter");
    entity.toMany("nonSpeakingInScene", "Scene", "nonSpeaking");
    entity.toMany("baseItem", "BaseItem", "bookCharacters");
    entity.toOne("highlightedInRevision", "Revision", "highlighted");
}
STORVANE_DEFINE_ENTITY(Charakter, "Charakter", describeCharakter)
STORVANE_REGISTER_ENTITY(documentModelName, Charakter)

namespace {

std::vector<Charakter *> sortedByFullname(std::vector<Charakter *> charakters)
{
    std::vector<std::pair<QString, Charakter *>> keyed;
    keyed.reserve(charakters.size());
    for (Charakter *charakter : charakters)
        keyed.emplace_back(charakter->fullname(), charakter);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Charakter *> sorted;
    sorted.reserve(keyed.size());
    for (const auto &entry : keyed)
        sorted.push_back(entry.second);
    return sorted;
}

// The suffix in the case the prefix was typed in: upper case after an upper-case prefix of other than one
// character, else name case (first word lower-cased, later words capitalized, capitals after hyphens).
QString adaptCase(const QString &suffix, const QString &prefix)
{
    if (TextUnits::characterCount(prefix) != 1 && prefix == prefix.toUpper())
        return suffix.toUpper();
    const QStringList words = suffix.split(QLatin1Char(' '));
    QString result = words.first().toLower();
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString &word = words.at(i);
        result += QLatin1Char(' ');
        if (!word.isEmpty())
            result += word.left(1).toUpper() + word.mid(1).toLower();
    }
    for (qsizetype i = 1; i < result.size(); ++i)
        if (result.at(i - 1) == QLatin1Char('-'))
            result[i] = result.at(i).toUpper();
    return result;
}

} // namespace

QString Charakter::fullname() const
{
    return name().toUpper().remove(QLatin1Char('\n'));
}

std::vector<std::pair<QString, Charakter *>> Charakter::smartNameCompletition(BaseItem *scene, Revision *revision,
                                                                            const QString &prefix, int angryness)
{
    Q_UNUSED(angryness)
    std::vector<Charakter *> candidates;
    if (scene)
        candidates = findInside(scene);
    const std::vector<Charakter *> all = find(revision);
    candidates.insert(candidates.end(), all.begin(), all.end());
    const QString upperPrefix = prefix.toUpper();
    const qsizetype prefixCharacters = TextUnits::characterCount(prefix);
    std::vector<std::pair<QString, Charakter *>> result;
    QSet<QString> offered;
    for (Charakter *candidate : candidates) {
        const QString full = candidate->fullname();
        if (!full.startsWith(upperPrefix))
            continue;
        const QString suffix = adaptCase(full.mid(TextUnits::utf16Offset(full, prefixCharacters)), prefix);
        if (offered.contains(suffix))
            continue;
        offered.insert(suffix);
        result.emplace_back(suffix, candidate);
    }
    return result;
}

bool Charakter::emptyString() const
{
    return !name().isNull() && name().isEmpty();
}

std::vector<Charakter *> Charakter::find(Revision *revision)
{
    if (!revision || !revision->context())
        return {};
    TypedFetchRequest<Charakter> request = fetchRequest();
    request.setPredicate(Predicate(QStringLiteral("revision == %@"), {revision}));
    return sortedByFullname(revision->context()->fetch(request));
}

Charakter *Charakter::find(Revision *revision, const QString &uniqueId)
{
    for (Charakter *charakter : find(revision))
        if (charakter->uniqueId() == uniqueId)
            return charakter;
    return nullptr;
}

std::vector<Charakter *> Charakter::findInside(BaseItem *item)
{
    BaseItem *scene = item;
    while (scene && !dynamic_cast<Scene *>(scene)) {
        if (dynamic_cast<Root *>(scene))
            return {};
        scene = scene->parent();
    }
    std::vector<Charakter *> found;
    if (!scene)
        return found;
    scene->forSelfAndEachDescendant([&found](BaseItem &each) {
        if (auto *persona = dynamic_cast<Persona *>(&each); persona && persona->charakter())
            found.push_back(persona->charakter());
    });
    return found;
}

QString Charakter::canonized() const
{
    return name().isNull() ? QStringLiteral("?") : name().toUpper();
}

void Charakter::rebuildPersonas(BaseItem *root, Charakter *charakter)
{
    if (!root)
        return;
    root->forSelfAndEachDescendant([charakter](BaseItem &each) {
        if (auto *persona = dynamic_cast<Persona *>(&each))
            persona->updateFromCharacter(charakter);
    });
}

bool Charakter::anyCharakterContains(const QString &personaNamed, Revision *revision)
{
    if (personaNamed.isEmpty())
        return true;
    const std::vector<Charakter *> all = find(revision);
    return std::any_of(all.begin(), all.end(),
                       [&personaNamed](Charakter *charakter) { return charakter->name().toUpper() == personaNamed; });
}

bool Charakter::empty() const
{
    return details().isEmpty() && arcbeats().isEmpty() && personas().size() < 2;
}

bool Charakter::holdsNothingButItsName() const
{
    const auto tableHoldsValues = [](const GenericTable *table) { return table && !table->values().isEmpty(); };
    return empty() && actor().isEmpty() && media().isEmpty() && !tableHoldsValues(attributes())
           && !tableHoldsValues(facts()) && props().isEmpty() && cards().isEmpty() && socioNodes().isEmpty()
           && nonSpeakingInScene().isEmpty() && baseItem().isEmpty();
}

QHash<QString, Charakter *> Charakter::lookupTable(Revision *revision)
{
    QHash<QString, Charakter *> table;
    for (Charakter *charakter : find(revision))
        table.insert(charakter->name().toUpper(), charakter);
    return table;
}

bool Charakter::matches(const QString &searchString) const
{
    if (searchString.isEmpty())
        return true;
    if (StringUtilities::contains(name(), searchString) || StringUtilities::contains(actor(), searchString)
        || StringUtilities::contains(description(), searchString))
        return true;
    if ((attributes() && attributes()->matches(searchString)) || (facts() && facts()->matches(searchString)))
        return true;
    const std::vector<CharakterMedia *> pictures = mediaAsArray();
    return std::any_of(pictures.begin(), pictures.end(), [&searchString](const CharakterMedia *picture) {
        return StringUtilities::contains(picture->label(), searchString);
    });
}

std::vector<CharakterMedia *> Charakter::mediaAsArray() const
{
    return PlanningSort::sortedByOrder(media().toVector());
}

QString Charakter::description() const
{
    return name().isNull() ? loc(LocalizedString::DOCUMENT_CHARACTER_UNNAMED) : name();
}
