#pragma once

#include "Components/Sociogram/LabView.h"

#include "Kit/Panes/ShownPage.h"

#include "Editor/EditorDelegate.h"
#include "Foundation/MainQueue.h"
#include "Selection/SelectionObjects.h"

#include <QPointer>
#include <QRectF>
#include <QSlider>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class CharacterListViewController;
class Charakter;
class EditorController;
class LabModel;
class PackageManager;
class PaneDescription;
class Popover;
class QPushButton;
class Scene;
class SceneListViewController;
class SociogramSaveChooser;
class SociogramViewController;

// The zoom slider: its value runs from 0 to 100 in fine steps, not in whole numbers.
class SociogramZoomSlider final : public QSlider
{
    Q_OBJECT

public:
    static constexpr int stepsPerUnit = 100;

    explicit SociogramZoomSlider(QWidget *parent = nullptr);
    double doubleValue() const { return double(value()) / stepsPerUnit; }
    // Moves the knob without telling anyone.
    void setDoubleValue(double value);
};

// The page's answers to its canvas.
class SociogramViewControllerForLabView final : public LabViewController
{
public:
    explicit SociogramViewControllerForLabView(SociogramViewController &controller) : controller(controller) {}

    SociogramViewController &controller;

    bool nodeIsSelected(const SociogramNode &node) const override;
    bool relationIsSelected(const SociogramRelation &relation) const override;
    void sliderMoved(qreal x) override;
    void gestureDone(qreal zoom) override;
    Sociogram *currentSociogram() const override;
    void doDelete() override;
    // The character's picture; none for a text node.
    std::optional<QImage> imageFor(const SociogramNode &node) override;
    void nodeDraggingStopped(const std::vector<SociogramNode *> &nodes) override;
    void createRelation(SociogramNode &source, SociogramNode &target) override;
    void generatePNGs() override;
};

// The middle of the sociogram screen: the canvas of the selected sociogram with the buttons that add
// characters and texts, and the zoom slider. It owns the layout simulation of the shown sociogram, which a
// timer steps every 16 ms while the page is shown (on the MainQueue, so that tests drive it), writes the
// simulated positions into the model when the page, the selection or a drag asks (movements of at most
// 0.01 are never written, so a settled layout changes nothing), and follows every change of the shown
// sociogram's nodes and relations.
//
// Only the last revision is edited: on an older one the page shows the stored positions, steps nothing,
// writes nothing and keeps its buttons off.
//
// While shown (between its show and hide events) the page is a delegate of the editor controller and of the
// selection objects and serves the zoom menu entries. The references given at construction outlive the
// page. Main thread only.
class SociogramViewController final : public ShownPage, public EditorDelegate
{
    Q_OBJECT

public:
    // The layout timer's interval.
    static constexpr qint64 tickMs = 16;
    // Movements of the simulation up to this are not written to the model.
    static constexpr float persistThreshold = 0.01f;
    // A dragged node moved further than this is pinned where it was dropped.
    static constexpr qreal pinThreshold = 0.013;
    // The free place a new node gets, in canvas pixels.
    static constexpr qreal newNodeWidth = 200;
    static constexpr qreal newNodeHeight = 35;
    static constexpr qint64 newNodeBorderColor = 8;
    static constexpr qint64 newNodeSize = 1;

    SociogramViewController(EditorController &editorController, PackageManager &packageManager,
                            SelectionObjects &selectionObjects, PaneDescription &paneDescription,
                            QWidget *parent = nullptr);
    ~SociogramViewController() override;

    EditorController &editorController() const { return *m_editorController; }
    PackageManager &packageManager() const { return *m_packageManager; }
    SelectionObjects &selectionObjects() const { return *m_selectionObjects; }
    PaneDescription &paneDescription() const { return *m_paneDescription; }

    LabView *labView() const { return m_labView; }
    LabModel *lab() const { return m_lab.get(); }
    QPushButton *addPersonButton() const { return m_addPersonButton; }
    QPushButton *addAllCharakter() const { return m_addAllCharakter; }
    QPushButton *addTextButton() const { return m_addTextButton; }
    SociogramZoomSlider *zoomSlider() const { return m_zoomSlider; }
    // The popovers of the last opening; null once closed.
    Popover *addOnePopover() const;
    Popover *addAllPopover() const;
    CharacterListViewController *addOneCharacterVC() const;
    SceneListViewController *addAllVC() const;

    bool animationInProgress() const { return m_animationInProgress; }
    bool sociogramChanged() const { return m_sociogramChanged; }
    // The first sociogram selected, if it is one and still in its context.
    Sociogram *currentSociogram() const;

    // --- The layout
    // Starts the layout timer unless it runs.
    void animate();
    // Writes the simulated positions that moved by more than persistThreshold into the model, and, when
    // freezing, pins every node. Nothing on an older revision. Answers whether a position was written.
    bool persistNodePositions(bool freezing);
    // The same as the layout's own write, outside any action of the writer's (showing, switching or
    // leaving a sociogram, the animation starting): see writeAsLayout.
    bool persistLayoutPositions(bool freezing);
    // Writes the places of the sociogram the page leaves for another: in the step of the writer's action
    // that leaves it, as the layout's own write (writeAsLayout) outside any.
    void persistLeavingPositions();
    // Runs a write that the page makes by itself, not the writer: registered in no undo step, so that it
    // neither joins the writer's last action nor becomes an Undo of its own; one Undo still takes back
    // exactly the writer's last action. The writer's steps keep the places they stored.
    void writeAsLayout(const std::function<void()> &write);
    // Frees again the nodes that leaving the page pinned and that are still pinned: the writer sees the
    // locks they set, and the layout moves again.
    void releaseLeavingPins();
    // The empty-state messages and the zoom slider's state.
    void updateMessage();
    // Forgets the shown sociogram's cached picture.
    void invalidateThumbnail();

    // --- Commands
    void zoomSliderChanged();
    // Applies a zoom (6 to 60) to the canvas and stores it in the document.
    void assign(qreal zoom);
    void zoomToSlider();
    void zoomIn();
    void zoomOut();
    void showCharacterList();
    void showSceneList();
    void addOneSelectedWithoutClosing(Charakter *element);
    void addAllSelected(Scene *scene, bool close);
    void addText();
    // A free place for a new node near the middle of what is visible: its centre in model units and its
    // rectangle in canvas pixels. Besides the nodes on the canvas it avoids the given rectangles.
    std::pair<QPointF, QRectF> unusedPlace(const std::vector<QRectF> &considerAlso) const;
    void createRelation(SociogramNode &source, SociogramNode &target);
    void nodeDraggingStopped(const std::vector<SociogramNode *> &nodes);
    // Deletes the selected nodes, the relations that touch them and the selected relations: one undo step.
    void doDelete();
    // Renders the shown sociogram and saves the picture where the user chooses through saveChooser.
    void saveImage();
    // Asks where to save the picture: the window's, handed down by the page's owner; not owned, it
    // outlives the page. None saves nothing.
    SociogramSaveChooser *saveChooser = nullptr;

    // --- EditorDelegate
    const void *editorDelegateId() const override { return this; }
    void revisionChanged() override;
    void coreDataNotification(const CoreDataNotificationObject &info) override;
    // --- SelectionObjectsDelegate
    const void *selectionObjectsDelegateId() const override { return this; }
    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;
    void selectionObjectsActivated() override;

    // --- ShownPage
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;
    void viewDidDisappear() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fire();
    void tick();
    void restartCooling();
    void refreshLayer(SociogramNode &node);
    void enableButtons(bool enabled);
    void addMenus();
    void removeMenus();
    void newNode(Charakter *charakter, const QPointF &at);
    void selectForInspector(SelectionObjectsKind kind, ManagedObject *object, qint64 aggregation);

    EditorController *m_editorController;
    PackageManager *m_packageManager;
    SelectionObjects *m_selectionObjects;
    PaneDescription *m_paneDescription;

    QWidget *m_content = nullptr;
    LabView *m_labView = nullptr;
    QPushButton *m_addPersonButton = nullptr;
    QPushButton *m_addAllCharakter = nullptr;
    QPushButton *m_addTextButton = nullptr;
    SociogramZoomSlider *m_zoomSlider = nullptr;
    QPointer<Popover> m_addOnePopover;
    QPointer<Popover> m_addAllPopover;
    QPointer<CharacterListViewController> m_addOneCharacterVC;
    QPointer<SceneListViewController> m_addAllVC;

    std::unique_ptr<SociogramViewControllerForLabView> m_adapter;
    std::unique_ptr<LabModel> m_lab;
    bool m_sociogramChanged = false;
    // The object ids of the nodes that leaving the page pinned, which the writer had left free.
    std::set<qint64> m_pinnedOnLeaving;
    bool m_animationInProgress = false;
    std::optional<MainQueue::TaskId> m_timer;

    enum class Message { none, noSociogram, noCharacters };
    struct MessageState
    {
        Message message;
        qreal width;
        bool operator==(const MessageState &) const = default;
    };
    // What the placeholder shows now; none before the first message.
    std::optional<MessageState> m_messageState;
};
