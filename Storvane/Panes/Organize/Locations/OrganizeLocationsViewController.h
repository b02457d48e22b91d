#pragma once

#include "Panes/Organize/StoryBiblePage.h"

#include "Kit/Binding/BoundTextField.h"
#include "Kit/Controls/ImageViews.h"
#include "Kit/Lists/BoundCheckbox.h"
#include "Kit/Lists/BoundPopUpButton.h"
#include "Kit/StackedRows/StackedRowsViewController.h"

#include <QPointer>
#include <QStackedWidget>

#include <memory>
#include <optional>
#include <vector>

class Location;
class Media;
class LocationOutline;
class Scene;

// The Organize pane's locations page: the location tree on the left, the selected location's form on the
// right (its name as a title and an editable upper-case field, its kind, whether it is a shooting
// location, its details and its scenes). Without any location the right side offers to create the first.
// The form's fields are bound to the shown location: each shows the stored value whoever changed it, and
// each edit is one undo step.
class OrganizeLocationsViewController final : public StoryBiblePage
{
    Q_OBJECT

public:
    explicit OrganizeLocationsViewController(const OrganizePageContext &context, QWidget *parent = nullptr);
    ~OrganizeLocationsViewController() override;

    // The first location of the selection objects, if any.
    Location *location() const;

    LocationOutline *tree() const { return m_tree.get(); }
    QWidget *noLocations() const { return m_noLocations; }
    QWidget *form() const { return m_form; }
    BoundTextField *bigTitle() const { return m_bigTitle; }
    BoundTextField *nameField() const { return m_name; }
    BoundPopUpButton *kindField() const { return m_kind; }
    BoundCheckbox *shootingField() const { return m_shooting; }
    BoundTextField *detailsField() const { return m_details; }
    // One row per scene of the location and its sub-locations, with the scene's arc of the place.
    StackedRowsViewController *scenesStack() const { return m_scenes; }
    // The location's first picture, or the big sign of its kind.
    MovableImageView *pictureView() const { return m_picture; }

    // Ends the editing of the name field: the typed name is stored (upper case, as the field shows it)
    // unless a sibling already has it; then an alert, and the field shows the stored name again. The
    // headings of the location's scenes and its sub-locations' follow a stored name, in the same undo step.
    void commitName();

    // Fills the form from the selected location, or shows the empty state.
    void refresh();

    // --- CardFriendlyController
    QList<Card *> cards() const override;
    // --- SelectionObjectsDelegate
    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;
    // --- EditorDelegate
    void coreDataNotification(const CoreDataNotificationObject &info) override;
    void revisionChanged() override;
    // --- GMediaDelegate
    std::vector<Media *> mediaArray() override;

protected:
    Media *newMedia(const QString &path, qint64 order) override;

private:
    void updatePicture();
    void bindForm(Location *shown);
    // The name field's check before a write: false, with the alert, for a sibling's name.
    bool acceptName(const QString &typed);

    std::unique_ptr<LocationOutline> m_tree;
    QPointer<QStackedWidget> m_right;
    QPointer<QWidget> m_noLocations;
    QPointer<QWidget> m_nothingSelected;
    QPointer<QWidget> m_form;
    QPointer<BoundTextField> m_bigTitle;
    QPointer<BoundTextField> m_name;
    QPointer<BoundPopUpButton> m_kind;
    QPointer<BoundCheckbox> m_shooting;
    QPointer<BoundTextField> m_details;
    QPointer<StackedRowsViewController> m_scenes;
    QPointer<MovableImageView> m_picture;
    QPointer<QWidget> m_formScroll;
    std::vector<Scene *> m_shownScenes;
    // The headings the scene rows show: a rename rewrites them without changing the scenes.
    QList<std::optional<QString>> m_shownHeadings;
    // The media the gallery was last loaded with.
    std::vector<Media *> m_shownMedia;
    // Whether applyRevisionState last ran for the last revision (none before its first run).
    std::optional<bool> m_revisionStateApplied;
};
