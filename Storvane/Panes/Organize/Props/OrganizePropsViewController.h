#pragma once

#include "Panes/Organize/StoryBiblePage.h"

#include <QPointer>

class BoundCheckbox;
class BoundObjectPopUpButton;
class BoundPopUpButton;
class BoundTextField;
class MovableImageView;
class OrganizePropsListDelegate;
class Props;
class PropsLinksStackDelegate;
class PropsScenesStackDelegate;
class PropsListViewController;
class QAbstractButton;
class QPushButton;
class QScrollArea;
class QSplitter;
class Scene;
class SceneListViewController;
class SplitBehaviour;
class StackedRowsViewController;

// The props page of the Organize pane: the document's props in a list, and a form for the selected
// one: its picture (movable in its frame) under a large title, the name, the character who provides it,
// its state, whether it is acquired, its details, its links and the scenes that need it, its media,
// the script's places bound to it and the idea cards linked to it.
//
// The form shows the first prop the pane's selection holds under "organize props" and is rebuilt on
// every change of that selection. Main thread only.
class OrganizePropsViewController final : public StoryBiblePage
{
    Q_OBJECT

public:
    explicit OrganizePropsViewController(const OrganizePageContext &context, QWidget *parent = nullptr);
    ~OrganizePropsViewController() override;

    // The prop shown: the first selected under "organize props"; none without one.
    Props *props() const;

    // Rebuilds the form for the selected prop.
    void selected();
    // Opens the scene chooser beside the button, replacing one still open.
    void addScene(QAbstractButton *button);
    // Links the scene to the shown prop; nothing without a prop.
    void link(Scene *scene);
    // Makes a new prop through the list (which selects it) and puts the keyboard focus into its name.
    void createProp();

    // --- The parts, for the pane's own use and for tests.
    QSplitter *splitView = nullptr;
    PropsListViewController *list = nullptr;
    MovableImageView *image = nullptr;
    BoundTextField *bigTitle = nullptr;
    BoundTextField *name = nullptr;
    BoundObjectPopUpButton *character = nullptr;
    BoundPopUpButton *state = nullptr;
    BoundCheckbox *acquired = nullptr;
    BoundTextField *details = nullptr;
    QWidget *containerView = nullptr;
    QScrollArea *form = nullptr;
    QPushButton *addMediaButton = nullptr;
    StackedRowsViewController *linksStack = nullptr;
    StackedRowsViewController *scenesStack = nullptr;
    QPointer<SceneListViewController> sceneListViewController;
    QPointer<Popover> sceneChooser;
    SplitBehaviour *splitter = nullptr;

    PropsLinksStackDelegate &linksDelegate() const;
    PropsScenesStackDelegate &scenesDelegate() const;
    // The list's delegate; the list owns it.
    OrganizePropsListDelegate *listDelegate() const { return m_listDelegate; }

    // --- Overrides
    QList<Card *> cards() const override;
    void revisionChanged() override;
    void coreDataNotification(const CoreDataNotificationObject &info) override;
    std::vector<Media *> mediaArray() override;
    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;

protected:
    Media *newMedia(const QString &path, qint64 order) override;
    void viewDidAppear() override;

private:
    void buildView();
    void fillCharacters();
    void updateImage();
    void focusNameOfNewProp();

    // The prop the list has just made, whose name takes the focus once the form shows it; only compared.
    Props *m_nameNext = nullptr;
    OrganizePropsListDelegate *m_listDelegate = nullptr;
};
