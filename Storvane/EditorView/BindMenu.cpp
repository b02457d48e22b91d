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
    const std::optional<QImage> picture =
        EntityPictures::picture(entity, controller.packageManager(), CacheVersion::smallRoundedGrayBorder);
    return picture ? *picture : fallbackIcon(fallback);
}

// An entry that changes the binding as one undo step, while controller and entity live.
template<typename Entity>
Entry change(EditorController &controller, Entity &entity, const QString &title, const QImage &icon,
             void (EditorStoryBible::*operation)(Entity &))
{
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
    return props.name().isEmpty() ? QStringLiteral("_") : props.name();
}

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
    const bool section = start && start->type() == ItemType::intExt;
    Revision &revision = controller.revision();
    const QString characterIcon = QStringLiteral("IconSmallCharacter");
    const QString propsIcon = QStringLiteral("IconSmallProps");
    const QString locationIcon = QStringLiteral("IconSmallLocation");

    const std::vector<Charakter *> characters = Charakter::find(&revision);
    std::vector<Entry> addableCharacters;
    for (Charakter *charakter : characters) {
        if (controller.storyBible().canAdd(*charakter))
            addableCharacters.push_back(change(controller, *charakter, charakter->fullname(),
                                               iconOf(*charakter, controller, characterIcon),
                                               &EditorStoryBible::addToItem));
    }
    if (characters.size() > directCharacters) {
        result.push_back(separator());
        result.push_back(submenu(section ? LocalizedString::WRITE_ADD_CHARAKTER_TO_SECTION
                                         : LocalizedString::WRITE_ADD_CHARAKTER_TO_PARAGRAPH,
                                 LocalizedString::EDITOR_ADD_CHARAKTERS, std::move(addableCharacters)));
    } else {
        if (characters.empty()) {
            result.push_back(heading(LocalizedString::NO_CHARACTERS_TO_BIND));
        } else {
            result.push_back(heading(LocalizedString::CONTEXTUAL_ADD_CHARACTER));
            for (Entry &entry : addableCharacters)
                result.push_back(std::move(entry));
        }
        result.push_back(separator());
    }

    std::vector<Entry> addableProps;
    for (Props *props : Props::find(revision)) {
        if (controller.storyBible().canAdd(*props))
            addableProps.push_back(change(controller, *props, propTitle(*props), iconOf(*props, controller, propsIcon),
                                          &EditorStoryBible::addToItem));
    }
    result.push_back(submenu(section ? LocalizedString::WRITE_ADD_PROPS_TO_SECTION
                                     : LocalizedString::WRITE_ADD_PROPS_TO_PARAGRAPH,
                             LocalizedString::EDITOR_ADD_PROPS, std::move(addableProps)));

    std::vector<Location *> locations = Location::find(revision);
    // By name, a missing name counting as empty.
    std::stable_sort(locations.begin(), locations.end(),
                     [](const Location *a, const Location *b) { return a->name() < b->name(); });
    std::vector<Entry> addableLocations;
    for (Location *location : locations) {
        if (controller.storyBible().canAdd(*location))
            addableLocations.push_back(change(controller, *location, location->name(),
                                              iconOf(*location, controller, locationIcon),
                                              &EditorStoryBible::addToItem));
    }
    result.push_back(submenu(section ? LocalizedString::WRITE_ADD_LOCATION_TO_SECTION
                                     : LocalizedString::WRITE_ADD_LOCATION_TO_PARAGRAPH,
                             LocalizedString::EDITOR_ADD_LOCATIONS, std::move(addableLocations)));

    result.push_back(separator());
    result.push_back(heading(LocalizedString::WRITE_REMOVE_FROM_PARAGRAPH));
    for (Charakter *charakter : characters) {
        if (controller.storyBible().linked(*charakter))
            result.push_back(change(controller, *charakter, charakter->fullname(),
                                    iconOf(*charakter, controller, characterIcon),
                                    &EditorStoryBible::removeFromParagraph));
    }
    for (Props *props : Props::find(revision)) {
        if (controller.storyBible().linked(*props))
            result.push_back(change(controller, *props, propTitle(*props), iconOf(*props, controller, propsIcon),
                                    &EditorStoryBible::removeFromParagraph));
    }
    for (Location *location : locations) {
        if (controller.storyBible().linked(*location))
            result.push_back(change(controller, *location, location->name(),
                                    iconOf(*location, controller, locationIcon),
                                    &EditorStoryBible::removeFromParagraph));
    }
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
            QAction *action = menu.addAction(entry.title);
            action->setEnabled(false);
            break;
        }
        case Kind::item: {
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
            fill(*sub, entry.entries);
            sub->menuAction()->setEnabled(entry.enabled);
            break;
        }
        }
    }
}

} // namespace

std::unique_ptr<QMenu> menu(const std::vector<Entry> &entries)
{
    auto result = std::make_unique<QMenu>();
    fill(*result, entries);
    return result;
}

} // namespace BindMenu
