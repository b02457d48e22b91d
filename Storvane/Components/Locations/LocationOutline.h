#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class EditorController;
class EditorViewValve;
class Location;
class OutlineView;
class PackageManager;
class QWidget;
class SelectionObjects;
class PaneDescription;

// The tree of the revision's locations that the Organize pane offers and the locations pane of the
// inspector embeds: it shows the locations, selects them in its selection objects under the kind
// location and creates new ones. The owner sets the fields, then calls setup() once and places view().
// None of the references is owned; the owner keeps them alive while the tree is shown. Main thread only.
class LocationOutline
{
public:
    virtual ~LocationOutline() = default;

    // The tree the application provides.
    static std::unique_ptr<LocationOutline> make();

    SelectionObjects *selectionObjects = nullptr;
    EditorController *controller = nullptr;
    PackageManager *packageManager = nullptr;
    // Keeps the expanded rows while the pane lives.
    PaneDescription *paneDescription = nullptr;
    // Its active editor view takes the focus after the tree inserted a location into the script or
    // jumped to a scene.
    EditorViewValve *writer = nullptr;
    // Selected rows in the strong accent colour (else the weak one).
    bool accentIsStrong = true;
    // Locations linked to the paragraph at the caret show the link mark and lead their level.
    bool withShowLink = false;
    // A location's menu may insert the location at the caret (screenplays only).
    bool allowsInsert = false;
    qreal height = 28;
    // Called with each location the tree creates.
    std::function<void(Location *)> afterCreate = [](Location *) {};
    // While false the tree ignores the selection changes of its outline view.
    bool enabled = true;
    // Several rows may be selected at once.
    bool allowsMultiple = false;
    // The create and delete buttons and the gear menu's entries that change the tree.
    bool allowsCreate = true;
    // The search field above the tree.
    bool withSearch = true;
    // A hairline above the search field and one below the buttons, where the tree meets what the
    // embedder places around it.
    bool withLineOnTop = true;
    bool withLineOnBottom = true;

    // Builds the view from the fields above.
    virtual void setup() = 0;
    virtual QWidget *view() = 0;
    virtual OutlineView *outline() = 0;
    // Marks in the tree the locations the selection objects hold.
    virtual void selectedObjectsToState() = 0;
    // Creates a new location (only while edits are allowed), selects it and reports it to afterCreate:
    // at the top level when no row is selected; after the selected location in a book; in a screenplay a
    // menu at the create button asks whether it goes inside the selected location or after it.
    virtual void createLocation() = 0;
    // The locations of the selected rows, in row order.
    virtual std::vector<Location *> elements() = 0;
    // The expanded locations, in row order (what the pane description keeps).
    virtual std::vector<Location *> listSerialisation() = 0;
    // Expands each location of the list that still exists.
    virtual void restoreListState(const std::vector<Location *> &expanded) = 0;
    // Rebuilds the rows for the controller's current revision and marks the selected location again.
    virtual void reload() = 0;
};
