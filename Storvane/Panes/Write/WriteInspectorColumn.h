#pragma once

#include "Kit/SimpleToolbar/SimpleToolbarItemKind.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

class EditorController;
class EditorDelegate;
class EditorViewValve;
class ObjectContext;
class PackageManager;
class QWidget;
class SelectionObjects;
class SimpleToolbar;
class Writer;
class WriterDescription;

// What the inspector of the Write pane is handed on the pane's first appearance. Nothing is owned; all
// of it outlives the inspector (the pane owns the inspector and goes first).
struct WriteInspectorWiring
{
    SelectionObjects *selectionObjects = nullptr;
    QWidget *paneView = nullptr;         // where the inspector shows its current pane
    SimpleToolbar *simpleToolbar = nullptr; // the inspector's tab bar
    Writer *writer = nullptr;
    EditorViewValve *editorValve = nullptr;
    PackageManager *packageManager = nullptr;
    ObjectContext *objectContext = nullptr;
    EditorController *controller = nullptr;
    WriterDescription *paneDescription = nullptr;
};

// What the Write pane needs of the inspector in its right column: it shows the pane of an inspector tab
// (following the tab number 0 to 7 kept in the selection objects under stateCategory and aggregation),
// and it joins and leaves the selection objects with the pane. The pane makes it through make(), from
// the factory the inspector registers. Main thread only.
class WriteInspectorColumn
{
public:
    using Factory = std::function<std::unique_ptr<WriteInspectorColumn>()>;

    // Replaces the factory of make() and answers the one it replaced.
    static Factory setFactory(Factory factory);
    // A new column from the factory; without one a fatal error.
    static std::unique_ptr<WriteInspectorColumn> make();

    // The inspector pane of each tab: the name of the screen it is built from.
    static const std::map<SimpleToolbarItemIdentifier, QString> &inspectors();

    virtual ~WriteInspectorColumn();

    // What the pane registers with the window's controller (and removes again before the inspector goes).
    virtual EditorDelegate &editorDelegate() = 0;
    // Once, on the pane's first appearance; joins the selection objects.
    virtual void setup(const WriteInspectorWiring &wiring) = 0;
    // Shows the pane of the tab.
    virtual void select(SimpleToolbarItemIdentifier tab) = 0;
    // The pane shown selects its first row, when it has rows.
    virtual void selectFirst() = 0;
    // The Write pane is left: the inspector leaves the selection objects.
    virtual void willDisappear() = 0;
    // The Write pane is shown again: no pane counts as active, and the inspector joins the selection
    // objects again.
    virtual void reappear() = 0;
};
