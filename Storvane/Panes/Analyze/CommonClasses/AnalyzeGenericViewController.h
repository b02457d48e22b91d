#pragma once

#include "Editor/EditorDelegate.h"
#include "Editor/EditorDelegateMembership.h"
#include "Model/SelectionObjectsKind.h"
#include "Selection/SelectionObjects.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class AnalyzeGenericFilterViewController;
class AnalyzeGenericReporterViewController;
class EditorController;
class GenericListViewController;
class ManagedObject;
class PackageManager;
class PaneDescription;
class QSplitter;
struct AnalyzeGroupContext;

// One analysis group of the Analyze pane: a split view of the list of things to report on, the report
// and the filter panel, side by side. The panels are counted from the end of the split view: the last
// is the filter panel, the one before it the report, and the one before that the list when it is a
// GenericListViewController (a group with two panels has no list and reports on no elements).
//
// The group turns list selection, filter changes, appearance changes and revision switches into report
// builds; it keeps the filter settings in the package metadata under its key (keyNameForSerialisation)
// and the list state in the pane description under the key + "-outline".
//
// Lifecycle, driven by the pane's root controller: setUp() once (the references and the panels), then
// viewWillAppear(), viewDidAppear() when shown and viewWillDisappear() when left. While shown the group is
// a client of DarkMode, a delegate of the editor controller and of the selection objects, and owns menu
// entries in its window; all of these end when it is left, and at the latest when it is destroyed. The
// controller, package manager and description belong to the document and must outlive a shown group, or
// be gone together with the window (the registrations then die with them). Main thread only.
class AnalyzeGenericViewController : public QWidget, public EditorDelegate, public SelectionObjectsDelegate
{
    Q_OBJECT

public:
    static constexpr int listWidth = 250;
    static constexpr int filterWidth = 250;

    explicit AnalyzeGenericViewController(QWidget *parent = nullptr);
    // With the context's references, named by the group's interface name.
    AnalyzeGenericViewController(const AnalyzeGroupContext &context, const QString &name, QWidget *parent = nullptr);
    ~AnalyzeGenericViewController() override;

    // The references every group needs; set before setUp().
    void setPackageManager(PackageManager *packageManager) { m_packageManager = packageManager; }
    void setController(EditorController *controller) { m_controller = controller; }
    void setPaneDescription(PaneDescription *description) { m_paneDescription = description; }
    PackageManager *packageManager() const { return m_packageManager; }
    EditorController *controller() const { return m_controller; }
    PaneDescription *paneDescription() const { return m_paneDescription; }
    SelectionObjects *selectionObjects() const { return m_selectionObjects; }

    // Places the panels (list may be null) into the split view and wires them to the document. Groups
    // call it once, from their constructor or before the first showing.
    void setUp(QWidget *list, AnalyzeGenericReporterViewController *report, AnalyzeGenericFilterViewController *filter);

    QSplitter *splitView() const { return m_splitter; }
    AnalyzeGenericReporterViewController *reporterVC() const;
    AnalyzeGenericFilterViewController *filterViewController() const;
    GenericListViewController *genericListVC() const;

    // The hooks of a group.
    virtual QString keyNameForSerialisation() const = 0;
    virtual SelectionObjectsKind selectionObjectsKind() const { return SelectionObjectsKind::nothing; }
    virtual ManagedObject *firstElement() const { return nullptr; }

    virtual void viewWillAppear();
    virtual void viewDidAppear();
    virtual void viewWillDisappear();
    bool shown() const { return m_shown; }

    // Registers the group's menu entries in its window (again); nothing until the group is shown in a
    // visible window. The pane calls it once its screen is in the window.
    void addToMenuItems();
    // Rebuilds the report from the shared selection of the group's kind.
    void selected();
    // Prints the report (the filter panel's button and the Print menu item).
    void print();

    // EditorDelegate
    const void *editorDelegateId() const override { return this; }
    void revisionChanged() override;
    // SelectionObjectsDelegate
    const void *selectionObjectsDelegateId() const override { return this; }
    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;

protected:
    // The report built again from the list's elements and the current filters, keeping the reading place.
    void rebuildReport();
    // The elements the list shows selected, in its order; a group whose list is no
    // GenericListViewController answers for its own.
    virtual QList<ManagedObject *> listElements() const;

private:
    void removeFromMenuItems();
    void endRegistrations();
    void storeFilters();
    void restoreListState();
    void placeDividers();
    QString outlineKey() const { return keyNameForSerialisation() + QStringLiteral("-outline"); }

    PackageManager *m_packageManager = nullptr;
    EditorController *m_controller = nullptr;
    EditorDelegateMembership m_membership{*this};
    PaneDescription *m_paneDescription = nullptr;
    SelectionObjects *m_selectionObjects = nullptr;
    std::weak_ptr<const void> m_selectionAlive;
    QSplitter *m_splitter = nullptr;
    QPointer<QWidget> m_menuWindow;
    bool m_shown = false;
    bool m_darkModeClient = false;
    bool m_selectionDelegate = false;
};
