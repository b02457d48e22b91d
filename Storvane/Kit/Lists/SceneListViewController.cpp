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

SceneListViewController::~SceneListViewController()
{
    leaveEditorController();
}

void SceneListViewController::viewDidLoad()
{
    Q_ASSERT_X(controller, "SceneListViewController", "the editor controller is set before the view loads");
    if (!controller || !makeList(true))
        return;
    controller->delegates().add(*this, false);
    m_registered = true;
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
    leaveEditorController();
}

void SceneListViewController::leaveEditorController()
{
    if (!m_registered)
        return;
    m_registered = false;
    if (controller)
        controller->delegates().remove(*this);
}

void SceneListViewController::coreDataNotification(const CoreDataNotificationObject &)
{
    if (listView)
        listView->reload();
}
