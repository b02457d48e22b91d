#pragma once

#include "Editor/EditorDelegate.h"
#include "Editor/EditorDelegateMembership.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class BaseItem;
class EditorController;
class PackageManager;
class QTreeWidget;
class QTreeWidgetItem;
class ScenePopover;

// The outline of a book's acts and sections, shown by a scene chooser: choosing a section (a scene with a
// heading) picks it in the chooser; choosing an act does nothing. The controller behind the "BookOutline"
// interface. The owner sets `root`, `controller`, `packageManager` and `scenePopover` before the view
// loads. From loading until it disappears (or closes, or dies) it is a delegate of the editor controller
// and rebuilds the outline on every object-store change.
class BookOutlineViewController : public QWidget, public EditorDelegate
{
    Q_OBJECT

public:
    explicit BookOutlineViewController(QWidget *parent = nullptr);

    static constexpr int rowHeight = 20;

    BaseItem *root = nullptr;
    EditorController *controller = nullptr;
    bool visible = false;
    PackageManager *packageManager = nullptr;
    bool withCreateAndDestroy = true;
    QPointer<ScenePopover> scenePopover;
    QTreeWidget *outline = nullptr;

    // A new controller from the "BookOutline" interface; null when the interface makes no outline.
    static BookOutlineViewController *instantiateFromInterface();

    // The children the outline shows of an item (of the root for none): acts, and scenes that have a
    // heading, in sibling order.
    std::vector<BaseItem *> children(BaseItem *item) const;
    // The text of an item's row.
    static QString rowText(BaseItem *item);
    // The item a row of the outline stands for.
    static BaseItem *itemOf(QTreeWidgetItem *row);

    bool isViewLoaded() const { return m_loaded; }
    void loadViewIfNeeded();
    bool isEditorDelegate() const { return m_membership.joined(); }
    // Rebuilds the rows from the tree, every item expanded.
    void reloadOutline();

    const void *editorDelegateId() const override { return this; }
    void coreDataNotification(const CoreDataNotificationObject &info) override;

protected:
    virtual void viewDidLoad();
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void addRows(QTreeWidgetItem *parent, BaseItem *item);
    void selectionDidChange();

    bool m_loaded = false;
    bool m_rebuilding = false;
    EditorDelegateMembership m_membership{*this};
};
