#pragma once

#include "Kit/Lists/SceneChooserDelegate.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

class BookOutlineViewController;
class EditorController;
class PackageManager;
class Popover;
class SVButton;
class SVLabel;
class Scene;
class SceneListViewController;

// A chooser of one scene of the script: a caption, a label with the chosen scene and a button that opens
// a popover. In a screenplay the popover lists the scenes (searchable); in a book it shows the outline of
// acts and sections. A pick shows the scene's heading, stores it and tells the owner (mainAction); the
// list may offer a trash button that empties the choice (when the owner gave whenDeleted).
//
// Made configured (the constructor taking the package) or made bare and configured with inject().
// The popovers are made anew on every opening; an open one is closed first. Main thread only.
class ScenePopover : public QWidget
{
    Q_OBJECT

public:
    using Filter = std::function<bool(Scene *)>;

    // A bare control with the initial values, to configure with inject().
    explicit ScenePopover(QWidget *parent = nullptr);
    ScenePopover(PackageManager *packageManager, EditorController *controller, QWidget *viewController,
                 Filter filter, std::function<Scene *()> giver, std::function<void()> whenDeleted,
                 std::function<void()> whenChanged, QWidget *parent = nullptr);
    ~ScenePopover() override;

    std::function<void(Scene *)> mainAction = [](Scene *) {};
    Scene *selectedScene = nullptr;
    bool allowsDeletion = false;
    std::function<void()> whenChanged = [] {};
    std::function<void()> whenDeleted; // empty: the choice cannot be emptied
    EditorController *editorController = nullptr;
    SVLabel *title = nullptr;
    PackageManager *packageManager = nullptr;
    Filter filter = [](Scene *) { return true; };
    // The widget the popovers are shown for (their parent).
    QWidget *viewController = nullptr;
    SVButton *button = nullptr;
    SVLabel *sceneNameLabel = nullptr;
    bool bookBased = false;
    QPointer<BookOutlineViewController> bookOutlineViewController;
    QPointer<SceneListViewController> sceneListViewController;
    // When true the control does not lay out its subviews.
    bool xhidden = false;

    // Configures a control: texts, button and the owner's closures (an empty filter accepts every scene).
    void inject(PackageManager *packageManager, EditorController *controller, QWidget *viewController,
                Filter filter, std::function<Scene *()> giver, std::function<void()> whenDeleted,
                std::function<void()> whenChanged);

    // Opens the chooser with `scene` preselected; nothing opens without a package.
    void showPopup(Scene *scene);
    // The user picked a scene (or none).
    void sceneSelected(Scene *scene);
    // The owner shows another scene; whenChanged runs.
    void set(Scene *selectedScene);
    void setWithoutCallback(Scene *selectedScene);
    // Empties the choice (the list's trash button).
    void trashAction();

    // The popover last opened, for tests and owners; null when none was opened.
    Popover *popover() const;

    // The frames of label, button and caption for a width, y counted upwards as the control lays them out.
    struct Frames
    {
        QRectF label;
        QRectF button;
        QRectF caption;
    };
    Frames frames(qreal width) const;
    // The control's height for a width: the label's height.
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutSubviews();
    void closeOpenPopover();
    void present(QWidget *content);

    std::function<Scene *()> m_giver;
    QPointer<QWidget> m_popover;
};

// The delegate of the scene list in a screenplay's chooser: the scenes the filter accepts and the search
// matches, in script order, each as "title (page)"; a click or a double click picks the scene; the trash
// button (only when deletion is allowed) empties the choice.
class ScenePopoverDelegate : public SceneChooserDelegate
{
public:
    ScenePopoverDelegate(EditorController &controller, QWidget *parentView, PackageManager &packageManager,
                         ScenePopover *master, bool allowsDeletion, ScenePopover::Filter filter);

    QPointer<ScenePopover> master;
    bool allowsDeletion;
    ScenePopover::Filter filter;
    std::function<void(Scene *)> action = [](Scene *) {};

    void doubleClicked(Scene *element, ListRowView *row) override;
    bool showActionsGear() override { return false; }
    bool showTrashInsteadOfGear() override { return allowsDeletion; }
    void trashAction() override;
    bool plus() override { return false; }
    std::optional<QString> secondaryLabelValue(Scene *) override { return std::nullopt; }
    QString labelValue(Scene *element) override;
    bool shouldBeShown(Scene *element, const QString &string) override;

protected:
    void chosen(Scene *scene) override;
};
