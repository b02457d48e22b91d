/*
 * Runs the sociogram page: it shows the selected sociogram on a canvas, lets a timer-driven layout
 * move the nodes, and writes the places reached back to the store. Selecting a sociogram empties
 * the lab and refills it, nodes before relations; afterwards coreDataNotification() keeps lab,
 * layers and message in step with the store. Adding, connecting and deleting write to the store
 * within an UndoStep, and the canvas follows through that notification. The page hears changes
 * from viewDidAppear() to viewDidDisappear(); animate() starts the timer and viewWillDisappear()
 * stops it.
 */
#include "Components/Sociogram/Page/SociogramViewController.h"

#include "Components/Sociogram/Arrow.h"
#include "Components/Sociogram/LabModel.h"
#include "Components/Sociogram/NodeLayer.h"
#include "Components/Sociogram/Page/SociogramAddLists.h"
#include "Components/Sociogram/Page/SociogramPageImages.h"
#include "Components/Sociogram/Page/SociogramSaveChooser.h"
#include "Components/Sociogram/Page/SociogramZoom.h"
#include "Components/Sociogram/SociogramPicture.h"

#include "EditorView/EntityPictures.h"
#include "Kit/Alerts/Alerts.h"
#include "Kit/Lists/CharacterListViewController.h"
#include "Kit/Lists/SceneListViewController.h"
#include "Kit/Menu/MenuManager.h"
#include "Kit/OptionPopUp/Popover.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorRevisions.h"
#include "Editor/NotchKind.h"
#include "Editor/UndoStep.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "ObjectStore/ObjectContext.h"
#include "Foundation/UndoManager.h"
#include "Model/SociogramRelation.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Services/NamedColors.h"
#include "Services/Preferences.h"
#include "Services/Random.h"

#include "Foundation/FatalError.h"
#include "Foundation/KeyedArchive.h"

#include <box2d/b2_body.h>

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The first key keeps the zoom in the document's metadata, the second in the window's pane values.
// The constructor copies the document's zoom to the window, assign() writes the document's, and
// viewDidDisappear() writes the window's.
const QString sociogramZoomMetadataKey = QStringLiteral("sociogram-zoom");
const QString sociogramZoomPaneKey = QStringLiteral("socio-zoom");

// Looks at the first object alone: if it is of another type or has left its context the answer is
// null, even when a later one would fit.
template<class T>
T *sociogramPageFirstOf(const SelectedObjects &objects)
{
    if (objects.empty())
        return nullptr;
    // A selected object need not be a managed one: selectForInspector() also selects plain
    // numbers.
    const auto *object = std::get_if<ManagedObject *>(&objects.front());
    auto *typed = object ? dynamic_cast<T *>(*object) : nullptr;
    return typed && !typed->removedFromContext() ? typed : nullptr;
}

bool sociogramPageHolds(const SelectionObjects &selection, const ManagedObject *object)
{
    // The const is cast away because SelectedObject holds a plain pointer; the object is merely
    // compared.
    return selection.isSelected(SelectedObject(const_cast<ManagedObject *>(object)));
}

} // namespace

// --- The zoom slider

SociogramZoomSlider::SociogramZoomSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    // QSlider counts in whole numbers, so the 0 to 100 of the page is stored times stepsPerUnit,
    // which allows values between whole units.
    setRange(0, 100 * stepsPerUnit);
    setSingleStep(stepsPerUnit);
    setPageStep(10 * stepsPerUnit);
}

// Sets the slider without a signal, so that zoomToSlider() does not send the rounded slider value
// back as a new zoom. A caller that wants the zoom to follow must call zoomSliderChanged() itself.
void SociogramZoomSlider::setDoubleValue(double value)
{
    const QSignalBlocker quiet(this);
    // Values outside 0 to 100 are held at the nearer end, so 120 becomes 100, and the rest is
    // rounded to the nearest step.
    setValue(int(std::lround(std::clamp(value, 0.0, 100.0) * stepsPerUnit)));
}

// --- The canvas's adapter

bool SociogramViewControllerForLabView::nodeIsSelected(const SociogramNode &node) const
{
    return sociogramPageHolds(controller.selectionObjects(), &node);
}

bool SociogramViewControllerForLabView::relationIsSelected(const SociogramRelation &relation) const
{
    return sociogramPageHolds(controller.selectionObjects(), &relation);
}

void SociogramViewControllerForLabView::sliderMoved(qreal x)
{
    // x is a share of the slider's length: 0.25 sets it to 25.
    controller.zoomSlider()->setDoubleValue(100 * x);
    // Called by hand, because setDoubleValue() keeps the slider quiet.
    controller.zoomSliderChanged();
}

void SociogramViewControllerForLabView::gestureDone(qreal zoom)
{
    // The gesture's value is combined with the canvas's present zoom, so it has to be read before
    // assign() changes it. The slider then follows.
    controller.assign(SociogramZoom::afterGesture(controller.labView()->infiniteViewZoom(), zoom));
    controller.zoomToSlider();
}

Sociogram *SociogramViewControllerForLabView::currentSociogram() const
{
    return controller.currentSociogram();
}

void SociogramViewControllerForLabView::doDelete()
{
    controller.doDelete();
}

std::optional<QImage> SociogramViewControllerForLabView::imageFor(const SociogramNode &node)
{
    const Charakter *charakter = node.charakter();
    // A free text node has no character and so no picture.
    if (!charakter)
        return std::nullopt;
    return EntityPictures::picture(*charakter, controller.packageManager(), CacheVersion::smallRoundedGrayBorder);
}

void SociogramViewControllerForLabView::nodeDraggingStopped(const std::vector<SociogramNode *> &nodes)
{
    controller.nodeDraggingStopped(nodes);
}

void SociogramViewControllerForLabView::createRelation(SociogramNode &source, SociogramNode &target)
{
    controller.createRelation(source, target);
}

void SociogramViewControllerForLabView::generatePNGs()
{
    // Nothing is rendered here: the reference to the old picture is dropped.
    controller.invalidateThumbnail();
}

// --- The page

SociogramViewController::SociogramViewController(EditorController &editorController, PackageManager &packageManager,
                                                 SelectionObjects &selectionObjects, PaneDescription &paneDescription,
                                                 QWidget *parent)
    : ShownPage(selectionObjects, parent)
    , m_editorController(&editorController)
    , m_packageManager(&packageManager)
    , m_selectionObjects(&selectionObjects)
    , m_paneDescription(&paneDescription)
{
    setObjectName(QStringLiteral("SociogramPage"));
    // The placeholder for a missing sociogram covers the content.
    const Content content = addContent();
    m_content = content.widget;
    QVBoxLayout *layout = content.layout;

    auto *bar = new QWidget(m_content);
    bar->setObjectName(QStringLiteral("sociogramBar"));
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(10, 6, 10, 6);
    m_addPersonButton = new QPushButton(loc(LocalizedString::ORGANIZE_SOCIOGRAM_INSERT_CHARACTER), bar);
    m_addPersonButton->setObjectName(QStringLiteral("addPersonButton"));
    m_addAllCharakter = new QPushButton(loc(editorController.pageQueries().bookBased()
                                                ? LocalizedString::ORGANIZE_SOCIOGRAM_ALL_CHARACTERS_IN_SECTION
                                                : LocalizedString::ORGANIZE_SOCIOGRAM_INSERT_ALL_CHARACTERS),
                                        bar);
    m_addAllCharakter->setObjectName(QStringLiteral("addAllCharakter"));
    m_addTextButton = new QPushButton(loc(LocalizedString::NEW_SOCIOGRAM_TEXT), bar);
    m_addTextButton->setObjectName(QStringLiteral("addTextButton"));
    for (QPushButton *button : {m_addPersonButton, m_addAllCharakter, m_addTextButton}) {
        // A click on the bar leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto *zoomLabel = new QLabel(tr("Zoom"), bar);
    buttons->addWidget(zoomLabel);
    m_zoomSlider = new SociogramZoomSlider(bar);
    m_zoomSlider->setObjectName(QStringLiteral("zoomSlider"));
    // Between the list and the inspector of a narrow window the bar has less room than it asks for:
    // the slider gives up some of its length rather than run past the page's edge.
    m_zoomSlider->setMinimumWidth(80);
    m_zoomSlider->setMaximumWidth(160);
    m_zoomSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_zoomSlider->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(m_zoomSlider, 1);
    layout->addWidget(bar);

    m_labView = new LabView(m_content);
    m_labView->setObjectName(QStringLiteral("sociogramCanvas"));
    layout->addWidget(m_labView, 1);

    connect(m_addPersonButton, &QPushButton::clicked, this, [this] { showCharacterList(); });
    connect(m_addAllCharakter, &QPushButton::clicked, this, [this] { showSceneList(); });
    connect(m_addTextButton, &QPushButton::clicked, this, [this] { addText(); });
    // This hears the user's moves; values set by setDoubleValue() do not arrive here.
    connect(m_zoomSlider, &QSlider::valueChanged, this, [this] { zoomSliderChanged(); });

    m_lab = std::make_unique<LabModel>(*m_labView);
    m_adapter = std::make_unique<SociogramViewControllerForLabView>(*this);
    // The canvas gets plain pointers to the adapter and the lab, both owned by the page, and the
    // destructor takes them back.
    m_labView->controller = m_adapter.get();
    m_labView->selectionObjects = m_selectionObjects;
    m_labView->lab = m_lab.get();

    // The document's zoom becomes the window's, which the page applies whenever a sociogram is selected.
    if (const PackageMetadata *metadata = packageManager.metadata()) {
        std::optional<double> stored;
        if (const std::optional<ArchiveValue> value = metadata->metadata(sociogramZoomMetadataKey))
            stored = value->toDouble();
        // When no usable zoom is stored, the window's own value stays as it is.
        if (const std::optional<qreal> zoom = SociogramZoom::fromStored(stored))
            paneDescription.dynamicValues.insert(sociogramZoomPaneKey, double(*zoom));
    }
    zoomToSlider();
    // The buttons stay off until a sociogram is selected.
    enableButtons(false);
}

SociogramViewController::~SociogramViewController()
{
    if (m_timer)
        MainQueue::shared().cancel(*m_timer);
    // A page destroyed while shown has not gone through its disappearing steps, so it takes itself
    // off here from whatever could still call it.
    if (shown()) {
        m_selectionObjects->remove(*this);
        m_editorController->delegates().remove(*this);
        removeMenus();
    }
    // The model tells the canvas of every layer it drops: it goes while the canvas is still there.
    m_lab.reset();
    m_labView->lab = nullptr;
    m_labView->controller = nullptr;
}

Sociogram *SociogramViewController::currentSociogram() const
{
    // Read from the selection on each call and not remembered, so the answer can change after any
    // selection. It is null when nothing is selected or the sociogram has been deleted.
    return sociogramPageFirstOf<Sociogram>(
        m_selectionObjects->objectsFor(SelectionObjectsCategory::select, SelectionObjectsKind::sociogram));
}

Popover *SociogramViewController::addOnePopover() const
{
    return m_addOnePopover;
}

Popover *SociogramViewController::addAllPopover() const
{
    return m_addAllPopover;
}

CharacterListViewController *SociogramViewController::addOneCharacterVC() const
{
    return m_addOneCharacterVC;
}

SceneListViewController *SociogramViewController::addAllVC() const
{
    return m_addAllVC;
}

// --- The life cycle

void SociogramViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The message's width follows the page's.
    if (shown())
        updateMessage();
}

void SociogramViewController::viewWillAppear()
{
    // From here the flag gathers the changes made during this appearance; viewWillDisappear()
    // reads it.
    m_sociogramChanged = false;
    // Made anew on each appearance, in the colours of the appearance now.
    m_messageState.reset();
    updateMessage();
    // Without a selected sociogram this hides the canvas and turns the buttons off.
    const SelectedObjects &selected = m_selectionObjects->selected(SelectionObjectsKind::sociogram);
    // Just the first selected sociogram is passed on, and an empty list when there is none. This
    // call fills the lab.
    selectionObjectsDidChange(SelectionObjectsCategory::select, SelectionObjectsKind::sociogram,
                              selected.empty() ? SelectedObjects() : SelectedObjects{selected.front()}, false);
    // Has to follow the call above, because it walks the lab's nodes, and there are none before
    // the sociogram is shown.
    releaseLeavingPins();
    m_lab->resetDamping();
    m_lab->activated = true;
    // Does nothing if showing the sociogram has already started the timer; otherwise the timer
    // starts here, even without a sociogram.
    animate();
}

void SociogramViewController::viewDidAppear()
{
    // Registered after viewWillAppear() has filled the lab, so changes arriving from now on meet a
    // complete canvas.
    m_editorController->delegates().add(*this, false);
    m_labView->updateArrows();
    m_labView->hearScrollChanges();
    addMenus();
}

void SociogramViewController::viewWillDisappear()
{
    // Clearing the flag lets animate() start the timer again at the next appearance.
    m_animationInProgress = false;
    if (m_timer) {
        MainQueue::shared().cancel(*m_timer);
        m_timer.reset();
    }
    // Notes the nodes that are still free, before persistLayoutPositions(true) below freezes all
    // of them. releaseLeavingPins() frees exactly these on return, so nodes the writer pinned stay
    // pinned. Noted afterwards, the set would stay empty.
    if (m_lab && m_editorController->revisions().isLastRevision())
        for (SociogramNode *node : m_lab->nodes())
            if (!node->removedFromContext() && !node->freezed())
                m_pinnedOnLeaving.insert(node->objectId());
    // The positions written now reach no notification of this page: the pictures made of the stored
    // layout (the arc beats' thumbnails) are made again from them.
    const bool moved = persistLayoutPositions(true);
    if (m_sociogramChanged || moved)
        invalidateThumbnail();
    // Follows the writing of the places, which walks the nodes this drops from the lab.
    m_lab->reset();
    removeMenus();
}

void SociogramViewController::viewDidDisappear()
{
    // The next sociogram shown in this window takes its zoom from here.
    m_paneDescription->dynamicValues.insert(sociogramZoomPaneKey, double(m_labView->infiniteViewZoom()));
    m_editorController->delegates().remove(*this);
}

// --- The layout

void SociogramViewController::animate()
{
    // While the timer runs a further call returns at once, so every caller may ask for animation
    // without checking.
    if (!m_lab || m_animationInProgress)
        return;
    m_animationInProgress = true;
    // The post fires once, and fire() posts the next one. The QPointer turns a late call into
    // nothing when the page is gone.
    m_timer = MainQueue::shared().postAfter(tickMs, [page = QPointer<SociogramViewController>(this)] {
        if (page)
            page->fire();
    });
    // Reached on a real start alone, so repeated calls to animate() do not write to the store.
    persistLayoutPositions(false);
}

void SociogramViewController::fire()
{
    // This post has been used up, so there is nothing left to cancel until the next one is made
    // below.
    m_timer.reset();
    if (!m_animationInProgress)
        return;
    // A frozen canvas skips the work but keeps the timer going, so that movement resumes by
    // itself.
    if (!m_labView->wholeFreezed) {
        // The main pane alone steps the layout; in other panes the layers still follow the nodes'
        // positions.
        if (m_paneDescription->main())
            tick();
        m_labView->moveNodeLayersToTheirPositions();
        m_labView->updateArrows();
    }
    // Posted after the work is done, so a slow tick delays the next one instead of piling up.
    m_timer = MainQueue::shared().postAfter(tickMs, [page = QPointer<SociogramViewController>(this)] {
        if (page)
            page->fire();
    });
}

void SociogramViewController::tick()
{
    // An older revision shows the positions it stored.
    if (!Preferences::standard().doAutolayout() || !m_editorController->revisions().isLastRevision())
        return;
    m_lab->step();
    m_labView->setNeedsDisplay();
    // The lab says when a resize is due, so the canvas is not measured again at each step.
    if (m_lab->timeToResizeCanvas())
        m_labView->resizeViewToContainAllElementsAndAMargin();
}

// Copies the layout's places into the stored x and y, and returns whether any was written.
// Freezing a node does not count as moving it. The writes are recorded for Undo unless the caller
// goes through persistLayoutPositions(). Older revisions are left untouched.
bool SociogramViewController::persistNodePositions(bool freezing)
{
    if (!m_lab || !m_editorController->revisions().isLastRevision())
        return false;
    bool moved = false;
    for (SociogramNode *node : m_lab->nodes()) {
        if (node->removedFromContext())
            continue;
        // The store keeps floats while the layout works in wider numbers, so the value is narrowed
        // first; otherwise rounding alone would look like a move.
        const float px = float(node->position.x);
        // Differences up to the threshold are not written, which spares the store tiny drifts. x
        // and y are judged apart, so a node may write one of them.
        if (px != node->x() && std::abs(node->x() - px) > persistThreshold) {
            node->setX(px);
            moved = true;
        }
        const float py = float(node->position.y);
        if (py != node->y() && std::abs(node->y() - py) > persistThreshold) {
            node->setY(py);
            moved = true;
        }
        if (freezing && !node->freezed())
            node->setFreezed(true);
    }
    return moved;
}

bool SociogramViewController::persistLayoutPositions(bool freezing)
{
    bool moved = false;
    // The same writing, but kept out of the undo history, since the layout moved the nodes and not
    // the writer.
    writeAsLayout([&] { moved = persistNodePositions(freezing); });
    return moved;
}

void SociogramViewController::persistLeavingPositions()
{
    // Left by the writer's action (a new sociogram shown): the places belong to its step, so that its
    // Undo gives back the places stored before it and not those the layout reached meanwhile.
    auto *chunks = dynamic_cast<ChunkUndoManager *>(&m_editorController->chunkUndoManager());
    // With any other kind of undo manager the cast gives null, and the places are written as
    // layout.
    if (chunks && chunks->inAction())
        persistNodePositions(false);
    else
        persistLayoutPositions(false);
}

// Runs `write` with undo registration turned off, or plainly when there is no context or undo
// manager. `write` must return normally, because registration is turned on again after it.
void SociogramViewController::writeAsLayout(const std::function<void()> &write)
{
    ObjectContext *context = m_editorController->objectContext();
    UndoManager *undo = context ? context->undoManager() : nullptr;
    if (undo)
        undo->disableUndoRegistration();
    write();
    if (undo)
        undo->enableUndoRegistration();
}

// Frees the nodes that were frozen merely because the page went away. Ids of nodes not in the lab
// stay in the set, so a sociogram shown at a later appearance still gets its nodes released.
void SociogramViewController::releaseLeavingPins()
{
    if (!m_lab || m_pinnedOnLeaving.empty() || !m_editorController->revisions().isLastRevision())
        return;
    // Undoing it would only pin the nodes again: the release is no step of the writer's.
    writeAsLayout([this] {
        for (SociogramNode *node : m_lab->nodes()) {
            const auto pinned = m_pinnedOnLeaving.find(node->objectId());
            if (pinned == m_pinnedOnLeaving.end())
                continue;
            // Each id is used once: if the writer pins the node later, the next appearance will
            // not free it.
            m_pinnedOnLeaving.erase(pinned);
            if (!node->removedFromContext() && node->freezed())
                node->setFreezed(false);
        }
    });
}

void SociogramViewController::restartCooling()
{
    if (m_lab)
        m_lab->resetDamping();
}

void SociogramViewController::refreshLayer(SociogramNode &node)
{
    // A node without a layer on this canvas is left alone.
    NodeLayer *layer = m_labView->LabCanvasLayers::nodeLayerFor(node);
    if (!layer)
        return;
    const qreal scale = m_labView->backingScale();
    const std::optional<QImage> image = m_adapter->imageFor(node);
    Layer::t([&] { layer->updateFrom(node, scale, image); });
    layer->setNeedsDisplay();
}

void SociogramViewController::updateMessage()
{
    // Counts what the canvas shows, not what the store holds, so the lab must be up to date before
    // this method is called.
    const int n = int(m_labView->arrows.size() + m_labView->nodeLayers.size());
    const bool shown = currentSociogram();
    // The message is 60 narrower than the content, within 200 to 700: a content 500 wide gives
    // 440, one of 1000 gives 700.
    const MessageState wanted{shown ? (n < 1 ? Message::noCharacters : Message::none) : Message::noSociogram,
                              std::clamp(qreal(m_content->width() - 60), qreal(200), qreal(700))};
    // Set before the early return below, so the slider follows the canvas even when the message
    // stays the same.
    m_zoomSlider->setEnabled(n > 0);
    // A placeholder is a tree of widgets: it is made again only when another one is wanted.
    if (m_messageState && *m_messageState == wanted)
        return;
    m_messageState = wanted;
    // The old placeholder goes first, also when no new one is wanted.
    EmptyState::remove(this);
    if (wanted.message == Message::none)
        return;
    PlaceholderRequest request;
    request.root = this;
    // At most 700 wide, and never wider than the page, so that a narrow window shows all of it.
    request.width = wanted.width;
    request.bgColor = namedColorPaperColor().current();
    request.hideIf = true;
    if (shown) {
        request.explanation = loc(m_editorController->pageQueries().bookBased()
                                      ? LocalizedString::ORGANIZE_SOCIOGRAM_NO_CHARACTERS_TEXT_SECTION
                                      : LocalizedString::ORGANIZE_SOCIOGRAM_NO_CHARACTERS_TEXT);
        // Covers the canvas alone, so the buttons for adding characters stay within reach. Without
        // a sociogram there is nothing to add to, and the whole content is covered.
        request.cover = m_labView;
        request.image = SociogramPageImages::noSociogramCharacters();
    } else {
        request.explanation = loc(LocalizedString::ORGANIZE_SOCIOGRAM_NO_SOCIOGRAM_TEXT);
        request.cover = m_content;
        request.image = SociogramPageImages::noSociograms();
    }
    EmptyState::toggle(request);
}

void SociogramViewController::invalidateThumbnail()
{
    // The stored picture no longer matches the canvas; saveImage() makes a new one.
    if (Sociogram *shown = currentSociogram(); shown && shown->hugeThumbnail)
        shown->hugeThumbnail.reset();
}

void SociogramViewController::enableButtons(bool enabled)
{
    // Characters are added only to the last revision.
    const bool editable = enabled && m_editorController->revisions().isLastRevision();
    m_addPersonButton->setEnabled(editable);
    m_addAllCharakter->setEnabled(editable);
    m_addTextButton->setEnabled(editable);
}

// --- Selection

void SociogramViewController::selectionObjectsDidChange(SelectionObjectsCategory, SelectionObjectsKind kind,
                                                        const SelectedObjects &objects, bool)
{
    if (kind == SelectionObjectsKind::sociogram) {
        // The sociogram comes from the objects passed in, not from the selection, so
        // revisionChanged() and viewWillAppear() can use this method to show one again.
        Sociogram *shown = sociogramPageFirstOf<Sociogram>(objects);
        m_labView->setVisible(shown);
        // Writes the places of the sociogram being left, and therefore has to come before reset()
        // drops its nodes from the lab.
        persistLeavingPositions();
        m_lab->reset();
        if (shown) {
            // The nodes start from their stored places.
            for (SociogramNode *node : shown->allNodes())
                m_lab->add(*node, node->x(), node->y());
            m_labView->resizeViewToContainAllElementsAndAMargin();
            // The layers must be brought to their places before the relations are added below.
            m_labView->updateNodes();
            m_labView->moveNodeLayersToTheirPositions();
            // Every arrow finds the layers of both its nodes.
            for (SociogramRelation *relation : shown->allRelations())
                m_lab->add(*relation);
            m_labView->setNeedsDisplay();
            if (const QVariant zoom = m_paneDescription->dynamicValues.value(sociogramZoomPaneKey); zoom.isValid()) {
                // The window's zoom wins over the canvas's present one. Since assign() leaves the
                // slider alone, it is set right after.
                assign(SociogramZoom::clamped(zoom.toDouble()));
                zoomToSlider();
            }
            animate();
            m_labView->resizeViewToContainAllElementsAndAMargin();
        }
        enableButtons(shown);
    } else if (kind == SelectionObjectsKind::sociogramNode || kind == SelectionObjectsKind::sociogramRelation) {
        // Selecting a node or relation changes borders and touch bar; the lab and the layout go on
        // undisturbed.
        m_labView->showSelectedBorders();
        m_labView->touchbarBuilder.reset();
        m_labView->setNeedsDisplay();
    }
    updateMessage();
    enableButtons(currentSociogram());
}

void SociogramViewController::selectionObjectsActivated()
{
    const SelectedObjects &selected
        = m_selectionObjects->objectsFor(SelectionObjectsCategory::select, SelectionObjectsKind::sociogram);
    // An empty selection changes nothing here and leaves the canvas as it was.
    if (!selected.empty())
        selectionObjectsDidChange(SelectionObjectsCategory::select, SelectionObjectsKind::sociogram, selected, false);
}

// --- Changes

void SociogramViewController::coreDataNotification(const CoreDataNotificationObject &info)
{
    m_labView->touchbarBuilder.reset();
    // Once set, the flag stays until the next viewWillAppear(), so the canvas is fitted again at
    // the end of each later notification too, and viewWillDisappear() drops the thumbnail.
    if (info.contains<Sociogram>())
        m_sociogramChanged = true;
    if (info.contains<SociogramNode>()) {
        m_sociogramChanged = true;
        invalidateThumbnail();
    }

    // Nodes first, so that every new arrow finds the layers of both its nodes.
    for (ManagedObject *object : info.inserted()) {
        auto *node = dynamic_cast<SociogramNode *>(object);
        // Leaves out nodes of other sociograms and those already deleted again by the time the
        // change is heard.
        if (!node || node->removedFromContext() || node->sociogram() != currentSociogram())
            continue;
        m_lab->add(*node, node->x(), node->y());
        invalidateThumbnail();
        animate();
        // A new node disturbs the balance the others had reached, so the damping starts over.
        restartCooling();
    }
    for (ManagedObject *object : info.inserted()) {
        auto *relation = dynamic_cast<SociogramRelation *>(object);
        if (!relation || relation->removedFromContext() || relation->sociogram() != currentSociogram())
            continue;
        m_lab->add(*relation);
        m_sociogramChanged = true;
        invalidateThumbnail();
        restartCooling();
        // createRelation() selects its new relation, and the arrow that should show this exists
        // just now.
        m_labView->showSelectedBorders();
        animate();
    }

    for (ManagedObject *object : info.updated()) {
        if (auto *charakter = dynamic_cast<Charakter *>(object)) {
            // A character's name and picture appear in its nodes, so each of them on the canvas is
            // refreshed, though the nodes themselves did not change.
            for (SociogramNode *node : m_lab->nodes()) {
                if (node->charakter() == charakter)
                    refreshLayer(*node);
            }
        } else if (dynamic_cast<Sociogram *>(object)) {
            m_labView->setNeedsDisplay();
        } else if (auto *node = dynamic_cast<SociogramNode *>(object)) {
            if (node->sociogram() != currentSociogram() || !m_labView->LabCanvasLayers::nodeLayerFor(*node))
                continue;
            // The store wins over the layout here, as after an Undo. The place is held twice, by
            // the node and by its Box2D body, and both must be set or the simulation would go on
            // from the old one.
            node->position = Vector(node->x(), node->y());
            m_lab->bodyFor(*node)->SetTransform(b2Vec2(node->x(), node->y()), 0);
            refreshLayer(*node);
            invalidateThumbnail();
            const QStringList keys = info.changes().value(node);
            // A change of colour or text alone does not set the layout moving again.
            if (keys.contains(QStringLiteral("x")) || keys.contains(QStringLiteral("freezed")))
                restartCooling();
        } else if (auto *relation = dynamic_cast<SociogramRelation *>(object)) {
            if (Arrow *arrow = m_labView->LabCanvasLayers::arrowFor(*relation))
                arrow->updateFrom(*relation, m_labView->backingScale());
            invalidateThumbnail();
        }
    }

    for (ManagedObject *object : info.deleted()) {
        if (auto *node = dynamic_cast<SociogramNode *>(object)) {
            // The lab's own list is asked instead of node->sociogram(), because deletion cuts a
            // node's links.
            const auto &nodes = m_lab->nodes();
            if (std::find(nodes.begin(), nodes.end(), node) != nodes.end()) {
                m_lab->deleteNode(*node);
                invalidateThumbnail();
            }
        } else if (auto *relation = dynamic_cast<SociogramRelation *>(object)) {
            const auto &relations = m_lab->relations();
            if (std::find(relations.begin(), relations.end(), relation) != relations.end()) {
                m_lab->deleteRelation(*relation);
                invalidateThumbnail();
            }
        }
        restartCooling();
    }

    m_lab->activated = true;
    if (m_sociogramChanged) {
        m_labView->resizeViewToContainAllElementsAndAMargin();
        Sociogram *shown = currentSociogram();
        // Without a sociogram there is no grid setting to pass on.
        m_labView->updateGridLines(shown ? std::optional<bool>(shown->grid()) : std::nullopt);
        m_labView->moveNodeLayersToTheirPositions();
        animate();
    }
    updateMessage();
}

void SociogramViewController::revisionChanged()
{
    // The layers belong to the revision that was shown. The arrows' layers must not outlive their arrows,
    // so the whole canvas goes and the selected sociogram is shown again when it is of the new revision.
    m_lab->reset();
    Sociogram *shown = currentSociogram();
    // A selected sociogram of another revision is not shown, and the canvas stays empty.
    if (shown && shown->revision() == &m_editorController->revision())
        selectionObjectsDidChange(SelectionObjectsCategory::select, SelectionObjectsKind::sociogram,
                                  {SelectedObject(static_cast<ManagedObject *>(shown))}, false);
    updateMessage();
    enableButtons(currentSociogram());
}

// --- Zoom

void SociogramViewController::zoomSliderChanged()
{
    const qreal zoom = SociogramZoom::zoomForSlider(m_zoomSlider->doubleValue());
    // An unchanged zoom is skipped, which spares a write to the metadata and a new layout of the
    // canvas.
    if (zoom != m_labView->infiniteViewZoom())
        assign(zoom);
}

// Stores the zoom in the document and brings the whole canvas to it. The slider is not touched, so
// callers other than the slider itself follow up with zoomToSlider().
void SociogramViewController::assign(qreal zoom)
{
    zoom = SociogramZoom::clamped(zoom);
    if (PackageMetadata *metadata = m_packageManager->metadata())
        metadata->set(ArchiveValue(double(zoom)), sociogramZoomMetadataKey);
    // Comes before the rest, which fits the canvas, the grid and the places by the zoom set here.
    m_labView->setInfiniteViewZoom(zoom);
    m_labView->ideaZoomChanged();
    m_labView->resizeViewToContainAllElementsAndAMargin();
    // Scales each node's layer about its place; the places themselves change in
    // moveNodeLayersToTheirPositions() below.
    for (NodeLayer *layer : m_labView->nodeLayers)
        layer->zoom(zoom);
    Sociogram *shown = currentSociogram();
    m_labView->updateGridLines(shown ? std::optional<bool>(shown->grid()) : std::nullopt);
    m_labView->updateNodes();
    m_labView->moveNodeLayersToTheirPositions();
    // Comes last, because the arrows run between nodes that have just been moved.
    m_labView->updateArrows();
}

void SociogramViewController::zoomToSlider()
{
    m_zoomSlider->setDoubleValue(SociogramZoom::sliderForZoom(m_labView->infiniteViewZoom()));
}

void SociogramViewController::zoomIn()
{
    assign(SociogramZoom::zoomedIn(m_labView->infiniteViewZoom()));
    zoomToSlider();
}

void SociogramViewController::zoomOut()
{
    assign(SociogramZoom::zoomedOut(m_labView->infiniteViewZoom()));
    zoomToSlider();
}

void SociogramViewController::addMenus()
{
    QWidget *shownWindow = window();
    // A page that is its own window sits in no host window, so there are no menus to fill.
    if (!shownWindow || shownWindow == this)
        return;
    MenuManager &menus = MenuManager::shared(this, *shownWindow);
    menus.add(MenuItemId::menuZoomIn);
    // Belongs to the entry just added, so it has to be set before the next add().
    menus.currentMenuEntry()->action = [this] { zoomIn(); };
    menus.add(MenuItemId::menuZoomOut);
    menus.currentMenuEntry()->action = [this] { zoomOut(); };
}

void SociogramViewController::removeMenus()
{
    // Asks for an existing manager, so that none is made just to remove entries from it.
    if (QWidget *shownWindow = window())
        if (MenuManager *menus = MenuManager::existing(*shownWindow))
            menus->removeEntries(this);
}

// --- The popovers

namespace {

// Opens `list` in a popover of `size` below the middle of `button`, over the canvas, and keeps the
// popover in `shown` (set before it shows). The popover deletes itself, and the list, when it closes.
void showSociogramListPopover(QWidget *list, QSize size, QPushButton &button, QWidget *parent,
                              QPointer<Popover> &shown)
{
    auto *popover = new Popover(list, parent);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setContentSize(size);
    shown = popover;
    // One pixel at the middle of the button's lower edge: a button 120 by 30 gives the point (60,
    // 29).
    const QRect anchor(button.width() / 2, button.height() - 1, 1, 1);
    popover->show(anchor, &button, Popover::Edge::Bottom);
}

} // namespace

void SociogramViewController::showCharacterList()
{
    // A second click replaces the open popover, so that there is one at a time.
    if (m_addOnePopover)
        m_addOnePopover->close();
    // Made without a parent, since the popover takes it over below.
    auto *list = new CharacterListViewController();
    list->setObjectName(QStringLiteral("SociogramAddOneList"));
    list->listViewDelegate = std::make_unique<OrganizerSociogramAddOneCharacterListDelegate>(*this, this);
    list->listViewDelegate->emptyMessageTitle = loc(LocalizedString::SOCIOGRAM_NO_CHARACTERS_TO_ADD);
    list->listViewDelegate->emptyMessageText = QString();
    m_addOneCharacterVC = list;
    showSociogramListPopover(list, QSize(280, 360), *m_addPersonButton, this, m_addOnePopover);
}

void SociogramViewController::showSceneList()
{
    if (m_addAllPopover)
        m_addAllPopover->close();
    auto *list = new SceneListViewController();
    list->setObjectName(QStringLiteral("SociogramAddAllList"));
    list->controller = m_editorController;
    list->packageManager = m_packageManager;
    // This list is for choosing scenes, so it offers no making or deleting of them.
    list->withCreateAndDestroy = false;
    list->listViewDelegate = std::make_unique<OrganizerSociogramAddAllDelegate>(*this, this);
    list->listViewDelegate->emptyMessageTitle = loc(LocalizedString::SOCIOGRAM_NO_CHARACTERS_TO_ADD);
    list->listViewDelegate->emptyMessageText = QString();
    m_addAllVC = list;
    showSociogramListPopover(list, QSize(340, 400), *m_addAllCharakter, this, m_addAllPopover);
}

// --- Adding

void SociogramViewController::selectForInspector(SelectionObjectsKind kind, ManagedObject *object, qint64 aggregation)
{
    m_selectionObjects->select(SelectionObjectsCategory::select, kind, std::optional<SelectedObject>(object), true);
    // The number goes with the kind selected before: newNode() passes 1, createRelation() passes
    // 2.
    m_selectionObjects->select(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation,
                               std::optional<SelectedObject>(aggregation), true);
}

// Makes a node at a place in model units and selects it. The callers open the undo step, which
// must still be open here so that node and selection belong to it. Without a context or a current
// sociogram nothing is made.
void SociogramViewController::newNode(Charakter *charakter, const QPointF &at)
{
    ObjectContext *context = m_packageManager->objectContext();
    Sociogram *shown = currentSociogram();
    if (!context || !shown)
        return;
    // A character node gets no label of its own, because its layer shows the character's full
    // name.
    const std::optional<QString> label
        = charakter ? std::nullopt : std::optional<QString>(loc(LocalizedString::NEW_SOCIOGRAM_TEXT));
    SociogramNode *node = newSociogramNode(*context, &m_editorController->revision(), float(at.x()), float(at.y()),
                                           label, charakter, shown, newNodeBorderColor, newNodeSize);
    if (node)
        selectForInspector(SelectionObjectsKind::sociogramNode, node, 1);
}

void SociogramViewController::addOneSelectedWithoutClosing(Charakter *element)
{
    // The check for an existing node makes a second click on the plus of the same row harmless.
    Sociogram *shown = currentSociogram();
    if (!element || !shown || shown->contains(element) || !m_editorController->editable())
        return;
    const QPointF at = unusedPlace({}).first;
    // Lasts to the end of the method, so all that newNode() does falls into this one step.
    const UndoStep step(*m_editorController, QStringLiteral("Add to Sociogram"));
    newNode(element, at);
}

void SociogramViewController::addAllSelected(Scene *scene, bool close)
{
    // Done before the checks, so the popover closes even when nothing can be added.
    if (close && m_addAllPopover)
        m_addAllPopover->close();
    if (!scene || !m_editorController->editable())
        return;
    const std::vector<Charakter *> characters = scene->allCharaktersInside();
    if (characters.empty())
        return;
    // The places given out in this loop. They are kept here because unusedPlace() otherwise knows
    // just the layers already on the canvas, which come through coreDataNotification().
    std::vector<QRectF> placed;
    const UndoStep step(*m_editorController, QStringLiteral("Add Scene to Sociogram"));
    for (Charakter *charakter : characters) {
        // Read anew for each character, as newNode() changes the selection. Characters already in
        // the sociogram are passed over.
        Sociogram *shown = currentSociogram();
        if (!shown || shown->contains(charakter))
            continue;
        const auto [at, rect] = unusedPlace(placed);
        placed.push_back(rect);
        newNode(charakter, at);
    }
}

void SociogramViewController::addText()
{
    if (!currentSociogram() || !m_editorController->editable())
        return;
    const UndoStep step(*m_editorController, QStringLiteral("Add Text"));
    newNode(nullptr, unusedPlace({}).first);
}

// Searches outward from the middle of the view for a spot where a new node overlaps nothing.
// Returns its centre in model units and its rectangle in canvas pixels; `considerAlso` must be in
// canvas pixels too, as the returned rectangles are.
std::pair<QPointF, QRectF> SociogramViewController::unusedPlace(const std::vector<QRectF> &considerAlso) const
{
    const LabView &canvas = *m_labView;
    const qreal zoom = canvas.infiniteViewZoom();
    const QPointF centre(canvas.viewportX * zoom + canvas.offset().x(), canvas.viewportY * zoom + canvas.offset().y());
    std::vector<QRectF> taken = considerAlso;
    for (const NodeLayer *layer : canvas.nodeLayers)
        taken.push_back(layer->frame());
    // A random start keeps new nodes from lining up in the same direction.
    float angle = float(Random::uniform(0.0, 3.0));
    qreal radius = 0;
    // The ellipse grows by 10 pixels a turn, so it leaves every finite set of rectangles behind.
    for (;;) {
        // The ellipse is four times as wide as high: radius 10 reaches 40 to the sides and 10 up
        // and down. At radius 0 every angle gives the centre itself, so the middle of the view is
        // tried first.
        const QRectF candidate(std::sin(angle) * 4 * radius + centre.x() - newNodeWidth / 2,
                               std::cos(angle) * radius + centre.y() - newNodeHeight / 2, newNodeWidth, newNodeHeight);
        const bool free = std::none_of(taken.begin(), taken.end(),
                                       [&](const QRectF &rect) { return rect.intersects(candidate); });
        if (free) {
            const QPointF mid = candidate.center();
            // Undoes the canvas's zoom and offset: a middle at x 400 with offset 100 and zoom 30
            // lies at 10 in model units.
            return {QPointF((mid.x() - canvas.offset().x()) / zoom, (mid.y() - canvas.offset().y()) / zoom), candidate};
        }
        // 0.2 radians a try makes about 31 tries a turn.
        angle += 0.2f;
        if (angle > 2 * std::numbers::pi_v<float>) {
            angle -= 2 * std::numbers::pi_v<float>;
            radius += 10;
        }
    }
}

void SociogramViewController::createRelation(SociogramNode &source, SociogramNode &target)
{
    Sociogram *shown = currentSociogram();
    // A node cannot be related to itself.
    if (&source == &target || !shown || !m_editorController->editable())
        return;
    // One relation for each direction: a second from A to B is refused, while one from B to A is
    // still allowed.
    for (const SociogramRelation *relation : m_lab->relations()) {
        if (relation->sourceNode() == &source && relation->targetNode() == &target && !relation->removedFromContext())
            return;
    }
    ObjectContext *context = m_packageManager->objectContext();
    if (!context)
        return;
    // Its own undo step: it must not join the addition or the drag before it.
    const UndoStep step(*m_editorController, QStringLiteral("New Relation"));
    SociogramRelation *relation = newSociogramRelation(*context, &m_editorController->revision(), shown, &source,
                                                       &target, QString(), K, 1, 0);
    if (relation)
        selectForInspector(SelectionObjectsKind::sociogramRelation, relation, 2);
}

void SociogramViewController::nodeDraggingStopped(const std::vector<SociogramNode *> &nodes)
{
    if (!m_editorController->revisions().isLastRevision())
        return;
    // The drop is one undo step: it never joins the edit before it (the inspector's mood, say).
    const UndoStep step(*m_editorController, nodes.size() == 1 ? QStringLiteral("Move Node") : QStringLiteral("Move Nodes"));
    const qreal zoom = m_labView->infiniteViewZoom();
    for (SociogramNode *node : nodes) {
        NodeLayer *layer = m_labView->LabCanvasLayers::nodeLayerFor(*node);
        // Just nodes shown on this canvas can be dragged, so a missing layer means that lab and
        // canvas have come apart.
        if (!layer)
            fatalError(QStringLiteral("a dragged sociogram node has no layer on the canvas"));
        // From canvas pixels back to model units: a layer at x 400 with offset 100 and zoom 30
        // gives 10.
        const qreal x = (layer->position().x() - m_labView->offset().x()) / zoom;
        const qreal y = (layer->position().y() - m_labView->offset().y()) / zoom;
        // A node dropped where it was stays free.
        if (!node->freezed()
            && (std::abs(node->position.x - x) > pinThreshold || std::abs(node->position.y - y) > pinThreshold))
            node->setFreezed(true);
        // Set after the comparison above, which needs the old place.
        node->position = Vector(x, y);
        m_lab->bodyFor(*node)->SetTransform(b2Vec2(float(x), float(y)), 0);
    }
    // Called directly and not as layout, so the drop can be undone. It writes every node of the
    // lab, so places the layout has reached meanwhile join this step. Pinning was settled above,
    // hence false.
    persistNodePositions(false);
}

void SociogramViewController::doDelete()
{
    if (!m_editorController->editable())
        return;
    const UndoStep step(*m_editorController, QStringLiteral("Delete"));
    persistNodePositions(false);
    // A copy, so deleting the nodes cannot change the list being walked.
    const SelectedObjects nodes = m_selectionObjects->selected(SelectionObjectsKind::sociogramNode);
    for (const SelectedObject &selected : nodes) {
        const auto *object = std::get_if<ManagedObject *>(&selected);
        auto *node = object ? dynamic_cast<SociogramNode *>(*object) : nullptr;
        if (!node || node->removedFromContext())
            continue;
        // The store only cuts a deleted node's links: its relations would stay without an end.
        std::vector<SociogramRelation *> touching;
        // The relations are gathered before the node is deleted, because afterwards its links no
        // longer lead to them.
        if (Sociogram *owner = node->sociogram()) {
            for (SociogramRelation *relation : owner->allRelations())
                if (relation->sourceNode() == node || relation->targetNode() == node)
                    touching.push_back(relation);
        }
        node->deleteFromContext();
        // Each is checked again, so that a relation already gone is not deleted twice.
        for (SociogramRelation *relation : touching)
            if (!relation->removedFromContext())
                relation->deleteFromContext();
    }
    const SelectedObjects relations = m_selectionObjects->selected(SelectionObjectsKind::sociogramRelation);
    for (const SelectedObject &selected : relations) {
        const auto *object = std::get_if<ManagedObject *>(&selected);
        auto *relation = object ? dynamic_cast<SociogramRelation *>(*object) : nullptr;
        // A selected relation may have gone with one of its nodes above.
        if (relation && !relation->removedFromContext())
            relation->deleteFromContext();
    }
}

// --- Saving the picture

void SociogramViewController::saveImage()
{
    Sociogram *shown = currentSociogram();
    PackageSociogramPictureStore store(*m_packageManager);
    // Rendered anew on each save, so the file shows the canvas as it is now.
    if (shown)
        SociogramPicture::generateSociogramPNG(*m_labView, shown, store);
    // Empty without a sociogram, without a picture or when the picture's file is missing. Past the
    // check below `shown` is therefore not null.
    const std::optional<QString> source = shown && shown->hugeThumbnail ? store.existingFile(*shown->hugeThumbnail)
                                                                        : std::nullopt;
    if (!source) {
        Alerts::showNotice(window(), tr("There is no picture to save."),
                           tr("Add characters to the sociogram first."), tr("OK"), std::nullopt);
        return;
    }
    // A name of nothing but spaces falls back to the general one; " Family " gives "Family.png".
    const QString suggested = (shown->fullname().trimmed().isEmpty() ? tr("Sociogram") : shown->fullname().trimmed())
                              + QStringLiteral(".png");
    if (!saveChooser)
        return;
    const std::optional<QString> chosen = saveChooser->chooseFile(window(), suggested);
    if (!chosen)
        return;
    // Written beside the chosen file and renamed over it at the end: a failure leaves the old file whole.
    QFile input(*source);
    QSaveFile output(*chosen);
    // The output is not opened when the picture cannot be read.
    bool written = input.open(QIODevice::ReadOnly) && output.open(QIODevice::WriteOnly);
    if (written) {
        const QByteArray bytes = input.readAll();
        // A short write counts as a failure, and then commit() is not reached, which is what puts
        // the new file in place.
        written = output.write(bytes) == bytes.size() && output.commit();
    }
    if (!written) {
        // Gives up the temporary file, and the user is told which file could not be written.
        output.cancelWriting();
        Alerts::showNotice(window(), tr("The picture could not be saved."),
                           tr("\u201c%1\u201d could not be written.").arg(QFileInfo(*chosen).fileName()), tr("OK"),
                           std::nullopt);
    }
}
