/*
 * Builds the menu for linking characters, props and locations to the text, in two stages.
 * entries() reads the controller's current state into a plain list of entries, whose actions carry
 * out the change as an undo step; menu() then turns such a list into a QMenu, submenus included.
 * What is offered is settled when entries() runs, so a list kept for later does not follow changes
 * in the story bible.
 */
#include "BindMenu.h"

#include "EntityPictures.h"

#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/NotchKind.h"
#include "Editor/UndoStep.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/Location.h"
#include "Model/Props.h"
#include "Services/ImageAdapter.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Kit/Controls/SVCheckbox.h"

#include <QMenu>

#include <algorithm>
#include <iterator>

namespace BindMenu {

namespace {

using Kind = Entry::Kind;

Entry separator()
{
    return Entry{Kind::separator, {}, false, {}, {}, {}, {}};
}

Entry heading(LocalizedString title)
{
    return Entry{Kind::heading, loc(title), false, {}, {}, {}, {}};
}

// The application's picture of that name when it ships one; the entry goes without otherwise.
QImage fallbackIcon(const QString &name)
{
    return ImageAdapter::shippedImage(name).value_or(QImage());
}

template<typename Entity>
QImage iconOf(const Entity &entity, EditorController &controller, const QString &fallback)
{
    // The entity's own picture wins over the shipped one. If neither exists the result is a null
    // image.
    const std::optional<QImage> picture =
        EntityPictures::picture(entity, controller.packageManager(), CacheVersion::smallRoundedGrayBorder);
    return picture ? *picture : fallbackIcon(fallback);
}

// An entry that changes the binding as one undo step, while controller and entity live.
template<typename Entity>
Entry change(EditorController &controller, Entity &entity, const QString &title, const QImage &icon,
             void (EditorStoryBible::*operation)(Entity &))
{
    // The action may run long after this call, so it holds plain pointers plus a weak lifetime
    // token of the controller. The token is tested first: the entity is asked whether it was
    // removed only once the controller is known to live.
    EditorController *owner = &controller;
    std::weak_ptr<const void> alive = controller.lifetime();
    Entity *target = &entity;
    return Entry{Kind::item, title, true, icon, [owner, alive, target, operation] {
                     if (alive.expired() || target->removedFromContext())
                         return;
                     UndoStep::run(*owner, QStringLiteral("Change Links"),
                                   [&] { (owner->storyBible().*operation)(*target); });
                 }, {}, {}};
}

QString propTitle(const Props &props)
{
    // A prop without a name would leave a blank row, so it is shown as an underscore.
    return props.name().isEmpty() ? QStringLiteral("_") : props.name();
}

// The entries that apply `operation` to each of `entities` that `wanted` accepts, in their order, titled
// by `title` and shown with the entity's picture (the shipped `fallback` without one).
template<typename Entity, typename Wanted, typename Title>
std::vector<Entry> changes(EditorController &controller, const std::vector<Entity *> &entities, Wanted wanted,
                           Title title, const QString &fallback, void (EditorStoryBible::*operation)(Entity &))
{
    std::vector<Entry> made;
    for (Entity *entity : entities) {
        // The test is made now, while the list is built, and not again when the entry is chosen.
        if (wanted(*entity))
            made.push_back(change(controller, *entity, title(*entity), iconOf(*entity, controller, fallback),
                                  operation));
    }
    return made;
}

// `holder` is the row's text in the parent menu, `title` the window title of the submenu itself.
// Braced initialisers are evaluated left to right, so entries.empty() is read before entries is
// moved away; keep the enabled field ahead of the nested entries.
Entry submenu(LocalizedString holder, LocalizedString title, std::vector<Entry> entries)
{
    // Enabled only with something to choose.
    Entry entry{Kind::submenu, loc(holder), !entries.empty(), {}, {}, std::move(entries), {}};
    entry.submenuTitle = loc(title);
    return entry;
}

} // namespace

std::vector<Entry> entries(EditorController &controller)
{
    std::vector<Entry> result;
    const BaseItem *start = controller.selecting().startItem();
    // Only picks the wording of the submenu titles. Without a start item the texts speak of a
    // paragraph.
    const bool section = start && start->type() == ItemType::intExt;
    Revision &revision = controller.revision();
    const QString characterIcon = QStringLiteral("IconSmallCharacter");
    const QString propsIcon = QStringLiteral("IconSmallProps");
    const QString locationIcon = QStringLiteral("IconSmallLocation");

    EditorStoryBible &bible = controller.storyBible();
    const auto addable = [&bible](const auto &entity) { return bible.canAdd(entity); };
    const auto linked = [&bible](const auto &entity) { return bible.linked(entity); };
    const auto characterTitle = [](const Charakter &charakter) { return charakter.fullname(); };
    const auto locationTitle = [](const Location &location) { return location.name(); };
    const auto append = [&result](std::vector<Entry> entries) {
        result.insert(result.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    };

    const std::vector<Charakter *> characters = Charakter::find(&revision);
    // Made before the branch because both layouts below use it.
    std::vector<Entry> addableCharacters =
        changes(controller, characters, addable, characterTitle, characterIcon, &EditorStoryBible::addToItem);
    // Counts all characters of the revision, not just the addable ones. Exactly directCharacters
    // of them are still listed directly, and one more moves them into a submenu, even if only a
    // single one can be added.
    if (characters.size() > directCharacters) {
        result.push_back(separator());
        result.push_back(submenu(section ? LocalizedString::WRITE_ADD_CHARAKTER_TO_SECTION
                                         : LocalizedString::WRITE_ADD_CHARAKTER_TO_PARAGRAPH,
                                 LocalizedString::EDITOR_ADD_CHARAKTERS, std::move(addableCharacters)));
    } else {
        // Tells apart a revision without characters from one whose characters can't be added: the
        // second still gets the usual heading, with no entries under it.
        if (characters.empty()) {
            result.push_back(heading(LocalizedString::NO_CHARACTERS_TO_BIND));
        } else {
            result.push_back(heading(LocalizedString::CONTEXTUAL_ADD_CHARACTER));
            append(std::move(addableCharacters));
        }
        result.push_back(separator());
    }

    const std::vector<Props *> props = Props::find(revision);
    // Props and locations go into a submenu whatever their number; with nothing to add the row
    // stays, disabled.
    result.push_back(submenu(section ? LocalizedString::WRITE_ADD_PROPS_TO_SECTION
                                     : LocalizedString::WRITE_ADD_PROPS_TO_PARAGRAPH,
                             LocalizedString::EDITOR_ADD_PROPS,
                             changes(controller, props, addable, propTitle, propsIcon, &EditorStoryBible::addToItem)));

    // A copy of its own to sort, used for both the adding and the removing entries, so the two
    // show the same order. QString's < compares character codes, so "Zoo" comes before "attic";
    // equal names keep the order in which they were found.
    std::vector<Location *> locations = Location::find(revision);
    // By name, a missing name counting as empty.
    std::stable_sort(locations.begin(), locations.end(),
                     [](const Location *a, const Location *b) { return a->name() < b->name(); });
    result.push_back(submenu(section ? LocalizedString::WRITE_ADD_LOCATION_TO_SECTION
                                     : LocalizedString::WRITE_ADD_LOCATION_TO_PARAGRAPH,
                             LocalizedString::EDITOR_ADD_LOCATIONS,
                             changes(controller, locations, addable, locationTitle, locationIcon,
                                     &EditorStoryBible::addToItem)));

    result.push_back(separator());
    result.push_back(heading(LocalizedString::WRITE_REMOVE_FROM_PARAGRAPH));
    // The same lists as above, now filtered by what is linked. With nothing linked the heading
    // stands alone at the end of the menu.
    append(changes(controller, characters, linked, characterTitle, characterIcon, &EditorStoryBible::removeFromParagraph));
    append(changes(controller, props, linked, propTitle, propsIcon, &EditorStoryBible::removeFromParagraph));
    append(changes(controller, locations, linked, locationTitle, locationIcon, &EditorStoryBible::removeFromParagraph));
    return result;
}

namespace {

void fill(QMenu &menu, const std::vector<Entry> &entries)
{
    for (const Entry &entry : entries) {
        switch (entry.kind) {
        case Kind::separator:
            menu.addSeparator();
            break;
        case Kind::heading: {
            // A heading is an ordinary row that is disabled, so it can be read but not chosen.
            QAction *action = menu.addAction(entry.title);
            action->setEnabled(false);
            break;
        }
        case Kind::item: {
            // Copies the function out of the entry, so the menu keeps working after the caller has
            // dropped the list.
            const std::function<void()> run = entry.action;
            menu.addAction(new SVMenuItem(entry.title, entry.enabled, entry.icon, [run](SVMenuItem *) {
                if (run)
                    run();
            }, &menu));
            break;
        }
        case Kind::submenu: {
            QMenu *sub = menu.addMenu(entry.title);
            sub->setWindowTitle(entry.submenuTitle);
            // Recurses, so submenus may be nested to any depth the entries have.
            fill(*sub, entry.entries);
            // Disables the row in the parent menu, which keeps an empty submenu from being opened.
            sub->menuAction()->setEnabled(entry.enabled);
            break;
        }
        }
    }
}

} // namespace

// The menu has no parent and belongs to the caller. Its submenus are children of it and are
// destroyed with it.
std::unique_ptr<QMenu> menu(const std::vector<Entry> &entries)
{
    auto result = std::make_unique<QMenu>();
    fill(*result, entries);
    return result;
}

} // namespace BindMenu
