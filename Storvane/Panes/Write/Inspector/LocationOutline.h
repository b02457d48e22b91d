#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

class EditorController;
class EditorViewValve;
class Location;
class OutlineView;
class PackageManager;
class QWidget;
class SelectionObjects;
class WriterDescription;

// The tree of the revision's locations that the Organize pane offers and the locations pane of the
// inspector embeds: it shows the locations, selects them in its selection objects under the kind
// location and creates new ones. The owner sets the fields, then calls setup() once and places view().
// None of the references is owned; the owner keeps them alive while the tree is shown. Main thread only.
class LocationOutline
{
public:
    using Factory = std::function<std::unique_ptr<LocationOutline>()>;

    virtual ~LocationOutline() = default;

    // The tree the application provides; another factory replaces it (answering the one it replaced).
    static std::unique_ptr<LocationOutline> make();
    static Factory registerFactory(Factory factory);

    SelectionObjects *selectionObjects = nullptr;
    EditorController *controller = nullptr;
    PackageManager *packageManager = nullptr;
    WriterDescription *paneDescription = nullptr;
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

    // Builds the view from the fields above.
    virtual void setup() = 0;
    virtual QWidget *view() = 0;
    virtual OutlineView *outline() = 0;
    // Marks in the tree the locations the selection objects hold.
    virtual void selectedObjectsToState() = 0;
    // Creates a new location (only while edits are allowed), selects it and reports it to afterCreate.
    virtual void createLocation() = 0;
};
