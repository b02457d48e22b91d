#pragma once

#include "Editor/EditorDelegate.h"
#include "Selection/SelectionObjects.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>

class BaseItem;
class Bindable;
class CoreDataNotificationObject;
class EditorController;
class EditorViewValve;
class ObjectContext;
class PackageManager;
class QSplitter;
class QWidget;
class WriterDescription;

// What the switcher hands every pane before its view is loaded. None of it is owned; the controller
// and the selection objects are watched, so a pane that outlives them touches them no more.
struct InspectorPaneReferences
{
    SelectionObjects *selectionObjects = nullptr;
    QWidget *window = nullptr;
    EditorController *controller = nullptr;
    PackageManager *packageManager = nullptr;
    ObjectContext *objectContext = nullptr;
    WriterDescription *paneDescription = nullptr;
    EditorViewValve *editorValve = nullptr;
};

// The base of every pane of the Write inspector: the references the switcher hands it, the hooks
// through which the editor controller's events reach it (all empty here), one identity for both the
// controller and the selection objects, and the list height of a pane with a vertical split, kept per
// pane kind in the package metadata under "vertical-split-for-" + the pane's split key.
//
// The pane owns its view, built on the first view() call (loadView(), then viewDidLoad()); the view's
// show and hide events run viewWillAppear() and viewWillDisappear(). A pane leaves the editor
// controller and the selection objects when it is destroyed, so a pane that goes in any way leaves
// nothing registered. Main thread only.
class InspectorPaneController : public QObject, public EditorDelegate, public SelectionObjectsDelegate
{
    Q_OBJECT

public:
    // The list height when the document keeps none, or none that fits.
    static constexpr double defaultSplitPosition = 300;
    static QString splitKeyPrefix() { return QStringLiteral("vertical-split-for-"); }

    InspectorPaneController();
    ~InspectorPaneController() override;

    // Set once by the switcher, before the view is loaded.
    void setReferences(const InspectorPaneReferences &references);

    SelectionObjects *selectionObjects() const;
    EditorController *controller() const;
    QWidget *window() const;
    PackageManager *packageManager() const { return m_packageManager; }
    ObjectContext *objectContext() const { return m_objectContext; }
    WriterDescription *paneDescription() const { return m_paneDescription; }
    EditorViewValve *editorValve() const { return m_editorValve; }
    const std::optional<QString> &splitKey() const { return m_splitKey; }
    bool splitViewBeingListened() const { return m_splitViewBeingListened; }

    // The pane's view, loaded on first use.
    QWidget *view();
    bool isViewLoaded() const { return m_view != nullptr; }

    // --- Hooks, empty here
    virtual void selectionChanged(BaseItem *item, BaseItem *oldItem);
    virtual void coreDataChanged(const CoreDataNotificationObject &info);
    void revisionChanged() override;
    void traitsChanged() override;
    virtual void selectFirst();
    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;

    // Both identities are the pane itself.
    const void *editorDelegateId() const override { return identity(); }
    const void *selectionObjectsDelegateId() const override { return identity(); }

    // --- The split of list and details
    // From viewDidLoad(): keeps the split key (also without a split view), puts the list into the
    // split's first area and makes the list keep its height when the column is resized.
    void preparSplitViewWhenDidLoad(QSplitter *splitView, QWidget *listView, const QString &key);
    // From viewWillAppear(): places the divider at the stored height (300 without one that fits), then
    // starts storing the user's moves. Placing it writes nothing.
    void prepareSplitViewWhenWillAppear(QSplitter &splitView);
    // The divider moved: stores the list's height, once the position has been restored.
    void splitViewDidResizeSubviews(QSplitter *splitView);
    // Only the areas below the list take a change of the column's height.
    bool splitViewShouldAdjustSizeOfSubview(const QSplitter &splitView, const QWidget *subview) const;

protected:
    // Gives the writes of the bound controls to the editor controller's one path for edits
    // (EditorController::structuralEdit): each is one undo step that puts the caret back. Without a
    // controller a write runs by itself.
    void editThroughController(std::initializer_list<Bindable *> controls);

    // The view of the pane; a plain widget unless the pane builds its own.
    virtual QWidget *loadView();
    virtual void viewDidLoad() { }
    virtual void viewWillAppear() { }
    virtual void viewWillDisappear() { }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const void *identity() const { return static_cast<const InspectorPaneController *>(this); }

    SelectionObjects *m_selectionObjects = nullptr;
    std::weak_ptr<const void> m_selectionObjectsAlive;
    QPointer<QWidget> m_window;
    EditorController *m_controller = nullptr;
    std::weak_ptr<const void> m_controllerAlive;
    PackageManager *m_packageManager = nullptr;
    ObjectContext *m_objectContext = nullptr;
    WriterDescription *m_paneDescription = nullptr;
    EditorViewValve *m_editorValve = nullptr;
    std::optional<QString> m_splitKey;
    bool m_splitViewBeingListened = false;
    QPointer<QWidget> m_view;
    bool m_loading = false;
};
