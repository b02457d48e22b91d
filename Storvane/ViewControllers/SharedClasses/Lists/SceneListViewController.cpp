/*
 * Registers and instantiates the scene list's interface and runs the list inside it. Loading needs
 * both the delegate and the editor controller; it builds the list and then signs this object up
 * with the editor controller, whose change notifications reload the list. Disappearing and
 * destruction both sign it off.
 */
#include "ViewControllers/SharedClasses/Lists/SceneListViewController.h"

#include "Editor/EditorController.h"

#include "Services/Bundle.h"

#include <QShowEvent>

namespace {

const QString interfaceName = QStringLiteral("SceneList");

void registerInterface()
{
    // The static's initialiser runs on the first call only, so the interface is registered once
    // however many lists are made.
    static const bool registered = [] {
        cachedBundle().registerInterface(interfaceName, [](QObject *) {
            return QList<QObject *>{new SceneListViewController};
        });
        return true;
    }();
    (void)registered;
}

} // namespace

SceneListViewController *SceneListViewController::instantiateFromInterface()
{
    registerInterface();
    const std::optional<QList<QObject *>> objects = cachedBundle().loadInterface(interfaceName, nullptr);
    if (!objects || objects->isEmpty())
        return nullptr;
    auto *made = qobject_cast<SceneListViewController *>(objects->front());
    // When the first object is not a scene list, everything the interface made is deleted before
    // null is returned. On success the caller gets a controller without a parent and must own it.
    if (!made)
        qDeleteAll(*objects);
    return made;
}

SceneListViewController::SceneListViewController(QWidget *parent)
    : QWidget(parent)
{
}

SceneListViewController::~SceneListViewController()
{
    // Covers an object destroyed without a hide event, so that the editor controller keeps no
    // pointer to it.
    leaveEditorController();
}

void SceneListViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    viewDidLoad();
}

void SceneListViewController::viewDidLoad()
{
    Q_ASSERT_X(listViewDelegate && controller, "SceneListViewController",
               "the list's delegate and the editor controller are set before the view loads");
    if (!listViewDelegate || !controller)
        return;
    listView = new ListView<Scene>(true, false, QSizeF(size()), std::move(listViewDelegate));
    listView->setParent(this);
    listView->setGeometry(rect());
    listView->show();
    // Done last, so that listView is already set when notifications can arrive.
    controller->add(*this, false);
    m_registered = true;
}

void SceneListViewController::viewWillAppear()
{
    visible = true;
    if (listView && !listView->enabled)
        listView->enable();
}

void SceneListViewController::viewDidDisappear()
{
    visible = false;
    if (listView)
        listView->disable();
    leaveEditorController();
}

void SceneListViewController::leaveEditorController()
{
    if (!m_registered)
        return;
    // Cleared first, so that destruction after a hide does not remove the delegate twice. The
    // controller pointer is used as it stands: the owner must keep it alive, or set it to null,
    // until this has run.
    m_registered = false;
    if (controller)
        controller->remove(*this);
}

void SceneListViewController::coreDataNotification(const CoreDataNotificationObject &)
{
    if (listView)
        listView->reload();
}

void SceneListViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadViewIfNeeded();
    viewWillAppear();
}

void SceneListViewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    viewDidDisappear();
}

void SceneListViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (listView)
        listView->setGeometry(rect());
}
