/*
 * Shows a board of idea cards and the arrows between them as layers, and gives them the look that
 * the selection asks for. Layers are made by addCard and addRelation, or for a whole collection by
 * changeCollection; the list of card layers, the map from card to first layer and the list of
 * arrows have to change together. Mouse, key and drag events go to the input object first. Clicks
 * and selection rectangles write to the shared selection, and the borders and resize handles are
 * worked out by reading it back. Until attach supplies the owner and the selection, the methods
 * that need them return early or use defaults.
 */
#include "Panes/CreativeCorner/IdeaView/IdeaView.h"

#include "Panes/CreativeCorner/IdeaView/IdeaViewOwner.h"

#include "Components/IdeaCards/CardTypes/CardLayer.h"
#include "Components/IdeaCards/CardTypes/ImageCardLayer.h"
#include "Components/IdeaCards/CardTypes/TimeLineLayer.h"
#include "Components/IdeaCards/CardTypes/TitleCardLayer.h"
#include "Components/IdeaCards/IdeaCardStripLayers.h"
#include "Components/IdeaCards/Misc/IdeaArrow.h"
#include "Components/IdeaCards/Misc/ResizeHandles.h"
#include "Components/IdeaCards/Snapping/SnapLineContainer.h"
#include "Kit/Layers/ArrowLayers.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/Panes/SerialKiller.h"

#include "Foundation/MainQueue.h"
#include "Model/Card.h"
#include "Model/CardRelation.h"
#include "Model/IdeaCollection.h"
#include "Model/Revision.h"
#include "Selection/SelectionObjects.h"
#include "Services/ColorExtensions.h"

#include <QBrush>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

// serialize and deserialize share these keys. With a changed spelling, deserialize would find
// nothing in a description written before and would leave zoom and viewport as they are.
const QString IdeaView::zoomKey = QStringLiteral("IdVi-zoom");
const QString IdeaView::viewportXKey = QStringLiteral("IdVi-viewport x");
const QString IdeaView::viewportYKey = QStringLiteral("IdVi-viewport y");

namespace {

using Category = SelectionObjectsCategory;
using Kind = SelectionObjectsKind;

// The look of an unselected card: a faint grey shadow down and left of the rounded card.
void ideaViewUnselectedLook(Layer &layer)
{
    Layer::t([&] {
        layer.setShadowColor(QColor(128, 128, 128));
        layer.setShadowRadius(2);
        layer.setShadowOpacity(0.2);
        layer.setShadowOffset(QPointF(-2, -2));
        layer.reshadow(layer.bounds().width(), layer.bounds().height());
    });
}

} // namespace

IdeaView::IdeaView(QWidget *parent)
    : InfiniteView(parent)
{
    // Lets the view take the keyboard focus by click as well as by Tab; without focus
    // keyPressEvent would get no keys.
    setFocusPolicy(Qt::StrongFocus);
    // Repaints one rectangle around what changed: Qt copies the cards' pictures straight into a rectangle,
    // but into a clip of several rectangles span by span, handing the spans to other threads.
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    setAcceptDrops(true);
    // The viewport is the widget under the mouse in a scroll area, so it needs the flag itself;
    // its drag events are then handed on to the handlers below.
    viewport()->setAcceptDrops(true);
    // Hovering over a card's disc shows it.
    viewport()->setMouseTracking(true);
    m_handles = std::make_unique<ResizeHandles>(rootLayer());
    m_input = std::make_unique<IdeaViewInput>(*this);
    m_arranging = std::make_unique<IdeaViewArranging>(*this);
    Layer::t([&] { rootLayer().setZPosition(boardZ); });
    // No owner is attached yet, so selectedCollection gives null and the base colour is number 0
    // of the canvas colours. attach calls this again, once the owner can name a collection.
    updateBackground();
    SerialKiller::registerClient(
        *this, *this, [this](PaneDescription &description) { serialize(description); },
        [this](PaneDescription &description) { deserialize(description); });
}

IdeaView::~IdeaView()
{
    // The gesture's lines and provisional arrow go before the board's layers.
    m_input.reset();
    for (const auto &arrow : m_arrows)
        arrow->removeFromBoard();
}

// Comes before the first picture card is added: addCard passes m_assets to a picture layer only at
// the moment it builds it. The background is set again because its colour depends on the owner's
// selected collection.
void IdeaView::attach(IdeaViewOwner *owner, SelectionObjects *selectionObjects, const AssetLocator *assets,
                      CardOrderer *cardOrderer)
{
    m_owner = owner;
    m_selectionObjects = selectionObjects;
    m_assets = assets;
    m_arranging->attach(selectionObjects, cardOrderer);
    updateBackground();
}

// Device pixels per logical pixel, which may be a fraction such as 1.5. It can change when the
// window moves to another screen, so callers ask for it again with each piece of work.
qreal IdeaView::backingScale() const
{
    return devicePixelRatioF();
}

QImage IdeaView::targetImage()
{
    return IdeaCardStripLayers::arrowSourceDisc();
}

// Null when the object holds something other than a managed object, such as the number of the
// aggregation state, and when the managed object is not a card.
Card *IdeaView::cardOf(const SelectedObject &object)
{
    if (const auto *managed = std::get_if<ManagedObject *>(&object))
        return dynamic_cast<Card *>(*managed);
    return nullptr;
}

IdeaComponent *IdeaView::cardViewOf(const Card *card) const
{
    const auto found = m_firstLayerOfCard.find(card);
    return found == m_firstLayerOfCard.end() ? nullptr : found->second;
}

// --- Input

std::shared_ptr<TouchBarBuilder> IdeaView::makeTouchBar()
{
    return m_input->makeTouchBar();
}

// The input object answers true when it has used the event, and only otherwise does the base view
// get it. Double click, release, context menu and key press follow the same rule; mouse moves go
// to the input object alone.
void IdeaView::mousePressEvent(QMouseEvent *event)
{
    if (!m_input->mousePress(*event))
        InfiniteView::mousePressEvent(event);
}

void IdeaView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_input->mouseDoubleClick(*event))
        InfiniteView::mouseDoubleClickEvent(event);
}

void IdeaView::mouseMoveEvent(QMouseEvent *event)
{
    m_input->mouseMove(*event);
}

void IdeaView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_input->mouseRelease(*event))
        InfiniteView::mouseReleaseEvent(event);
}

void IdeaView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_input->contextMenu(*event))
        InfiniteView::contextMenuEvent(event);
}

void IdeaView::keyPressEvent(QKeyEvent *event)
{
    if (!m_input->keyPress(*event))
        InfiniteView::keyPressEvent(event);
}

// The drag events are not passed to the base view, so the input object has to accept the enter
// event itself: Qt sends no moves and no drop to a widget that has not accepted it.
void IdeaView::dragEnterEvent(QDragEnterEvent *event)
{
    m_input->dragEnter(*event);
}

void IdeaView::dragMoveEvent(QDragMoveEvent *event)
{
    m_input->dragMove(*event);
}

void IdeaView::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_input->dragLeave(*event);
}

void IdeaView::dropEvent(QDropEvent *event)
{
    m_input->drop(*event);
}

// --- The picture

IdeaComponent *IdeaView::addCard(Card *card)
{
    // Read once, so that the layer's constructor, its contents scale and its placement all work
    // with the same scale.
    const qreal scale = backingScale();
    const qint64 size = card->size();
    std::unique_ptr<IdeaComponent> layer;
    // Kinds outside the four (a damaged document) fall to the text card, the kind the selection
    // already treats them as.
    switch (cardKindFromRawValue(card->kind()).value_or(CardKind::vanilla)) {
    case CardKind::vanilla:
        layer = std::make_unique<CardLayer>(this, card, scale, size, targetImage());
        break;
    case CardKind::image:
        layer = std::make_unique<ImageCardLayer>(this, card, scale, size, m_assets, targetImage());
        break;
    case CardKind::title:
        layer = std::make_unique<TitleCardLayer>(this, card, scale, size, targetImage());
        break;
    case CardKind::timeline:
        layer = std::make_unique<TimeLineLayer>(this, card, scale, size);
        break;
    }
    // The layer tree takes over the layer; m_cardViews and m_firstLayerOfCard keep plain pointers
    // to it. Whoever takes the layer out of the tree must also drop it from both.
    auto *added = static_cast<IdeaComponent *>(rootLayer().addSublayer(std::move(layer)));
    Layer::t([&] { added->setContentsScale(scale); });
    // Cards move and repaint far more often than their look changes: each card keeps one picture of
    // itself with all its parts, made again when any of them changes. A dimmed card's parts keep their
    // own pictures.
    added->forSelfAndEachChild([](Layer &part) { part.setShouldRasterize(true); });
    added->setRasterizesSublayers(true);
    m_cardViews.push_back(added);
    // emplace leaves an existing entry alone, so a card added twice keeps its first layer here,
    // while m_cardViews holds both.
    m_firstLayerOfCard.emplace(card, added);
    added->centerCard(scale);
    added->setNeedsDisplay();
    return added;
}

IdeaArrow *IdeaView::addRelation(CardRelation *relation)
{
    const qreal scale = backingScale();
    m_arrows.push_back(std::make_unique<IdeaArrow>(this, rootLayer(), relation, QString(), 0, scale));
    IdeaArrow *arrow = m_arrows.back().get();
    arrow->refresh(relation, scale);
    // Both cards need their layers by now: without them the arrow gets no end points from this
    // call and waits for a later refresh.
    refreshArrows();
    return arrow;
}

// Arrows that end at the card are left on the board; removeRelation takes those off. Until then
// refreshArrows finds no layer for that end and leaves the arrow's line where it was.
void IdeaView::removeCard(const Card *card)
{
    // Every layer of the card goes.
    m_firstLayerOfCard.erase(card);
    // The test also does the removing, which works because erase_if asks exactly once for each
    // element.
    std::erase_if(m_cardViews, [&](IdeaComponent *layer) {
        if (layer->card() != card)
            return false;
        // The input object is told while the pointer is still good; once removed from its
        // superlayer, the layer may be gone.
        m_input->forgetLayer(layer);
        layer->removeFromSuperlayer();
        return true;
    });
}

void IdeaView::removeRelation(const CardRelation *relation)
{
    std::erase_if(m_arrows, [&](const std::unique_ptr<IdeaArrow> &arrow) {
        if (arrow->cardRelation() != relation)
            return false;
        // Has to come before the return: erase_if destroys the arrow afterwards.
        arrow->removeFromBoard();
        return true;
    });
}

// Replaces the whole board. The old layers and arrows go first, then the cards are made before the
// arrows, since refreshArrows takes the arrows' end points from the card layers. An empty list of
// cards is allowed and leaves an empty board.
void IdeaView::changeCollection(const std::vector<Card *> &newCards, const std::vector<CardRelation *> &newRelations)
{
    for (IdeaComponent *layer : m_cardViews) {
        m_input->forgetLayer(layer);
        layer->removeFromSuperlayer();
    }
    m_cardViews.clear();
    m_firstLayerOfCard.clear();
    for (const auto &arrow : m_arrows)
        arrow->removeFromBoard();
    m_arrows.clear();

    std::vector<IdeaComponent *> added;
    added.reserve(newCards.size());
    for (Card *card : newCards)
        added.push_back(addCard(card));
    m_arrows.reserve(newRelations.size());
    // One arrow refresh for all of them, not one per relation.
    const qreal scale = backingScale();
    for (CardRelation *relation : newRelations) {
        m_arrows.push_back(std::make_unique<IdeaArrow>(this, rootLayer(), relation, QString(), 0, scale));
        m_arrows.back()->refresh(relation, scale);
    }

    refreshArrows();
    resizeViewToContainAllElementsAndAMargin();
    // Grid and background come from the selected collection, not from the cards passed in, so the
    // selection has to name the new collection before this method is called.
    updateGridLines(gridOfSelectedCollection());
    updateBackground();
    // addCard does not tell a layer the view's zoom, so each new layer is given the current one
    // here.
    const qreal zoom = infiniteViewZoom();
    for (IdeaComponent *layer : added)
        layer->zoom(zoom);
}

// Draws each arrow between the centres of its two card layers and sets its depth. The centres are
// read from the layers' frames, not from the model, so after a change of position the card layers
// have to be moved first, as moveElementsToTheirPositions does.
void IdeaView::refreshArrows()
{
    // Built once per refresh, so that the work grows with cards plus arrows instead of searching
    // the cards for each arrow. The walk below runs backwards so that the first layer of a card is
    // written last and wins.
    std::unordered_map<const Card *, IdeaComponent *> layers;
    layers.reserve(m_cardViews.size());
    // The first layer of a card answers, as a search of the list would.
    for (auto it = m_cardViews.rbegin(); it != m_cardViews.rend(); ++it)
        layers[(*it)->card()] = *it;
    auto layerOf = [&](const Card *card) -> IdeaComponent * {
        if (!card)
            return nullptr;
        auto found = layers.find(card);
        return found == layers.end() ? nullptr : found->second;
    };
    Layer::t([&] {
        for (const auto &arrow : m_arrows) {
            CardRelation *relation = arrow->cardRelation();
            // The arrow of a deleted relation is left untouched until removeRelation drops it; its
            // cards are not asked for.
            if (!relation || relation->removedFromContext())
                continue;
            Card *source = relation->sourceCard();
            Card *target = relation->targetCard();
            IdeaComponent *sourceLayer = layerOf(source);
            IdeaComponent *targetLayer = layerOf(target);
            // With one end missing the line stays as it was, but the depth below is still set.
            if (sourceLayer && targetLayer) {
                const QPointF from = sourceLayer->frame().center();
                const QPointF to = targetLayer->frame().center();
                arrow->moveTo(from.x(), from.y(), to.x(), to.y());
            }
            const qreal sourceZ = source ? source->zPosition() : 0;
            const qreal targetZ = target ? target->zPosition() : 0;
            // Puts the arrow just under the lower of its two cards: depths 3 and 7 give 2.999. A
            // missing card counts as depth 0.
            arrow->arrowBody().setZPosition(std::min(sourceZ, targetZ) - 0.001);
        }
    });
}

void IdeaView::moveCardViewsToTheirPositions()
{
    const qreal scale = backingScale();
    Layer::t([&] {
        for (IdeaComponent *layer : m_cardViews)
            if (layer->card())
                layer->centerCard(scale);
    });
}

void IdeaView::moveElementsToTheirPositions()
{
    moveCardViewsToTheirPositions();
    refreshArrows();
}

// Unites the rectangles of the model's cards, not the layers' frames, so the result is right even
// before the layers have been moved.
QRectF IdeaView::elementsBoundingBoxInInternalUnits() const
{
    // An empty board still gets an area, 50 by 50 units around the origin.
    if (m_cardViews.empty())
        return {-25, -25, 50, 50};
    QRectF box = m_cardViews.front()->card()->boundingRect();
    for (const IdeaComponent *layer : m_cardViews)
        box = box.united(layer->card()->boundingRect());
    return box;
}

// Sorts the cards touched by the rectangle by kind, because the selection keeps a separate list
// for each kind. All four lists are passed on, empty ones too, so the selection also hears of the
// kinds with nothing under the rectangle. Arrows are not tested.
void IdeaView::selectElementsUnderSelectionLayer(const QRectF &rect)
{
    if (!m_selectionObjects)
        return;
    SelectedObjects text, title, timeline, image;
    for (IdeaComponent *layer : m_cardViews) {
        if (!layer->intersects(rect))
            continue;
        Card *card = layer->card();
        switch (card->kind()) {
        case qint64(CardKind::vanilla):
            text.push_back(card);
            break;
        case qint64(CardKind::title):
            title.push_back(card);
            break;
        case qint64(CardKind::timeline):
            timeline.push_back(card);
            break;
        case qint64(CardKind::image):
            image.push_back(card);
            break;
        default:
            // Shown as a text card, so selected as one.
            text.push_back(card);
            break;
        }
    }
    m_selectionObjects->select(Category::select, Kind::ideaCard, text, true);
    m_selectionObjects->select(Category::select, Kind::ideaTitleCard, title, true);
    m_selectionObjects->select(Category::select, Kind::ideaTimeline, timeline, true);
    m_selectionObjects->select(Category::select, Kind::ideaImage, image, true);
    // The state is 1 only when exactly one kind was touched: three text cards give 1, a text card
    // and a picture give 0, and so does an empty rectangle. A mixed selection has no single form
    // to edit it with.
    const int kinds = int(!text.empty()) + int(!title.empty()) + int(!timeline.empty()) + int(!image.empty());
    m_selectionObjects->select(Category::stateCategory, Kind::aggregation,
                               std::optional<SelectedObject>(qint64(kinds == 1 ? 1 : 0)), true);
}

// Compares each layer's card with the list, so an empty list calls setVisible(false) on every
// card; to end a filter, pass all the cards. Arrows are not changed.
void IdeaView::highlight(const std::vector<ManagedObject *> &filtered)
{
    for (IdeaComponent *layer : m_cardViews) {
        const bool passes = std::find(filtered.begin(), filtered.end(), layer->card()) != filtered.end();
        layer->setVisible(passes);
    }
}

void IdeaView::boundsChanged()
{
    resizeViewToContainAllElementsAndAMargin();
    updateGridLines(gridOfSelectedCollection());
}

// Reads the owner's selection, not m_selectionObjects. When several collections are selected the
// first one counts, and its grid and background are the ones shown.
IdeaCollection *IdeaView::selectedCollection() const
{
    if (!m_owner)
        return nullptr;
    const SelectionObjects *selection = m_owner->selectionObjects();
    if (!selection)
        return nullptr;
    const SelectedObjects &objects = selection->objectsFor(Category::select, Kind::kindIdeaCollection);
    if (objects.empty())
        return nullptr;
    if (const auto *managed = std::get_if<ManagedObject *>(&objects.front()))
        return dynamic_cast<IdeaCollection *>(*managed);
    return nullptr;
}

// No value means that no collection is selected, which is kept apart from a collection whose grid
// is off.
std::optional<bool> IdeaView::gridOfSelectedCollection() const
{
    if (const IdeaCollection *collection = selectedCollection())
        return collection->grid();
    return std::nullopt;
}

// --- Background

void IdeaView::setDarker(bool darker)
{
    m_darker = darker;
    updateBackground();
}

QColor IdeaView::backgroundColour() const
{
    const IdeaCollection *collection = selectedCollection();
    const QColor base = color(collection ? int(collection->backgroundColor()) : 0, CGColorSet::canvasColors);
    return m_darker ? ::darker(base, 0.8) : base;
}

void IdeaView::updateBackground()
{
    const QColor colour = backgroundColour();
    Layer::t([&] {
        rootLayer().setBackgroundColor(colour);
        rootLayer().setZPosition(boardZ);
    });
    // The area around the canvas frame, while the frame is smaller than the view. Setting the brush
    // repaints the whole view, so only a new colour sets it.
    if (backgroundBrush() != QBrush(colour))
        setBackgroundBrush(colour);
}

void IdeaView::changeEvent(QEvent *event)
{
    InfiniteView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        updateBackground();
        // Each card keeps a drawn picture of itself, so new palette colours would not appear until
        // something else changed it.
        rootLayer().forSelfAndEachChild([](Layer &layer) { layer.setNeedsDisplay(); });
    }
}

// --- Layout and gestures

void IdeaView::resizeEvent(QResizeEvent *event)
{
    InfiniteView::resizeEvent(event);
    // The view may be destroyed before the queue runs the closure; the QPointer is null then and
    // nothing is called.
    QPointer<IdeaView> self(this);
    MainQueue::shared().post([self] {
        if (self)
            self->layOutDeferred();
    });
}

void IdeaView::layOutDeferred()
{
    // The first pass only records the bounds; a pass whose bounds differ from those re-places
    // everything.
    const QSizeF bounds = size();
    if (!m_lastBounds) {
        m_lastBounds = bounds;
        return;
    }
    if (*m_lastBounds == bounds)
        return;
    boundsChanged();
    refreshArrows();
    moveCardViewsToTheirPositions();
    resizeViewToContainAllElementsAndAMargin();
    updateGridLines(gridOfSelectedCollection());
    // Comes after the cards have been placed, because the handles belong to a card's layer.
    refreshResizeHandles();
}

void IdeaView::wheelEvent(QWheelEvent *event)
{
    // Plain wheel movement scrolls through the base view; only with Control does it become a zoom
    // amount for the owner.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        InfiniteView::wheelEvent(event);
        return;
    }
    // A wheel notch (120 eighths of a degree) counts as one line, as the delta of a scroll event does.
    const double deltaY = event->pixelDelta().isNull() ? event->angleDelta().y() / 120.0 : event->pixelDelta().y();
    // One wheel notch gives 120 / 120 * 5 = 5, and a trackpad step of 12 pixels gives 60. The view
    // does not change its own zoom here.
    if (m_owner)
        m_owner->gesture(deltaY * 5);
    // Accepted even without an owner, so that a parent widget does not scroll in its place.
    event->accept();
}

bool IdeaView::event(QEvent *event)
{
    const bool handled = InfiniteView::event(event);
    if (event->type() == QEvent::NativeGesture) {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture && m_owner) {
            // A pinch step arrives as a small fraction, so 0.02 becomes 2, an amount of the same
            // order as the wheel's.
            m_owner->gesture(gesture->value() * 100);
            return true;
        }
    }
    return handled;
}

// --- Pane state

void IdeaView::serialize(PaneDescription &description) const
{
    // The casts to double matter: ideaViewStoredNumber accepts only floating-point values and
    // would turn away any other type.
    description.dynamicValues.insert(zoomKey, double(infiniteViewZoom()));
    description.dynamicValues.insert(viewportXKey, double(viewportX));
    description.dynamicValues.insert(viewportYKey, double(viewportY));
}

namespace {

// Gives no value for a missing key, a text or an integer, so the caller keeps what it has.
std::optional<double> ideaViewStoredNumber(const PaneDescription &description, const QString &key)
{
    const QVariant value = description.dynamicValues.value(key);
    const int type = value.metaType().id();
    if (type != QMetaType::Double && type != QMetaType::Float)
        return std::nullopt;
    const double number = value.toDouble();
    // std::clamp would let a NaN through, since every comparison with it is false, and it would
    // then become the zoom.
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace

// Each value is restored on its own: a description holding only the x position leaves zoom and y
// as they are.
void IdeaView::deserialize(PaneDescription &description)
{
    if (const auto zoom = ideaViewStoredNumber(description, zoomKey)) {
        const qreal clamped = std::clamp(*zoom, minimumRestoredZoom, maximumRestoredZoom);
        // The qualified name calls the base view's version directly, so the slider, the card
        // layers and the handles are brought into line one by one below. The slider is told only
        // after the zoom is set.
        InfiniteView::setInfiniteViewZoom(clamped);
        if (m_owner)
            m_owner->zoomToSlider();
        Layer::t([&] {
            for (IdeaComponent *layer : m_cardViews)
                layer->zoom(clamped);
        });
        refreshResizeHandles();
    }
    if (const auto x = ideaViewStoredNumber(description, viewportXKey))
        viewportX = *x;
    if (const auto y = ideaViewStoredNumber(description, viewportYKey))
        viewportY = *y;
}

// --- Selection

std::vector<IdeaComponent *> IdeaView::selectedCardViews() const
{
    // The result follows the order of the selection, not that of the board. A selected card
    // without a layer is left out, so the list can be shorter than that of selectedCards;
    // refreshResizeHandles relies on this difference.
    std::vector<IdeaComponent *> result;
    if (!m_selectionObjects)
        return result;
    std::unordered_map<const Card *, IdeaComponent *> layers;
    for (IdeaComponent *layer : m_cardViews)
        layers[layer->card()] = layer;
    for (const SelectedObject &object :
         m_selectionObjects->selected({Kind::ideaImage, Kind::ideaCard, Kind::ideaTimeline, Kind::ideaTitleCard})) {
        Card *card = cardOf(object);
        auto found = card ? layers.find(card) : layers.end();
        if (found != layers.end())
            result.push_back(found->second);
    }
    return result;
}

std::vector<Card *> IdeaView::selectedCards() const
{
    std::vector<Card *> result;
    if (!m_selectionObjects)
        return result;
    for (const SelectedObject &object :
         m_selectionObjects->selected({Kind::ideaCard, Kind::ideaImage, Kind::ideaTimeline, Kind::ideaTitleCard}))
        if (Card *card = cardOf(object))
            result.push_back(card);
    return result;
}

// Selected objects that turn out not to be relations are skipped.
std::vector<CardRelation *> IdeaView::selectedRelations() const
{
    std::vector<CardRelation *> result;
    if (!m_selectionObjects)
        return result;
    for (const SelectedObject &object : m_selectionObjects->objectsFor(Category::select, Kind::ideaRelation))
        if (const auto *managed = std::get_if<ManagedObject *>(&object))
            if (auto *relation = dynamic_cast<CardRelation *>(*managed))
                result.push_back(relation);
    return result;
}

// Applies a click on a card to the selection: Shift adds the card, Control toggles it, and a plain
// click selects it alone. A plain click on a card that is already selected changes nothing, so a
// group of selected cards stays together when one of them is pressed.
void IdeaView::selected(IdeaComponent *cardView, bool onRoll, bool doubleClick, Qt::KeyboardModifiers modifiers)
{
    if (!m_selectionObjects)
        return;
    Card *card = cardView ? cardView->card() : nullptr;
    // No card means a click on the background: only the aggregation state is reset to 0 here.
    if (!card) {
        m_selectionObjects->select(Category::stateCategory, Kind::aggregation, std::optional<SelectedObject>(qint64(0)),
                                   true);
        return;
    }
    // On this path only the arrows' selection is written; the cards' selection and the state stay
    // as they are.
    if (onRoll) {
        m_selectionObjects->select(Category::select, Kind::ideaRelation, SelectedObjects(), true);
        return;
    }
    const Kind kind = card->selectionKind();
    const bool shift = modifiers & Qt::ShiftModifier;
    const std::optional<SelectedObject> object(static_cast<ManagedObject *>(card));
    if (shift) {
        m_selectionObjects->select(Category::select, kind, object, true, SelectionMode::or_);
    } else if (modifiers & Qt::ControlModifier) {
        m_selectionObjects->select(Category::select, kind, object, true, SelectionMode::xor_);
    } else if (!m_selectionObjects->isSelected(Category::select, *object)) {
        // A select call names one kind only, so the other kinds and the arrows have to be cleared
        // first, or they would stay selected beside the new card.
        m_selectionObjects->unselect(
            {Kind::ideaRelation, Kind::ideaCard, Kind::ideaTitleCard, Kind::ideaTimeline, Kind::ideaImage});
        m_selectionObjects->select(Category::select, kind, object, true);
        m_selectionObjects->select(Category::stateCategory, Kind::aggregation, std::optional<SelectedObject>(qint64(1)),
                                   true);
    }
    // Asked after the selection has changed, so it sees the card just added. A Shift click that
    // leaves a card layer selected ends here and does not raise the card.
    if (shift && !selectedCardViews().empty())
        return;
    // A double click gives the card the highest depth of its revision; a card without a revision
    // keeps its own.
    if (doubleClick && card->revision())
        card->setZPosition(Card::maxZPosition(*card->revision()));
}

// The owner hears of the click before the aggregation state is reset. With a null card view,
// selected ignores its other arguments.
void IdeaView::clickedBackground()
{
    if (m_owner)
        m_owner->selectedBackground();
    selected(nullptr, false, false, Qt::NoModifier);
}

void IdeaView::updateBorderOfSelectedElements()
{
    // Each card takes its look once: a card whose look stays as it was repaints nothing.
    const std::vector<IdeaComponent *> selectedList = selectedCardViews();
    // A set: a board of thousands of cards may have all of them selected.
    const std::unordered_set<const IdeaComponent *> selectedLayers(selectedList.begin(), selectedList.end());
    for (IdeaComponent *layer : m_cardViews) {
        const bool selected = selectedLayers.contains(layer);
        if (selected)
            layer->ideaSelectedShadow();
        else
            ideaViewUnselectedLook(*layer);
        // The shadow alone was barely told from an unselected card's.
        layer->setSelectedLook(selected);
    }
    for (const auto &arrow : m_arrows) {
        CardRelation *relation = arrow->cardRelation();
        if (!relation)
            continue;
        // Without a selection no arrow counts as selected, so each one is deselected.
        const bool isSelected = m_selectionObjects
            && m_selectionObjects->isSelected(SelectedObject(static_cast<ManagedObject *>(relation)));
        if (isSelected) {
            if (!arrow->isSelected())
                arrow->select();
        } else {
            arrow->deselect();
        }
    }
}

void IdeaView::refreshResizeHandles()
{
    const std::vector<IdeaComponent *> selectedLayers = selectedCardViews();
    // Passed on even when it stays empty, so that the handles learn that no card is to have them
    // any more.
    std::vector<const IdeaComponent *> shown;
    // Only a single selected card shows handles; a single selected card without a layer shows none.
    if (selectedCards().size() == 1 && selectedLayers.size() == 1)
        shown.push_back(selectedLayers.front());
    m_handles->refresh(shown);
}
