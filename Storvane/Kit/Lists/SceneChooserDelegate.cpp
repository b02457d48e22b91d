/*
 * Answers what a chooser's list asks about its scene rows, and builds that list. makeList() wires
 * a new list to a delegate and hands the delegate over; from then on a click on a row ends in
 * chosen(), which the concrete chooser implements, and the order of rows comes from the scenes'
 * own isBefore().
 */
#include "Kit/Lists/SceneChooserDelegate.h"

#include "Kit/Lists/SceneListViewController.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Model/Scene.h"
#include "Services/Localization.h"

SceneChooserDelegate::SceneChooserDelegate(EditorController &controller, QWidget *parentView,
                                           PackageManager &packageManager)
    : ListViewDelegate<Scene>(controller, packageManager, nullptr, parentView)
{
}

SelectionObjectsKind SceneChooserDelegate::selectionObjectsKind()
{
    return SelectionObjectsKind::scene;
}

void SceneChooserDelegate::clicked(Scene *element)
{
    chosen(element);
}

bool SceneChooserDelegate::isSmaller(Scene *element, Scene *than)
{
    return element->isBefore(*than);
}

SceneListViewController *SceneChooserDelegate::makeList(std::unique_ptr<SceneChooserDelegate> delegate)
{
    SceneListViewController *list = SceneListViewController::instantiateFromInterface();
    if (!list)
        return nullptr;
    // Read from the delegate before the move below empties it.
    list->packageManager = delegate->packageManager;
    list->controller = delegate->controller;
    list->withCreateAndDestroy = false;
    list->listViewDelegate = std::move(delegate);
    return list;
}

QString SceneChooserDelegate::titleOf(Scene *element) const
{
    // Only a missing title takes the localized fallback.
    if (const std::optional<QString> title = element->titleWithoutIntExt())
        return *title;
    return loc(controller->pageQueries().bookBased() ? LocalizedString::WRITE_DOCUMENT_HEADLESS_SECTION
                                                     : LocalizedString::WRITE_DOCUMENT_HEADLESS_SCENE);
}
