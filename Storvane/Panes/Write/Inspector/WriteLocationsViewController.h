#pragma once

#include "InspectorPaneController.h"

#include <memory>

class BoundTextField;
class BoundTextView;
class GrowableScrollView;
class Location;
class LocationOutline;
class QLabel;
class SVImageView;
class SVTextView;
class ScenePopover;

// The locations pane of the inspector ("WriteLocations"): the tree of the revision's locations above
// (a LocationOutline) and the selected location below: picture, name, description and, in screenplays,
// the location arc of one scene picked in the chooser among the location's scenes. The arc belongs to
// the scene, so every location of that scene shows the same arc. Unlike the characters pane the scene
// comes only from the chooser, never from the caret, and a revision change leaves the pane alone.
class WriteLocationsViewController final : public InspectorPaneController
{
    Q_OBJECT

public:
    WriteLocationsViewController();
    ~WriteLocationsViewController() override;

    // Reads the selected location and binds the detail area to it.
    void select();
    // Brings the empty state, picture, visibility, chooser, arc and editability up to date.
    void refreshBottom();
    // The picture well stored a dropped picture under this asset name: it becomes the first picture.
    void addImage(const QString &fileName);
    // Shows the selected location in the Organize pane.
    void go();

    void selectionChanged(BaseItem *item, BaseItem *oldItem) override;
    void coreDataChanged(const CoreDataNotificationObject &info) override;
    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;

    // --- The parts, for the tests and the screens
    Location *selectedLocation() const { return m_selectedLocation; }
    LocationOutline *outline() const { return m_outline.get(); }
    SVTextView *locationaArcTextView() const { return m_locationaArcTextView; }
    BoundTextView *locationDescription() const { return m_locationDescription; }
    SVImageView *locationImage() const { return m_locationImage; }
    BoundTextField *locationName() const { return m_locationName; }
    QLabel *locationArcTitle() const { return m_locationArcTitle; }
    QWidget *scrollView() const { return m_scrollView; }
    QWidget *innerView() const { return m_innerView; }
    QSplitter *splitView() const { return m_splitView; }
    GrowableScrollView *growableScrollView() const { return m_growableScrollView; }
    ScenePopover *scenePopover() const { return m_scenePopover; }

    static QString splitKeyName() { return QStringLiteral("Location"); }
    // The detail area's height in books, which show no arc.
    static constexpr int bookDetailsHeight = 250;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    Location *firstSelectedLocation() const;
    // Covers the tree with the empty-state message while the revision has no top-level location.
    void toggleEmptyState();

    std::unique_ptr<LocationOutline> m_outline;
    Location *m_selectedLocation = nullptr;
    SVTextView *m_locationaArcTextView = nullptr;
    BoundTextView *m_locationDescription = nullptr;
    SVImageView *m_locationImage = nullptr;
    BoundTextField *m_locationName = nullptr;
    QLabel *m_locationArcTitle = nullptr;
    QWidget *m_scrollView = nullptr;
    QSplitter *m_splitView = nullptr;
    QWidget *m_innerView = nullptr;
    GrowableScrollView *m_growableScrollViewForDescription = nullptr;
    ScenePopover *m_scenePopover = nullptr;
    GrowableScrollView *m_growableScrollView = nullptr;
};
