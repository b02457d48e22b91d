#pragma once

#include "Kit/Lists/EmbeddedListViewController.h"

#include "Editor/EditorDelegate.h"
#include "Editor/EditorDelegateMembership.h"
#include "Model/Scene.h"

class EditorController;
class PackageManager;

// Embeds a list of scenes: the controller behind the "SceneList" interface, used by the scene choosers.
// The owner sets `controller`, `packageManager` and `listViewDelegate` before the view loads. From
// loading until it disappears (or closes, or dies) it is a delegate of the editor controller and reloads
// the list on every object-store change; the list follows changes only while shown.
class SceneListViewController : public EmbeddedListViewController<Scene>, public EditorDelegate
{
    Q_OBJECT

public:
    explicit SceneListViewController(QWidget *parent = nullptr);

    EditorController *controller = nullptr;
    // True between appearing and disappearing: owners close a list still open before opening another.
    bool visible = false;
    PackageManager *packageManager = nullptr;
    // Owners that use the list only to choose switch it off.
    bool withCreateAndDestroy = true;
    // A new controller from the "SceneList" interface; null when the interface makes no scene list.
    static SceneListViewController *instantiateFromInterface();

    // Whether the controller is among the editor controller's delegates now.
    bool isEditorDelegate() const { return m_membership.joined(); }

    const void *editorDelegateId() const override { return this; }
    void coreDataNotification(const CoreDataNotificationObject &info) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidDisappear() override;

private:
    EditorDelegateMembership m_membership{*this};
};
