/*
 * Keeps a scene list in step with the editor controller while it is loaded: viewDidLoad() builds
 * the list and joins the controller's delegates, coreDataNotification() reloads it, and
 * viewDidDisappear() leaves again.
 */
#include "Kit/Lists/SceneListViewController.h"

#include "Kit/Lists/InterfaceController.h"

#include "Editor/EditorController.h"

#include "Services/Bundle.h"


namespace {

const QString sceneListInterface = QStringLiteral("SceneList");

} // namespace

SceneListViewController *SceneListViewController::instantiateFromInterface()
{
    return controllerFromInterface<SceneListViewController>(sceneListInterface);
}

SceneListViewController::SceneListViewController(QWidget *parent)
    : EmbeddedListViewController<Scene>({}, parent)
{
}

void SceneListViewController::viewDidLoad()
{
    Q_ASSERT_X(controller, "SceneListViewController", "the editor controller is set before the view loads");
    // The assertion vanishes in release builds, so the pointer is tested again; a failed load
    // never joins.
    if (!controller || !makeList(true))
        return;
    m_membership.join(controller);
}

void SceneListViewController::viewWillAppear()
{
    visible = true;
    EmbeddedListViewController<Scene>::viewWillAppear();
}

void SceneListViewController::viewDidDisappear()
{
    visible = false;
    EmbeddedListViewController<Scene>::viewDidDisappear();
    m_membership.leave();
}

void SceneListViewController::coreDataNotification(const CoreDataNotificationObject &)
{
    // The notification's content is ignored: the whole list reloads.
    if (listView)
        listView->reload();
}
