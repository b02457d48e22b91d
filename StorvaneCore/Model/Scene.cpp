/*
 * Keeps the children of a scene in a valid shape and derives headings, outline rows, cast lists
 * and order from them. The repair rule changes the tree in one loop that can go back to the first
 * child after a change, while the queries below it walk the tree afresh on each call and store
 * nothing. Heading texts come from direct children only, a later heading overriding an earlier
 * one, whereas cast and number queries search the whole subtree. The stored `location` depends on
 * the heading, so the repair clears it when no heading is left.
 */
#include "Model/Scene.h"

#include "Foundation/FatalError.h"
#include "Model/ArcBeat.h"
#include "Model/Act.h"
#include "Model/Charakter.h"
#include "Model/DocumentModel.h"
#include "Model/DocumentServices.h"
#include "Model/Fetching.h"
#include "Model/IntExt.h"
#include "Model/Location.h"
#include "Model/Persona.h"
#include "Model/PlanningSort.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Services/StringUtilities.h"
#include "Text/AttributedString.h"

#include <QSet>

static void describeScene(EntityBuilder &entity)
{
    entity.attribute("locationArc", AttributeType::String).rarelySet();
    entity.attribute("showCastList", AttributeType::Boolean).required().defaultValue(false).rarelySet();
    entity.toOne("location", "Location", "scenes");
    entity.toMany("nonSpeaking", "Charakter", "nonSpeakingInScene").rarelySet();
    entity.toMany("arcbeats", "ArcBeat", "scene").rarelySet();
    entity.toMany("cards", "Card", "scene").rarelySet();
    entity.toMany("props", "PropsScenes", "scene").rarelySet();
    entity.toMany("firstInSociogram", "Sociogram", "startScene").rarelySet();
    entity.toOne("endInSociogram", "Sociogram", "endScene");
}
STORVANE_DEFINE_ENTITY(Scene, "Scene", describeScene)
STORVANE_REGISTER_ENTITY(documentModelName, Scene)

namespace {

bool isHeading(const BaseItem *item)
{
    return item && item->type() == ItemType::intExt;
}

// The item as a scene heading, or null. The kind answers, which costs a virtual call where a dynamic_cast
// compares type names: the walks over a scene's children run for every scene of an import. IntExt is
// final, so that kind and class are one.
IntExt *asHeading(BaseItem *item)
{
    return isHeading(item) ? static_cast<IntExt *>(item) : nullptr;
}

// Looks at direct children only; a heading deeper in the subtree does not count.
bool holdsHeading(const BaseItem &scene)
{
    for (BaseItem *child = scene.firstChild(); child; child = child->next())
        if (isHeading(child))
            return true;
    return false;
}

} // namespace

// Walks the children and wraps, merges or moves them until none needs a change. The result tells
// only whether the scene destroyed itself: after true the caller must not go on with this scene,
// and false does not mean that the tree is unchanged, since children may have been regrouped and
// siblings added.
bool Scene::applyRepairRule()
{
    if (!revision())
        fatalError(QStringLiteral("The scene belongs to no revision"));
    // Set once this pass has put a child into a new statement. That statement lies behind the
    // cursor, where the merge step has not seen it, so another pass is due before the loop may
    // end.
    bool wrapped = false;
    BaseItem *child = firstChild();
    const auto startOver = [&] {
        wrapped = false;
        child = firstChild();
    };
    while (child) {
        const ItemType kind = child->type();
        if (child->staysInsideStatement()) {
            BaseItem *following = child->next();
            BaseItem *statement = createItem(*this, ItemType::statement);
            // The statement is placed while the child is still linked, so it takes over the
            // child's position.
            child->appendSibling(*statement);
            child->unlink();
            statement->append(*child);
            wrapped = true;
            child = statement->next();
            if (!following)
                startOver();
        } else if (kind == ItemType::scene) {
            // The nested scene and the scenes right after it follow this one; the rest goes on in a clone.
            BaseItem *anchor = this;
            // Children a, S1, S2, b, c end as this scene with a, then the siblings S1 and S2, then
            // a clone with b and c. The anchor advances with each move; if it stayed on this
            // scene, S2 would land before S1.
            BaseItem *moving = child;
            while (moving && moving->type() == ItemType::scene) {
                BaseItem *following = moving->next();
                moving->unlink();
                anchor->appendSibling(*moving);
                anchor = moving;
                moving = following;
            }
            // Without remaining children there is no clone, which would only be another empty
            // scene.
            if (moving) {
                BaseItem *clone = shallowClone();
                anchor->appendSibling(*clone);
                while (moving) {
                    BaseItem *following = moving->next();
                    moving->unlink();
                    clone->append(*moving);
                    moving = following;
                }
            }
            startOver();
        } else if (kind == ItemType::root || kind == ItemType::titlePage) {
            child->dissolve();
            startOver();
        } else if (kind == ItemType::intExt && child->previous()) {
            BaseItem *before = child->previous();
            // Neighbouring headings may share a scene if their template items differ. A heading
            // that follows any other kind of item, or a heading with the same template item,
            // starts a new scene.
            if (!isHeading(before) || before->templateItem() == child->templateItem()) {
                splitOff(*child);
                if (!holdsHeading(*this))
                    setLocation(nullptr);
                // The children before the heading have all been visited, so the loop can end here
                // unless fresh statements still wait to be merged.
                if (!wrapped)
                    break;
                startOver();
            } else {
                child = child->next();
            }
        } else if (kind == ItemType::statement) {
            BaseItem *following = child->next();
            // A statement that does not open with a cue continues the speech before it. A cue and
            // its dialogue, each wrapped alone, are [persona] and [dialogue] and become [persona,
            // dialogue] here; a further [persona] stays separate. An empty statement has no first
            // child to judge by and is not merged.
            if (following && following->type() == ItemType::statement && following->firstChild()
                && following->firstChild()->type() != ItemType::persona) {
                while (BaseItem *moved = following->firstChild()) {
                    moved->unlink();
                    child->append(*moved);
                }
                following->destroy();
                startOver();
            } else {
                child = following;
            }
        } else if (kind == ItemType::title || kind == ItemType::tocContainer || kind == ItemType::actInfo
                   || kind == ItemType::act) {
            child->liftOutOfParent();
            // If the parent is still this scene, nothing moved, and starting over would meet the
            // same child again without end.
            if (child->parent() == this)
                child = child->next(); // a scene outside any tree has nowhere to put it
            else
                startOver();
        } else {
            child = child->next();
        }
        if (!child && wrapped)
            startOver();
    }
    // Moving children out can empty the scene: one that held only a nested scene has nothing left
    // once that scene has become its sibling.
    if (!firstChild()) {
        destroy();
        return true;
    }
    // Catches scenes that reach this point without a heading for another reason than the split
    // above, such as a heading deleted earlier.
    if (!holdsHeading(*this) && location())
        setLocation(nullptr);
    return false;
}

// Searches the whole subtree, not just direct children. The test is for a null number, so an empty
// but non-null one counts as numbered.
bool Scene::numbered()
{
    bool found = false;
    forSelfAndEachDescendant([&found](BaseItem &item) {
        if (auto *heading = dynamic_cast<IntExt *>(&item); heading && !heading->number().isNull())
            found = true;
    });
    return found;
}

namespace {

// Calls `take` with each heading item that has a text, in sibling order; answers the last value.
template<typename Take>
std::optional<QString> lastHeadingValue(const BaseItem &scene, Take take)
{
    std::optional<QString> value;
    for (BaseItem *child = scene.firstChild(); child; child = child->next()) {
        IntExt *heading = asHeading(child);
        if (!heading || !heading->text() || !heading->text()->string())
            continue;
        // A heading for which `take` answers nothing leaves the earlier value standing.
        if (std::optional<QString> taken = take(*heading, *heading->text()->string()))
            value = taken;
    }
    return value;
}

QString orUnnamed(const QString &text)
{
    return text.isEmpty() ? loc(LocalizedString::DOCUMENT_LOCATION_UNNAMED) : text;
}

QString firstLine(const QString &text)
{
    return text.section(QLatin1Char('\n'), 0, 0);
}

} // namespace

std::optional<QString> Scene::heading() const
{
    // Upper-casing comes before the fallback, so the unnamed-location text keeps its own case.
    return lastHeadingValue(*this, [](IntExt &, const QString &text) { return std::optional<QString>(orUnnamed(text.toUpper())); });
}

std::optional<QString> Scene::headingNotUppercased() const
{
    return lastHeadingValue(*this, [](IntExt &, const QString &text) { return std::optional<QString>(orUnnamed(text)); });
}

// Prefixes are compared case-sensitively with the upper-cased text, or with the text as typed in a
// book. Given the prefix "INT. ", "Int. Kitchen" yields "KITCHEN" outside a book. A later heading
// without a matching prefix does not clear the result of an earlier one.
std::optional<QString> Scene::titleWithoutIntExt() const
{
    const bool book = bookBased();
    std::optional<QString> result;
    for (BaseItem *child = firstChild(); child; child = child->next()) {
        IntExt *heading = asHeading(child);
        if (!heading || !heading->text() || !heading->text()->string())
            continue;
        const QString text = book ? *heading->text()->string() : heading->text()->string()->toUpper();
        // The longest prefix first, so that a combined prefix is cut whole.
        for (const QString &prefix : heading->prefixesLongestFirst()) {
            if (text.startsWith(prefix)) {
                result = text.mid(prefix.size());
                break;
            }
        }
    }
    // A heading that consists of its prefix alone leaves an empty rest and reads as unnamed; that
    // differs from no match at all, which stays empty-handed as nullopt.
    if (result)
        return orUnnamed(*result);
    return result;
}

// Starts from the headless text, which stays if no heading has a text. Number "12a" with the
// heading "Int. Kitchen" gives "12A   INT. KITCHEN" outside a book, as the number is upper-cased
// too.
QString Scene::outlineText() const
{
    const bool book = bookBased();
    QString value = loc(book ? LocalizedString::WRITE_DOCUMENT_HEADLESS_SECTION : LocalizedString::WRITE_DOCUMENT_HEADLESS_SCENE);
    for (BaseItem *child = firstChild(); child; child = child->next()) {
        IntExt *heading = asHeading(child);
        if (!heading || !heading->text() || !heading->text()->string())
            continue;
        value = firstLine(*heading->text()->string());
        if (!heading->number().isNull())
            value = heading->number() + QStringLiteral("   ") + value;
    }
    return book ? value : value.toUpper();
}

QString Scene::tocText() const
{
    return lastHeadingValue(*this, [](IntExt &, const QString &text) { return std::optional<QString>(firstLine(text)); })
        .value_or(QString());
}

bool Scene::matches(const QString &searchString) const
{
    if (searchString.isEmpty())
        return true;
    // An empty heading is searched by its unnamed-location text, a missing one as an empty string.
    return StringUtilities::contains(heading().value_or(QString()), searchString);
}

AttributedString Scene::attTitleWithoutIntExt() const
{
    std::optional<AttributedString> title;
    for (BaseItem *child = firstChild(); child; child = child->next())
        if (child->type() == ItemType::intExt && child->text())
            if (std::optional<AttributedString> text = child->text()->attributedString())
                title = std::move(text);
    return title.value_or(AttributedString());
}

Scene *Scene::findBy(const QString &prefix, const ObjectContext &context, BaseItem *root)
{
    Q_UNUSED(context)
    if (!root)
        return nullptr;
    Scene *lastScene = nullptr;
    Scene *found = nullptr;
    // The walk remembers the scene it entered last and credits each matching text to it, without
    // looking at the text's parents. Later matches overwrite earlier ones, and an empty prefix
    // matches every text.
    root->forSelfAndEachDescendant([&](BaseItem &item) {
        if (auto *scene = dynamic_cast<Scene *>(&item))
            lastScene = scene;
        else if (const Text *text = item.text(); text && text->string() && text->string()->startsWith(prefix))
            found = lastScene;
    });
    return found;
}

Scene *Scene::find(const ObjectContext &context, const QString &uniqueId)
{
    return Fetching::fetchFirst<Scene>(context, QStringLiteral("uniqueId == %@"), {uniqueId});
}

bool Scene::isBefore(const Scene &scene) const
{
    const BaseItem *ownParent = parent();
    const BaseItem *otherParent = scene.parent();
    if (!ownParent || !otherParent)
        return false;
    // Across acts only the acts' positions count: scene 7 of the act at index 1 comes before scene
    // 0 of the act at index 2.
    if (ownParent != otherParent && ownParent->type() == ItemType::act && otherParent->type() == ItemType::act)
        return ownParent->index() < otherParent->index();
    return index() < scene.index();
}

// Tests `in` itself, then its subtree depth first, and stops at the first hit. Characters are
// compared by identity, so a namesake does not match, and one present only in `nonSpeaking` is not
// found.
bool Scene::contains(const Charakter &charakter, const BaseItem &in)
{
    if (const auto *persona = dynamic_cast<const Persona *>(&in); persona && persona->charakter() == &charakter)
        return true;
    for (const BaseItem *child = in.firstChild(); child; child = child->next())
        if (contains(charakter, *child))
            return true;
    return false;
}

bool Scene::contains(const Charakter &charakter) const
{
    return contains(charakter, *this);
}

bool Scene::isAlreadyUsedInArcBeatFor(Charakter *charakter)
{
    return ArcBeat::findBy(charakter, this) != nullptr;
}

namespace {

std::vector<Charakter *> byFullname(const std::vector<Charakter *> &charakters)
{
    return PlanningSort::sortedByKey(charakters, [](const Charakter *charakter) { return charakter->fullname(); });
}

} // namespace

// Reads the cue texts rather than their linked characters, so a cue without a linked character is
// listed too.
QStringList Scene::allPersonasInside()
{
    QStringList cast;
    const auto add = [&cast](const QString &name) {
        if (!cast.contains(name))
            cast << name;
    };
    // A cue's extension ("(V.O.)", "(CONT'D)") is no part of who is in the scene.
    forSelfAndEachDescendant([&add](BaseItem &item) {
        if (item.type() != ItemType::persona || !item.text())
            return;
        const QString name = Persona::trimmedName(item.text()->string()).name;
        if (!name.isEmpty())
            add(name);
    });
    // Upper-cased so that a silent "Anna" coincides with the cue "ANNA" instead of appearing
    // twice.
    for (const Charakter *charakter : byFullname(nonSpeaking().toVector()))
        add(charakter->name().toUpper());
    return cast;
}

// The set filters repeats while the vector keeps the order of first appearance: cues B, A, B and
// silent A, C give B, A, C. Cues without a linked character are skipped.
std::vector<Charakter *> Scene::allCharaktersInside()
{
    std::vector<Charakter *> found;
    QSet<const Charakter *> seen;
    const auto add = [&](Charakter *charakter) {
        if (charakter && !seen.contains(charakter)) {
            seen.insert(charakter);
            found.push_back(charakter);
        }
    };
    forSelfAndEachDescendant([&add](BaseItem &item) {
        if (auto *persona = dynamic_cast<Persona *>(&item))
            add(persona->charakter());
    });
    for (Charakter *charakter : byFullname(nonSpeaking().toVector()))
        add(charakter);
    // A second walk, because book links must rank behind all cues and silent characters; in the
    // first walk they would mix with the cues.
    forSelfAndEachDescendant([&add](BaseItem &item) {
        for (Charakter *charakter : byFullname(item.bookCharacters().toVector()))
            add(charakter);
    });
    return found;
}

std::vector<Location *> Scene::locations() const
{
    std::vector<Location *> chain;
    for (Location *each = location(); each; each = each->parent())
        chain.push_back(each);
    return chain;
}
