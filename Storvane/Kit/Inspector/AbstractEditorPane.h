#pragma once

#include "Kit/Inspector/Row.h"

#include "Editor/EditorDelegate.h"
#include "Editor/EditorDelegateMembership.h"
#include "Selection/SelectionObjects.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class AggregatorContainer;
class EditorController;
class PackageManager;
class SimpleToolbar;

// The base of the form-like object inspectors. For the planning objects selected in the window it shows
// one tab of labelled controls, chosen in a tab bar; each tab (a MiniPaneDescription) names the kind of
// object it edits and builds its rows and aggregators. The pane lays the rows out at fixed positions in
// its inner view, refreshes the aggregators when the document changes and covers itself with a
// placeholder when nothing, too much or an old revision is shown.
//
// The pane is registered with the controller's delegates in viewDidLoad() and with the selection by its
// creator; it leaves both lists when it is destroyed. Main thread only.
class AbstractEditorPane : public QWidget, public EditorDelegate, public SelectionObjectsDelegate
{
    Q_OBJECT

public:
    AbstractEditorPane(EditorController *controller, SelectionObjects *selectionObjects, QWidget *parent = nullptr);
    ~AbstractEditorPane() override;

    QPointer<SimpleToolbar> simpleToolbar; // the tab bar above the form
    QPointer<QWidget> externalView;        // covered by the placeholders of an empty or ambiguous selection
    QPointer<QWidget> innerView;           // holds the rows' controls
    PackageManager *packageManager = nullptr;
    SelectionObjects *selectionObjects = nullptr;
    bool selectableState = true;
    std::unique_ptr<AggregatorContainer> aggregatorContainer;
    EditorController *controller = nullptr;
    std::vector<Row> currentRows;
    std::optional<SelectionObjectsKind> currentIdentifier;
    std::optional<int> currentTab;
    std::vector<MiniPaneDescription> miniPaneDescriptions;

    virtual QString notSelectedMessage(int tab) const;
    virtual bool needsLayout(const CoreDataNotificationObject &info) const;
    const void *selectionObjectsDelegateId() const override { return this; }
    const void *editorDelegateId() const override { return this; }
    virtual bool drawLineOnTop() const { return true; }
    virtual void afterAnyChangeEdit(const SelectedObject &object);

    // Registers with the controller, makes the container and draws the tab bar's lines.
    void viewDidLoad();
    void selected(int tab);
    // Replaces the form by the rows. The rows' controls are kept while they belong to the current rows.
    using QWidget::layout;
    void layout(const std::vector<Row> &rows, const std::vector<ManagedObject *> &objects);
    void objectValuesUpdated(const CoreDataNotificationObject &info);

    void coreDataNotification(const CoreDataNotificationObject &info) override { objectValuesUpdated(info); }
    void revisionChanged() override;
    void selectionObjectsActivated() override;
    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;

private:
    // Clears the focus inside the form (so that a pending edit is written) and removes every view of the
    // inner view but the tab bar; the current rows' controls are kept aside for a later layout.
    void clearInnerView();
    void placeholder(const QString &title, const QString &explanation, QWidget *root, QWidget *cover, bool hideIf,
                     bool lineOnTop);
    void showRevisionPlaceholderIfOld();
    bool lastRevision() const;
    void openFontPanel(QWidget *textView);

    QWidget *m_parking = nullptr; // keeps the current rows' controls while they are not shown
    EditorDelegateMembership m_membership{*this};
};
