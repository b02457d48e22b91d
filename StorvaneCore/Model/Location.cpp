/*
 * Keeps the tree of a script's locations in step with its scene headings. A heading's text splits
 * into a path of names, and a location's depth in the tree is the position of its name in that
 * path; updateHeading() relies on this to write a changed name back. Other methods walk the tree
 * to collect, count and order scenes, to search and to find out whether a location is still in
 * use. A location without a revision is the placeholder of its context. The entity description at
 * the end declares the stored attributes and relations that all of this reads.
 */
#include "Model/Location.h"

#include "Model/ContextFactories.h"
#include "Model/DocumentModel.h"
#include "Model/Fetching.h"
#include "Model/IntExt.h"
#include "Model/LocationMedia.h"
#include "Model/PlanningSort.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Localization.h"
#include "Services/Log.h"
#include "Services/StringUtilities.h"

#include <algorithm>
#include <array>

namespace {

const QString fakeName = QStringLiteral("#fake#");
const QString separator = QStringLiteral(" - ");

// The sort key of a location's name; a missing name sorts as this text on either side.
std::vector<char32_t> nameKey(const Location *location)
{
    return PlanningSort::scalarKey(location->name().isNull() ? QStringLiteral("E4369") : location->name());
}

std::vector<Location *> locationsByName(const std::vector<Location *> &locations)
{
    return PlanningSort::sortedByKey(locations, nameKey);
}

// isSpace() takes in line breaks and no-break spaces, which isBlankOrTab() leaves in place.
bool isWhiteSpaceOrLineBreak(QChar c)
{
    return c.isSpace();
}

bool isBlankOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// A text made up only of stripped characters comes out empty: the first loop brings start up to
// end, and the second then has nothing to do.
QString trimmedBy(const QString &text, bool (*strip)(QChar))
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && strip(text[start]))
        ++start;
    while (end > start && strip(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

bool isHyphen(QChar c)
{
    return c == QLatin1Char('-');
}

struct KindRow
{
    LocalizedString text;
    const char *big;
    const char *small;
};

const std::array<KindRow, 3> &kindRows()
{
    // The position of a row is the stored kind: 0 a location, 1 a sublocation, 2 a state.
    // Reordering the rows would relabel the locations of existing documents.
    static const std::array<KindRow, 3> rows = {{
        {LocalizedString::ANALYZE_LOCATIONS_LOCATION, "IconBigLocation", "IconSmallLocation"},
        {LocalizedString::ANALYZE_LOCATIONS_SUBLOCATION, "IconBigLocationSublocation", "IconSmallLocationSublocation"},
        {LocalizedString::ANALYZE_LOCATIONS_STATE, "IconBigLocationStatus", "IconSmallLocationStatus"},
    }};
    return rows;
}

// The row that names a kind; a kind outside the table (a damaged document) reads as a plain location.
const KindRow &kindRow(qint64 kind)
{
    return kindRows()[kind >= 0 && kind < 3 ? std::size_t(kind) : 0];
}

// The row whose icons a kind shows: the kind modulo 3, taken non-negative so that every stored value
// lands in the table.
const KindRow &iconRow(qint64 kind)
{
    // In C++ the remainder of a negative number is negative or zero, hence the added 3: -1 gives
    // -1, then 2, the state icons. A kind of 4 gives 1, the sublocation icons, although kindRow()
    // names it a plain location.
    return kindRows()[std::size_t((kind % 3 + 3) % 3)];
}

} // namespace

QStringList Location::path(const Scene &scene)
{
    return path(scene.titleWithoutIntExt());
}

// "- Harbour - pier -" loses its outer hyphens, then the blanks they leave, and splits into
// HARBOUR and PIER. A missing or blank title gives a list with one empty name, not an empty list.
QStringList Location::path(const std::optional<QString> &titleWithoutIntExt)
{
    QString text = trimmedBy(titleWithoutIntExt.value_or(QString()), isWhiteSpaceOrLineBreak);
    text = trimmedBy(text, isHyphen);
    text = trimmedBy(text, isWhiteSpaceOrLineBreak);
    // The separator includes its blanks, so a hyphen inside a name, as in "SEMI-DETACHED -
    // KITCHEN", does not split it.
    QStringList names = text.split(separator);
    for (QString &name : names)
        name = trimmedBy(name, isBlankOrTab).toUpper();
    return names;
}

// Looks at this location alone; sublocations and scenes are not searched. The kind is compared in
// its localized wording, so a hit on it depends on the language in use.
bool Location::matches(const QString &searchString) const
{
    if (StringUtilities::contains(name().isNull() ? QString("") : name(), searchString))
        return true;
    if (!details().isNull() && StringUtilities::contains(details(), searchString))
        return true;
    if (StringUtilities::contains(kindText(), searchString))
        return true;
    for (const LocationMedia *picture : mediaAsArray())
        if (!picture->label().isNull() && StringUtilities::contains(picture->label(), searchString))
            return true;
    return false;
}

QString Location::kindText() const
{
    return loc(kindRow(kind()).text);
}

QString Location::descriptionForOutline() const
{
    return name().isNull() ? QStringLiteral("E8884") : name();
}

// Scenes of the sublocations come first, the sublocations sorted by name at each level, and the
// location's own scenes last. allScenes() gathers the same scenes with its own first and the
// sublocations unsorted.
std::vector<Scene *> Location::scenesAndSubscenesAsArray() const
{
    std::vector<Scene *> list;
    for (const Location *child : locationsAsArray()) {
        const std::vector<Scene *> below = child->scenesAndSubscenesAsArray();
        list.insert(list.end(), below.begin(), below.end());
    }
    for (Scene *scene : scenes())
        list.push_back(scene);
    return list;
}

void Location::dump(const Revision &revision)
{
    for (const Location *location : find(revision))
        logw(location->description());
}

// Top-level locations of the revision, sorted by name; empty when the revision has no context to
// fetch from.
std::vector<Location *> Location::rootChildren(const Revision &revision)
{
    if (!revision.context())
        return {};
    TypedFetchRequest<Location> request = fetchRequest();
    request.setPredicate(Predicate(QStringLiteral("revision == %@ and parent == nil"), {&revision}));
    return locationsByName(revision.context()->fetch(request));
}

std::vector<Scene *> Location::allScenes() const
{
    std::vector<Scene *> list = scenes().toVector();
    for (const Location *child : locations()) {
        const std::vector<Scene *> below = child->allScenes();
        list.insert(list.end(), below.begin(), below.end());
    }
    return list;
}

// One scene, picture, non-empty details text or user-created mark anywhere below keeps each
// location above it in use as well, so a location reported as unused has a wholly unused subtree.
bool Location::unused() const
{
    if (!scenes().isEmpty() || userCreated() || !details().isEmpty() || !media().isEmpty())
        return false;
    for (const Location *child : locations())
        if (!child->unused())
            return false;
    return true;
}

std::vector<Location *> Location::locationsAsArray() const
{
    return locationsByName(locations().toVector());
}

std::vector<LocationMedia *> Location::mediaAsArray() const
{
    return PlanningSort::sortedByOrder(media().toVector());
}

std::vector<Scene *> Location::scenesAsArray() const
{
    return scenes().toVector();
}

std::vector<Scene *> Location::orderedScenesAndSubscenesAsArray() const
{
    std::vector<Scene *> list = scenesAndSubscenesAsArray();
    // Scenes without a parent stay where they are; the others are ordered among themselves.
    std::vector<std::size_t> slots;
    std::vector<Scene *> placed;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->parent()) {
            slots.push_back(i);
            placed.push_back(list[i]);
        }
    // Only scenes with a parent are compared by isBefore(); those it ranks neither way keep the
    // order in which they were collected.
    std::stable_sort(placed.begin(), placed.end(), [](const Scene *a, const Scene *b) { return a->isBefore(*b); });
    // With A, x, B, where x has no parent and B comes before A, the slots are 0 and 2 and the
    // sorted scenes B, A, which gives B, x, A.
    for (std::size_t i = 0; i < slots.size(); ++i)
        list[slots[i]] = placed[i];
    return list;
}

// Counts direct sublocations only, not those further down.
int Location::childrenCount() const
{
    return int(locations().size());
}

QString Location::shortName() const
{
    return name().isNull() ? loc(LocalizedString::DOCUMENT_LOCATION_UNNAMED) : name().toUpper();
}

// Built from the root downwards in upper case: "pier" below "harbour" gives "HARBOUR - PIER", the
// same form that path() takes apart.
QString Location::fullName() const
{
    const Location *above = parent();
    return above ? above->fullName() + separator + shortName() : shortName();
}

// A root location has depth 0, which makes the result usable as an index into the names of path().
int Location::depth() const
{
    int count = 0;
    for (const Location *above = parent(); above; above = above->parent())
        ++count;
    return count;
}

// Replaces the one name at this location's depth and keeps the others as path() reads them, in
// upper case. For a location now named "Dock" at depth 1, a heading with the names HARBOUR and
// PIER becomes its prefix followed by "HARBOUR - Dock". A scene whose first child is no heading is
// left alone.
void Location::updateHeading(Scene &scene)
{
    auto *heading = dynamic_cast<IntExt *>(scene.firstChild());
    if (!heading)
        return;
    const QStringList names = path(scene);
    const int at = depth();
    // The prefix the heading starts with, ignoring case; the exterior one when it has none.
    QString rewritten = heading->staticPrefix();
    for (qsizetype d = 0; d < names.size(); ++d) {
        if (d > 0)
            rewritten += separator;
        rewritten += d == at ? name() : names[d];
    }
    const Revision *owner = revision();
    heading->replace(rewritten, std::nullopt, std::nullopt, owner ? owner->revisionId() : std::nullopt);
}

// The new name must be set before this call, since updateHeading() writes name(). Scenes of
// sublocations are included because their headings carry this location's name too, and the list is
// complete before the first heading is rewritten.
void Location::updateScenes()
{
    for (Scene *scene : allScenes())
        updateHeading(*scene);
}

// The comparison is exact, including case. A location without a parent is compared with the other
// root locations of its revision; without a revision it has no siblings here.
bool Location::hasSibling(const QString &named) const
{
    const Revision *owner = revision();
    if (!owner)
        return false;
    const std::vector<Location *> siblings = parent() ? parent()->locations().toVector() : rootChildren(*owner);
    for (const Location *sibling : siblings)
        if (sibling != this && sibling->name() == named)
            return true;
    return false;
}

// The nearest match on each side leads, the one before first. With A, B, C before the active
// heading and D, E after it, the result is C, D, B, A, E. Duplicates are dropped per side only, so
// a text found on both sides can appear twice.
std::vector<Location::Prediction> Location::predicted(const Revision &, const IntExt &intExt)
{
    // An empty fallback would match every heading, since any string starts with the empty one;
    // this phrase is compared like a typed beginning instead.
    const QString active = intExt.sanitized().value_or(QStringLiteral("no matching prefix"));
    const BaseItem *top = intExt.topmost();
    std::vector<Prediction> before;
    std::vector<Prediction> after;
    bool reached = false;
    // One pre-order walk serves both sides: headings before the active one go to `before`, those after
    // it to `after`, each side keeping the first of equal texts.
    auto visit = [&](auto &&self, const BaseItem *item) -> void {
        // Siblings are handled by the loop and only children by recursion, so the call depth
        // follows the nesting of the tree, not the length of the script.
        for (; item; item = item->next()) {
            if (item == &intExt) {
                reached = true;
            } else if (const IntExt *heading = dynamic_cast<const IntExt *>(item)) {
                const std::optional<QString> text = heading->sanitized();
                if (text && text->startsWith(active)) {
                    std::vector<Prediction> &side = reached ? after : before;
                    const bool seen = std::any_of(side.begin(), side.end(),
                                                  [&](const Prediction &entry) { return entry.first == *text; });
                    if (!seen)
                        side.emplace_back(*text, const_cast<IntExt *>(heading));
                }
            }
            self(self, item->firstChild());
        }
    };
    visit(visit, top);
    // Collected in script order, this side is turned round so that the heading closest to the
    // active one comes first. A repeated text keeps the place of its first, most distant
    // occurrence.
    std::reverse(before.begin(), before.end());
    std::vector<Prediction> result;
    result.reserve(before.size() + after.size());
    if (!before.empty())
        result.push_back(before.front());
    if (!after.empty())
        result.push_back(after.front());
    if (before.size() > 1)
        result.insert(result.end(), before.begin() + 1, before.end());
    if (after.size() > 1)
        result.insert(result.end(), after.begin() + 1, after.end());
    return result;
}

// Gives null when the revision has no context; otherwise the location starts at the top level
// under the localized name for unnamed ones.
Location *Location::create(Revision &revision)
{
    if (!revision.context())
        return nullptr;
    Location *location =
        newLocation(*revision.context(), &revision, loc(LocalizedString::DOCUMENT_LOCATION_UNNAMED), true, nullptr);
    location->setDetails(QString(""));
    return location;
}

std::vector<Location *> Location::find(const Revision &revision)
{
    return Fetching::allIn<Location>(revision);
}

QString Location::description() const
{
    const Location *above = parent();
    const QString parentName = above && !above->name().isNull() ? above->name() : QStringLiteral("-");
    return QLatin1Char('{') + (name().isNull() ? QStringLiteral("_") : name()) + QStringLiteral(" (") + parentName
        + QStringLiteral("))}");
}

// Scenes of the whole subtree, the same number as allScenes() would hold, without building the
// list.
int Location::ocurrences() const
{
    int count = int(scenes().size());
    for (const Location *child : locations())
        count += child->ocurrences();
    return count;
}

QString Location::nameOfImageBig() const
{
    return QString::fromLatin1(iconRow(kind()).big);
}

QString Location::nameOfImageSmall() const
{
    return QString::fromLatin1(iconRow(kind()).small);
}

// The fetch finds the placeholder again on later calls, and one is made only when the context has
// none. It is recognised by its missing revision, not by its name, so giving it a revision would
// end its role.
Location *Location::fakeSingleton(ObjectContext &moc)
{
    TypedFetchRequest<Location> request = fetchRequest();
    request.setPredicate(Predicate(QStringLiteral("revision == nil")));
    request.setFetchLimit(1);
    const std::vector<Location *> found = moc.fetch(request);
    if (!found.empty())
        return found.front();
    return newLocation(moc, nullptr, fakeName, false, nullptr);
}

bool Location::isFake() const
{
    return !revision();
}

// renumber() receives the pictures already sorted by their present order, so that order has to be
// right before the call.
void Location::orderMedia()
{
    PlanningSort::renumber(mediaAsArray());
}

void Location::debugTree(int indent) const
{
    const Revision *owner = revision();
    const QString version = owner ? QString::number(owner->version()) : QStringLiteral("-");
    QStringList labels;
    for (const Scene *scene : scenes()) {
        // The text of the scene's last heading that has one.
        std::optional<QString> label;
        for (const BaseItem *child = scene->firstChild(); child; child = child->next())
            if (dynamic_cast<const IntExt *>(child) && child->text() && child->text()->string())
                label = *child->text()->string();
        // A scene without heading text adds no label, while one whose heading is empty shows as
        // unnamed.
        if (label)
            labels.append(label->isEmpty() ? loc(LocalizedString::DOCUMENT_LOCATION_UNNAMED) : *label);
    }
    directPrint(QString(indent, QLatin1Char(' ')) + (name().isNull() ? QStringLiteral("-") : name())
                + QLatin1Char(' ') + version + QStringLiteral(" S:") + labels.join(QLatin1Char(','))
                + QStringLiteral("  ") + version);
    for (const Location *child : locationsAsArray())
        child->debugTree(indent + 3);
}

// The last argument of a relation names its inverse in the other entity: parent and locations
// mirror each other within this one. The required attributes have defaults, whereas name and
// details may be missing, which is why the methods above test them for null.
static void describeLocation(EntityBuilder &entity)
{
    entity.attribute("name", AttributeType::String);
    entity.attribute("details", AttributeType::String);
    entity.attribute("kind", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("shootingLocation", AttributeType::Boolean).required().defaultValue(false);
    entity.attribute("userCreated", AttributeType::Boolean).required().defaultValue(false);
    entity.toOne("parent", "Location", "locations");
    entity.toMany("locations", "Location", "parent");
    entity.toMany("scenes", "Scene", "location");
    entity.toMany("media", "LocationMedia", "location");
    entity.toMany("baseItem", "BaseItem", "bookLocations");
}
STORVANE_DEFINE_ENTITY(Location, "Location", describeLocation)
STORVANE_REGISTER_ENTITY(documentModelName, Location)
