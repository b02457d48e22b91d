#pragma once

#include "ViewControllers/SharedClasses/Lists/ListView.h"

#include "Editor/EditorDelegate.h"
#include "Model/Scene.h"

#include <QWidget>

#include <memory>

class EditorController;
class PackageManager;

// Embeds a list of scenes: the controller behind the "SceneList" interface, used by the scene choosers.
// The owner sets `controller`, `packageManager` and `listViewDelegate` before the view loads. From
// loading until it disappears (or closes, or dies) it is a delegate of the editor controller and reloads
// the list on every object-store change; the list follows changes only while shown.
class SceneListViewController : public QWidget, public EditorDelegate
{
    Q_OBJECT

public:
    explicit SceneListViewController(QWidget *parent = nullptr);
    ~SceneListViewController() override;

    EditorController *controller = nullptr;
    // True between appearing and disappearing: owners close a list still open before opening another.
    bool visible = false;
    PackageManager *packageManager = nullptr;
    // Owners that use the list only to choose switch it off.
    bool withCreateAndDestroy = true;
    // Null until the view has loaded; a child of this view.
    ListView<Scene> *listView = nullptr;
    // Handed to the list when the view loads, which then owns it.
    std::unique_ptr<ListViewDelegate<Scene>> listViewDelegate;

    // A new controller from the "SceneList" interface; null when the interface makes no scene list.
    static SceneListViewController *instantiateFromInterface();

    bool isViewLoaded() const { return m_loaded; }
    void loadViewIfNeeded();
    // Whether the controller is among the editor controller's delegates now.
    bool isEditorDelegate() const { return m_registered; }

    const void *editorDelegateId() const override { return this; }
    void coreDataNotification(const CoreDataNotificationObject &info) override;

protected:
    virtual void viewDidLoad();
    virtual void viewWillAppear();
    virtual void viewDidDisappear();
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void leaveEditorController();

    bool m_loaded = false;
    bool m_registered = false;
};
