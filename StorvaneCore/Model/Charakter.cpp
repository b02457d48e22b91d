/*
 * Finds, creates and compares the characters of a revision and works out where each one occurs.
 * Lookups fetch the revision's characters and sort them by upper-cased name, so the first match is
 * the first in name order. Occurrences are not stored as counts: they are gathered by walking the
 * item tree from the revision's root, on each call. A character occurs in two ways, as the cue of
 * a Persona item or as a link in an item's bookCharacters, and the counting methods differ in
 * which of the two they look at.
 */
#include "Model/Charakter.h"

#include "Model/Act.h"
#include "Model/ArcBeat.h"
#include "Model/CharakterMedia.h"
#include "Model/ContextFactories.h"
#include "Model/Dialogue.h"
#include "Model/DocumentModel.h"
#include "Model/Fetching.h"
#include "Model/GenericTable.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/PlanningSort.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Model/Statement.h"
#include "Model/Text.h"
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
    // Both tables are of the same entity; the different inverses tell a table of attributes from a
    // table of facts.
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

// The key is the upper-cased name, so the case in which a name was typed does not affect its
// place.
std::vector<Charakter *> sortedByFullname(const std::vector<Charakter *> &charakters)
{
    return PlanningSort::sortedByKey(charakters, [](const Charakter *charakter) { return charakter->fullname(); });
}

// The suffix in the case the prefix was typed in: upper case after an upper-case prefix of other than one
// character, else name case (first word lower-cased, later words capitalized, capitals after hyphens).
QString adaptCase(const QString &suffix, const QString &prefix)
{
    // One capital does not show whether capitals are meant, so "A" leads to name case while "AN"
    // leads to upper case. An empty prefix equals its own upper case and has no characters, so it
    // gives whole names in capitals.
    if (TextUnits::characterCount(prefix) != 1 && prefix == prefix.toUpper())
        return suffix.toUpper();
    const QStringList words = suffix.split(QLatin1Char(' '));
    // split() returns at least one element even for an empty suffix, so first() is valid. The
    // first word continues what was typed and therefore starts in lower case: after "Ka",
    // "RL-HEINZ VON ALM" becomes "rl-Heinz Von Alm".
    QString result = words.first().toLower();
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString &word = words.at(i);
        result += QLatin1Char(' ');
        // Two spaces in a row give an empty word; the space is kept and there is no letter to
        // raise.
        if (!word.isEmpty())
            result += word.left(1).toUpper() + word.mid(1).toLower();
    }
    // Runs after the lower-casing above, which would otherwise undo these capitals. It starts at 1
    // because each step looks at the character before.
    for (qsizetype i = 1; i < result.size(); ++i)
        if (result.at(i - 1) == QLatin1Char('-'))
            result[i] = result.at(i).toUpper();
    return result;
}

bool namesInBookLinks(BaseItem &item, const Charakter *charakter)
{
    return item.bookCharacters().contains(charakter);
}

bool subtreeNamesInBookLinks(BaseItem &item, const Charakter *charakter)
{
    return item.findFirst([charakter](BaseItem &each) { return namesInBookLinks(each, charakter); }) != nullptr;
}

// Answers the item as a Persona if it is a cue of this character, else null, so that callers can
// use it as a test.
Persona *cueOf(BaseItem &item, const Charakter *charakter)
{
    auto *persona = dynamic_cast<Persona *>(&item);
    return persona && persona->charakter() == charakter ? persona : nullptr;
}

} // namespace

// Line breaks are removed here but not in canonized() or lookupTable(), so the three keys can
// differ for a name of several lines.
QString Charakter::fullname() const
{
    return name().toUpper().remove(QLatin1Char('\n'));
}

// Offers the missing rest of each name that starts with the prefix, whatever its case. Characters
// of the scene come first, then those of the revision in name order. With MARTA in the scene and
// MARIA and MARTA in the revision, "Mar" gives "ta" and then "ia".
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
        // The typed length is counted in characters and turned into a UTF-16 offset, because mid()
        // counts UTF-16 units and one character can take several.
        const QString suffix = adaptCase(full.mid(TextUnits::utf16Offset(full, prefixCharacters)), prefix);
        // Drops the second find of a character listed by both the scene and the revision, and also
        // a different character whose name would give the same completion. The earlier one stays,
        // which keeps the scene's order in front.
        if (offered.contains(suffix))
            continue;
        offered.insert(suffix);
        result.emplace_back(suffix, candidate);
    }
    return result;
}

Charakter *Charakter::create(Revision *revision)
{
    if (!revision || !revision->context())
        return nullptr;
    Charakter *charakter = newCharakter(*revision->context(), revision);
    charakter->setName(loc(LocalizedString::DOCUMENT_CHARACTER_UNNAMED));
    charakter->setDetails(QString(QLatin1String("")));
    return charakter;
}

// True for a name set to nothing, false for a name that was never set; isEmpty() alone would be
// true for both.
bool Charakter::emptyString() const
{
    return !name().isNull() && name().isEmpty();
}

std::vector<Charakter *> Charakter::find(Revision *revision)
{
    if (!revision)
        return {};
    return sortedByFullname(Fetching::allIn<Charakter>(*revision));
}

std::vector<Charakter *> Charakter::find(const ObjectContext &context)
{
    return sortedByFullname(context.fetch(fetchRequest()));
}

Charakter *Charakter::findByPrefix(Revision *revision, const QString &prefix)
{
    // Compares the name as stored, so case matters here, unlike in smartNameCompletition.
    for (Charakter *charakter : find(revision))
        if (charakter->name().startsWith(prefix))
            return charakter;
    return nullptr;
}

Charakter *Charakter::find(Revision *revision, const QString &uniqueId)
{
    if (!revision || !revision->context())
        return nullptr;
    // Ids are meant to be unique; among duplicates the first in name order answers, as in find(revision).
    const std::vector<Charakter *> matches = sortedByFullname(Fetching::fetchAll<Charakter>(
        *revision->context(), QStringLiteral("revision == %@ and uniqueId == %@"), {revision, uniqueId}));
    return matches.empty() ? nullptr : matches.front();
}

// Widens the item to its enclosing scene and lists one entry for each cue there, so a character
// who speaks three times appears three times. Callers that need distinct characters have to
// filter.
std::vector<Charakter *> Charakter::findInside(BaseItem *item)
{
    Scene *scene = item ? item->enclosingScene() : nullptr;
    std::vector<Charakter *> found;
    if (!scene)
        return found;
    scene->forSelfAndEachDescendant([&found](BaseItem &each) {
        if (auto *persona = dynamic_cast<Persona *>(&each); persona && persona->charakter())
            found.push_back(persona->charakter());
    });
    return found;
}

QStringList Charakter::allShortnamesCanonized(const ObjectContext &objectContext, Revision *revision)
{
    Q_UNUSED(objectContext)
    QStringList names;
    for (const Charakter *charakter : find(revision))
        names << charakter->canonized();
    // Sorted again because "?" stands for a missing name here and would not be where the name
    // order put it.
    std::sort(names.begin(), names.end());
    return names;
}

QString Charakter::canonized() const
{
    // A null name gives "?", but an empty one stays empty.
    return name().isNull() ? QStringLiteral("?") : name().toUpper();
}

bool Charakter::anyCharacterContains(const Persona &persona, const ObjectContext &objectContext, Revision *revision)
{
    Q_UNUSED(objectContext)
    const Text *text = persona.text();
    // A cue without a text counts as known, just as an empty name does in the method called below.
    if (!text || !text->string())
        return true;
    return anyCharakterContains(text->string()->toUpper(), revision);
}

// Expects a name already in upper case, since only the stored names are converted: "Anna" finds
// nothing where "ANNA" does. Whole names are compared, so "ANNA" does not match "ANNABEL".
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
    // A single cue still counts as empty; from the second one on the character is in use. Other
    // relations are left to holdsNothingButItsName().
    return details().isEmpty() && arcbeats().isEmpty() && personas().size() < 2;
}

bool Charakter::holdsNothingButItsName() const
{
    // A table that exists but has no values counts as nothing, so merely having created one does
    // not make the character filled.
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
    // description() is searched besides the name so that an unnamed character can be found by the
    // placeholder text it is given.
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

bool Charakter::equals(const Persona &persona) const
{
    return persona.matches(*this);
}

std::vector<ArcBeat *> Charakter::arcBeatsAsArray() const
{
    std::vector<ArcBeat *> beats = arcbeats().toVector();
    // Stable, so beats created at the same moment keep the order in which the relation lists them.
    std::stable_sort(beats.begin(), beats.end(),
                     [](const ArcBeat *a, const ArcBeat *b) { return a->createdAt() < b->createdAt(); });
    return beats;
}

void Charakter::orderMedia()
{
    // The pictures are sorted by their present order before being renumbered, so their sequence
    // stays as it is.
    PlanningSort::renumber(mediaAsArray());
}

// Null when the character has no revision or its revision no context; the methods that walk the
// tree then answer zero or an empty list.
BaseItem *Charakter::treeRoot() const
{
    Revision *own = revision();
    return own && own->context() ? own->root() : nullptr;
}

// Adds two separate passes, one over cues and one over book links.
int Charakter::numberOfScenesOrSections() const
{
    BaseItem *root = treeRoot();
    if (!root)
        return 0;
    int count = 0;
    BaseItem *current = nullptr;
    BaseItem *counted = nullptr;
    root->forSelfAndEachDescendant([&](BaseItem &item) {
        // Relies on a scene being visited before its contents, so the last scene seen is the one a
        // cue lies in. With three cues in the first scene, none in the second and one in the
        // third, this pass counts two. Cues before the first scene are left out.
        if (dynamic_cast<Scene *>(&item))
            current = &item;
        else if (current && current != counted && cueOf(item, this)) {
            ++count;
            counted = current;
        }
    });
    root->forScenesInSelfAndEachDescendant([&](BaseItem &scene) {
        // One link anywhere in the scene is enough, and further links add nothing.
        if (subtreeNamesInBookLinks(scene, this))
            ++count;
    });
    return count;
}

int Charakter::numberOfChapters() const
{
    BaseItem *root = treeRoot();
    if (!root)
        return 0;
    int count = 0;
    root->forSelfAndEachDescendant([&](BaseItem &item) {
        // An act counts once however many linked items lie beneath it.
        if (dynamic_cast<Act *>(&item) && subtreeNamesInBookLinks(item, this))
            ++count;
    });
    return count;
}

// Collects the linked items themselves, not their scenes, and leaves out links on items outside a
// scene.
std::vector<BaseItem *> Charakter::sectionsAsArray() const
{
    std::vector<BaseItem *> sections;
    BaseItem *root = treeRoot();
    if (!root)
        return sections;
    root->forScenesInSelfAndEachDescendant([&](BaseItem &scene) {
        scene.forSelfAndEachDescendant([&](BaseItem &item) {
            if (namesInBookLinks(item, this))
                sections.push_back(&item);
        });
    });
    return sections;
}

int Charakter::numberOfNonSpeakingScenes() const
{
    BaseItem *root = treeRoot();
    if (!root)
        return 0;
    int count = 0;
    root->forScenesInSelfAndEachDescendant([&](BaseItem &scene) {
        // The cast is unchecked and relies on the traversal handing over Scene objects alone.
        if (static_cast<Scene &>(scene).nonSpeaking().contains(this))
            ++count;
    });
    return count;
}

// Lists each scene once: those with a cue first, then those reached through book links alone. With
// a cue in the third scene and links in the first and third, the result is third, first.
std::vector<Scene *> Charakter::scenes() const
{
    std::vector<Scene *> found;
    BaseItem *root = treeRoot();
    if (!root)
        return found;
    QSet<const Scene *> seen;
    const auto add = [&](BaseItem &item) {
        Scene *scene = item.enclosingScene();
        // Items outside a scene have no enclosing scene and are dropped here.
        if (scene && !seen.contains(scene)) {
            seen.insert(scene);
            found.push_back(scene);
        }
    };
    root->forSelfAndEachDescendant([&](BaseItem &item) {
        if (cueOf(item, this))
            add(item);
    });
    root->forSelfAndEachDescendant([&](BaseItem &item) {
        if (namesInBookLinks(item, this))
            add(item);
    });
    return found;
}

std::vector<Dialogue *> Charakter::dialogsIn(Scene *scene) const
{
    std::vector<Dialogue *> dialogues;
    if (!scene)
        return dialogues;
    scene->forSelfAndEachDescendant([&](BaseItem &item) {
        // A cue in a scene nested inside this one belongs to that scene and is passed over.
        if (!cueOf(item, this) || item.enclosingScene() != scene || !item.attached())
            return;
        BaseItem *statement = item.parent();
        // Climbs to the nearest Statement around the cue and stops at the scene. A cue that lies
        // in no statement contributes nothing.
        while (statement && statement != scene && !dynamic_cast<Statement *>(statement))
            statement = statement->parent();
        if (!statement || statement == scene)
            return;
        // Takes the whole statement, since the dialogue lies beside the cue and need not be
        // beneath it.
        statement->forSelfAndEachDescendant([&](BaseItem &each) {
            if (auto *dialogue = dynamic_cast<Dialogue *>(&each))
                dialogues.push_back(dialogue);
        });
    });
    return dialogues;
}

// Counts cues, not Dialogue items: a statement with one cue and two dialogues adds one.
int Charakter::numberOfDialogs() const
{
    BaseItem *root = treeRoot();
    if (!root)
        return 0;
    int count = 0;
    root->forSelfAndEachDescendant([&](BaseItem &item) {
        if (cueOf(item, this))
            ++count;
    });
    return count;
}

int Charakter::numberOfSociograms() const
{
    return int(Sociogram::containing(*this).size());
}
