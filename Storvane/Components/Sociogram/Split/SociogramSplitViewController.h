#pragma once

#include "Editor/EditorDelegate.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class Charakter;
class EditorController;
class PackageManager;
class PaneDescription;
class QSplitter;
class SelectionObjects;
class SociogramEditorViewController;
class SociogramListViewController;
class SociogramPrinterChooser;
class SociogramViewController;

// The sociogram screen, the first tab of the Organize pane: the sociogram list, the page and the
// inspector side by side. The side columns keep sideWidth and the handles do not move.
//
// While shown it is a delegate of the editor controller (a new revision reloads the list; deleting the
// shown revision falls back to the last one) and serves the revision menu entries. Its first appearance
// selects the revision's first sociogram. The references given at construction outlive the screen.
// Main thread only.
class SociogramSplitViewController final : public QWidget, public EditorDelegate
{
    Q_OBJECT

public:
    static constexpr int sideWidth = 250;

    SociogramSplitViewController(EditorController &controller, PackageManager &packageManager,
                                 PaneDescription &paneDescription, QWidget *parent = nullptr);
    ~SociogramSplitViewController() override;

    // Asked to show a character elsewhere; does nothing until the pane sets it.
    std::function<void(Charakter &)> goToChar = [](Charakter &) {};
    // Asks where print() prints: the window's, handed down by the pane; not owned, it outlives the split.
    // None prints nothing.
    SociogramPrinterChooser *printerChooser = nullptr;

    EditorController &controller() const { return *m_controller; }
    SelectionObjects &selectionObjects() const;
    QSplitter *splitter() const { return m_splitter; }
    SociogramListViewController *list() const { return m_list; }
    SociogramViewController *page() const { return m_page; }
    SociogramEditorViewController *inspector() const { return m_inspector; }

    // The list shows the shown revision's sociograms and selects the first.
    void reload();

    // Print: the shown sociogram on one page, on the printer the user picks; enabled while the sociogram
    // has nodes. A failed print is shown in an alert.
    bool canPrint() const;
    void print();

    // --- EditorDelegate
    const void *editorDelegateId() const override { return this; }
    void revisionChanged() override;
    void coreDataNotification(const CoreDataNotificationObject &info) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void addMenus();
    void removeMenus();

    EditorController *m_controller;
    PackageManager *m_packageManager;
    PaneDescription *m_paneDescription;
    QSplitter *m_splitter = nullptr;
    SociogramListViewController *m_list = nullptr;
    SociogramViewController *m_page = nullptr;
    SociogramEditorViewController *m_inspector = nullptr;
    bool m_shown = false;
    std::weak_ptr<const void> m_controllerAlive;
    std::weak_ptr<const void> m_selectionAlive;
};
