#pragma once

#include "Kit/Binding/Bindable.h"
#include "Kit/Lists/SceneChooserDelegate.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

class EditorController;
class SVButton;
class SVLabel;
class Scene;
class SceneListViewController;

// A scene relation bound by key: a label with the scene and a button that opens a searchable list of the
// script's scenes in a popover. A pick writes the scene at once and shows its heading; a bind or an
// outside change shows the scene's title without its interior/exterior part. The owner sets
// `controller` and `viewController` (and may set `filter`) before the first bind.
class BoundScenePopover : public QWidget, public Bindable
{
    Q_OBJECT

public:
    explicit BoundScenePopover(QWidget *parent = nullptr);
    ~BoundScenePopover() override;

    std::function<bool(Scene *)> filter = [](Scene *) { return true; };
    SVButton *button = nullptr;
    SVLabel *label = nullptr;
    // The widget the popover is shown for (its parent).
    QWidget *viewController = nullptr;
    EditorController *controller = nullptr;
    Scene *selectedScene = nullptr;
    QPointer<SceneListViewController> sceneListViewController;

    // The label's font size; setting it shows the label's text again in that size.
    qreal size() const;
    void setSize(qreal size);

    // The object's value for the key when it is a scene.
    Scene *sceneStoredInObject() const;

    // The button's action.
    void showPopup();
    // A scene (or none) was picked: shown by its heading, written, and the popover closes.
    void sceneSelected(Scene *scene);
    void controlToObjectState() override;
    void objectStateToControl() override;

    // The frames of label and button for a size, y counted upwards as the control lays them out.
    static QRectF labelFrame(QSizeF bounds);
    static QRectF buttonFrame(QSizeF bounds);
    // Whether the popover of the last opening is still shown.
    bool popoverShown() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void closePopover();

    QPointer<QWidget> m_popover;
};

// The list of a bound scene chooser: the scenes the filter accepts and the search matches, in script
// order, by their titles; a click or a double click picks the scene.
class BoundScenePopoverDelegate : public SceneChooserDelegate
{
public:
    BoundScenePopoverDelegate(EditorController &controller, QWidget *parentView, PackageManager &packageManager,
                              BoundScenePopover *master);

    QPointer<BoundScenePopover> master;

    void doubleClicked(Scene *element, ListRowView *row) override;
    bool shouldBeShown(Scene *element, const QString &string) override;
    QString labelValue(Scene *element) override;

protected:
    void chosen(Scene *scene) override;
};
