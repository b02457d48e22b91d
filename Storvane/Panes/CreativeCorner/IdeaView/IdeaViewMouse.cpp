/*
 * Turns mouse events on the idea board into gestures: a press picks the gesture by hit tests,
 * drags change layers only, and the release writes the outcome to the model or asks the owner for
 * a relation. Events are mapped to board pixels and passed to mouseDown, mouseDragged and mouseUp,
 * the last two dispatching on m_draggingType. Drags rely on what the press stored: each moving
 * layer's draggingPos, the grip offsets of a resize, the other cards' snap lines and
 * lastDragPosPx. The layer pointers kept between events are bare, so forgetLayer must clear them
 * when a layer goes.
 */
#include "Panes/CreativeCorner/IdeaView/IdeaViewInput.h"

#include "Panes/CreativeCorner/IdeaView/IdeaView.h"

#include "Panes/CreativeCorner/IdeaView/IdeaViewOwner.h"

#include "Components/IdeaCards/CardTypes/CardBehaviours.h"
#include "Components/IdeaCards/CardTypes/CardLayer.h"
#include "Components/IdeaCards/CardTypes/ImageCardLayer.h"
#include "Components/IdeaCards/CardTypes/TitleCardLayer.h"
#include "Components/IdeaCards/Misc/IdeaArrow.h"
#include "Components/IdeaCards/Misc/ResizeHandles.h"
#include "Components/IdeaCards/Snapping/SnapLineContainer.h"
#include "Kit/Layers/ArrowLayers.h"
#include "Kit/Window/SVWindow.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Editor/NotchKind.h"
#include "Editor/UndoStep.h"
#include "Foundation/NotificationCenter.h"
#include "Model/Card.h"
#include "Selection/SelectionObjects.h"
#include "Services/ColorExtensions.h"
#include "Services/Constants.h"
#include "Services/Localization.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

// The arrow-source disc of a text, title or image card; timelines have none.
ArrowSourceBehaviour *ideaViewMouseDiscOf(IdeaComponent *layer)
{
    if (auto *text = dynamic_cast<CardLayer *>(layer))
        return &text->arrowSourceBehaviour();
    if (auto *title = dynamic_cast<TitleCardLayer *>(layer))
        return &title->arrowSourceBehaviour();
    if (auto *image = dynamic_cast<ImageCardLayer *>(layer))
        return &image->arrowSourceBehaviour();
    // mouseMoved skips a layer that yields null. A new card type with a disc needs a cast of its
    // own here, or its disc will not react to hovering.
    return nullptr;
}

} // namespace

// --- Hit tests

QPointF IdeaViewInput::boardPoint(const QPointF &viewportPoint) const
{
    // Qt reports viewport pixels, while layer frames, arrows and hit tests use board pixels, so
    // every event position has to pass through this inverse first.
    return m_view.viewportTransform().inverted().map(viewportPoint);
}

IdeaComponent *IdeaViewInput::cardViewAt(const QPointF &pos) const
{
    IdeaComponent *found = nullptr;
    // Cards hidden by the filter cannot be hit. Only a strictly greater z replaces the card found
    // so far, which is what lets the earlier one win a tie.
    for (IdeaComponent *layer : m_view.cardViews())
        if (layer->passesFilter && layer->frame().contains(pos)
            && (!found || layer->zPosition() > found->zPosition()))
            found = layer;
    return found;
}

std::optional<std::pair<HandleDirection, IdeaComponent *>> IdeaViewInput::handleAt(const QPointF &pos) const
{
    // The first match in card order wins, without regard to z. The index given to handleRect
    // counts in the same list that handle() returned, so the rectangle and the direction belong
    // together.
    for (IdeaComponent *layer : m_view.cardViews()) {
        const std::vector<Handle> handles = layer->handle();
        for (size_t i = 0; i < handles.size(); ++i)
            if (handleRect(int(i), *layer).contains(pos))
                return std::make_pair(handles[i].direction, layer);
    }
    return std::nullopt;
}

CardRelation *IdeaViewInput::shouldSelectArrow(const QPointF &pos) const
{
    // The limit shrinks with each nearer arrow: after a hit at distance 3, one at 2 replaces it
    // and another at 2 does not, because the comparison is strict. Arrows that report no distance
    // are passed over.
    qreal threshold = IdeaView::arrowHitDistance;
    const IdeaArrow *best = nullptr;
    for (const auto &arrow : m_view.arrows()) {
        const std::optional<qreal> distance = arrow->distToSegment(pos);
        if (distance && *distance < threshold) {
            threshold = *distance;
            best = arrow.get();
        }
    }
    return best ? best->cardRelation() : nullptr;
}

void IdeaViewInput::clickedArrow(const QPointF &pos)
{
    CardRelation *hit = shouldSelectArrow(pos);
    IdeaViewOwner *owner = m_view.owner();
    SelectionObjects *selection = m_view.selectionObjects();
    if (!hit || !owner || !selection)
        return;
    if (!selection->isSelected(SelectedObject(static_cast<ManagedObject *>(hit))))
        owner->selected(hit);
}

// A true answer implies that there is an owner, and the gesture code calls the owner on the
// strength of it. An owner without an editor controller still accepts the mouse.
bool IdeaViewInput::acceptsMouse() const
{
    if (!m_view.owner())
        return false;
    // An older revision is shown read-only.
    const EditorController *controller = m_view.owner()->editorController();
    return !controller || controller->revisions().isLastRevision();
}

void IdeaViewInput::addStructuralNotch(const QString &name)
{
    if (EditorController *controller = m_view.owner() ? m_view.owner()->editorController() : nullptr)
        UndoStep::mark(*controller, name);
}

// Callers pass lambdas that capture their locals by reference, so the change has to be finished
// when this returns.
void IdeaViewInput::asUndoStep(const QString &name, const std::function<void()> &change)
{
    if (EditorController *controller = m_view.owner() ? m_view.owner()->editorController() : nullptr)
        UndoStep::run(*controller, name, change);
    else
        change();
}

// Called with a layer that is going away in mid-gesture. The later steps test these pointers for
// null: a resize then stops changing anything and writes nothing at the release, and a relate
// gesture creates no relation.
void IdeaViewInput::forgetLayer(const IdeaComponent *layer)
{
    if (m_resizedComponent == layer)
        m_resizedComponent = nullptr;
    if (m_arrowSourceComponent == layer)
        m_arrowSourceComponent = nullptr;
    if (m_draggedComponent == layer)
        m_draggedComponent = nullptr;
    if (m_toolTippedCardView == layer)
        m_toolTippedCardView = nullptr;
}

// --- Qt's events

bool IdeaViewInput::mousePress(QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton)
        return false;
    // Qt sends the second press of a double click as an event type of its own; the count of 2 is
    // how mouseDownMove and mouseDownRelate recognise it.
    const int clickCount = event.type() == QEvent::MouseButtonDblClick ? 2 : 1;
    mouseDown(boardPoint(event.position()), event.modifiers(), clickCount);
    event.accept();
    return true;
}

bool IdeaViewInput::contextMenu(QContextMenuEvent &event)
{
    if (!m_view.owner() || !acceptsMouse())
        return false;
    m_view.setFocus(Qt::MouseFocusReason);
    const QPointF pos = boardPoint(QPointF(event.pos()));
    // Handles, cards and arrows are tested in the same order as for a left press, so both buttons
    // agree on what lies under the pointer.
    if (handleAt(pos)) {
        // A handle belongs to a selected card: the selection stays.
    } else if (IdeaComponent *card = cardViewAt(pos)) {
        m_view.selected(card, false, false, Qt::NoModifier);
    } else if (shouldSelectArrow(pos)) {
        clickedArrow(pos);
    }
    m_view.refreshResizeHandles();
    // The selection is settled above before the owner is asked, since the menu is built for the
    // selection as it stands at this moment.
    m_view.owner()->showContextMenu(event.globalPos());
    event.accept();
    return true;
}

bool IdeaViewInput::mouseDoubleClick(QMouseEvent &event)
{
    // The second press of a double click, which the press counts.
    return mousePress(event);
}

void IdeaViewInput::mouseMove(QMouseEvent &event)
{
    const QPointF pos = boardPoint(event.position());
    // One Qt event serves for dragging and hovering; the held left button tells them apart. Moves
    // with only another button held count as hovering.
    if (event.buttons() & Qt::LeftButton)
        mouseDragged(pos, event.modifiers());
    else
        mouseMoved(pos);
    event.accept();
}

bool IdeaViewInput::mouseRelease(QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton)
        return false;
    mouseUp(boardPoint(event.position()));
    event.accept();
    return true;
}

// --- Press

void IdeaViewInput::mouseDown(const QPointF &pos, Qt::KeyboardModifiers modifiers, int clickCount)
{
    // Cleared before the check below, so even a refused press ends the claim that the last gesture
    // was dragged.
    m_wasDragged = false;
    if (!acceptsMouse())
        return;
    if (auto *window = qobject_cast<SVWindow *>(m_view.window()))
        window->setDefaultFirstResponder(&m_view);
    m_view.setFocus(Qt::MouseFocusReason);
    // The first drag measures its delta from here; a stale point would make the cards jump by the
    // distance between two gestures.
    m_view.lastDragPosPx = pos;
    // A band left over from a press whose release never came would otherwise stay on the board.
    m_view.removeSelectionLayer();
    m_resizedComponent = nullptr;
    m_arrowSourceComponent = nullptr;

    // The order decides overlaps. A handle square goes before the card it touches, the
    // arrow-source disc before the rest of its card, and an arrow counts only where no card covers
    // it. Only a press that hits none of them starts a rubber band.
    if (const auto handle = handleAt(pos)) {
        mouseDownResize(pos, handle->first, handle->second);
    } else if (IdeaComponent *card = cardViewAt(pos)) {
        if (card->targetDiscContains(pos))
            mouseDownRelate(card, modifiers, clickCount);
        else
            mouseDownMove(card, modifiers, clickCount);
    } else if (shouldSelectArrow(pos)) {
        clickedArrow(pos);
        m_draggingType = DraggingType::none;
    } else {
        m_draggingType = DraggingType::selectingCards;
        m_view.owner()->selectedBackground();
        m_view.addSelectionLayer(pos);
        m_view.selected(nullptr, false, false, Qt::NoModifier);
    }
    m_view.refreshResizeHandles();
}

void IdeaViewInput::mouseDownMove(IdeaComponent *cardView, Qt::KeyboardModifiers modifiers, int clickCount)
{
    // A card already selected keeps the whole selection, so a press on any of them moves all.
    m_view.selected(cardView, false, clickCount >= 2, modifiers);
    m_draggingType = DraggingType::movingCards;
    const std::vector<IdeaComponent *> moving = m_view.selectedCardViews();
    const auto isMoving = [&](const IdeaComponent *layer) {
        return std::find(moving.begin(), moving.end(), layer) != moving.end();
    };
    // The cards that stay put add their snap lines once, at the press, and these last for the
    // whole gesture. The lines of the moving cards are replaced at each drag.
    for (IdeaComponent *layer : m_view.cardViews()) {
        if (isMoving(layer))
            continue;
        layer->draggingPos = layer->position();
        layer->addSnapLinesMoving(false, *m_snapLines, m_view.cardViews());
    }
    for (IdeaComponent *layer : moving) {
        layer->draggingPos = layer->position();
        layer->addSnapLinesMoving(true, *m_snapLines, m_view.cardViews());
    }
    m_draggedComponent = cardView;
}

void IdeaViewInput::mouseDownRelate(IdeaComponent *cardView, Qt::KeyboardModifiers modifiers, int clickCount)
{
    m_view.selected(cardView, true, clickCount >= 2, modifiers);
    // An arrow left from a relate gesture that saw no release is taken off the board before its
    // object is replaced.
    if (m_temporaryArrow)
        m_temporaryArrow->removeFromBoard();
    m_temporaryArrow = std::make_unique<IdeaArrow>(&m_view, m_view.rootLayer(), nullptr, QString(), IdeaView::temporaryArrowZ, m_view.backingScale());
    const QColor red = FixedColors::red();
    Layer::t([&] { m_temporaryArrow->arrowBody().setBackgroundColor(red); });
    m_arrowSourceComponent = cardView;
    m_draggingType = DraggingType::relatingCards;
    m_draggedComponent = cardView;
}

void IdeaViewInput::mouseDownResize(const QPointF &pos, HandleDirection direction, IdeaComponent *cardView)
{
    m_draggingType = DraggingType::resizingCard;
    m_direction = direction;
    m_resizedComponent = cardView;
    Card *card = cardView->card();
    if (m_view.selectionObjects()) {
        // The resized card alone is selected, whatever kind the others were.
        m_view.selectionObjects()->unselect(
            {SelectionObjectsKind::ideaRelation, SelectionObjectsKind::ideaCard, SelectionObjectsKind::ideaTitleCard,
             SelectionObjectsKind::ideaTimeline, SelectionObjectsKind::ideaImage});
        m_view.selectionObjects()->select(SelectionObjectsCategory::select, card->selectionKind(),
                                   std::optional<SelectedObject>(static_cast<ManagedObject *>(card)), true);
    }
    // Where the pointer gripped the card. Drags subtract these offsets so that the edge does not
    // jump to the pointer: gripped at x 304 with the right edge at 300, the offset is 4, and a
    // pointer at 324 puts the edge at 320.
    const QRectF frame = cardView->frame();
    m_distanceToRightEdgeX = pos.x() - frame.right();
    m_distanceToLeftEdgeX = pos.x() - frame.left();
    // Board y runs upwards, so QRectF::top(), the smallest y, is the lower edge of the card on
    // screen.
    m_distanceToBottomEdgeY = pos.y() - frame.top();
    for (IdeaComponent *layer : m_view.cardViews()) {
        if (layer == cardView)
            continue;
        layer->draggingPos = layer->position();
        layer->addSnapLinesMoving(false, *m_snapLines, m_view.cardViews());
    }
}

// --- Drag

void IdeaViewInput::mouseDragged(const QPointF &pos, Qt::KeyboardModifiers modifiers)
{
    m_wasDragged = true;
    if (!acceptsMouse())
        return;
    // Posted for every accepted drag event, not once per gesture, so observers have to bear
    // repeats.
    NotificationCenter::defaultCenter().post(ideaViewMouseDraggedStart, &m_view);
    switch (m_draggingType) {
    case DraggingType::none:
        break;
    case DraggingType::movingCards:
        mouseDraggedMoving(pos, modifiers);
        break;
    case DraggingType::resizingCard:
        mouseDraggedResizing(pos, modifiers);
        break;
    case DraggingType::selectingCards:
        m_view.mouseDraggedSelecting(pos);
        break;
    case DraggingType::relatingCards:
        // The arrow runs from the centre of the source card, not from its disc, to the pointer.
        if (m_arrowSourceComponent && m_temporaryArrow) {
            const QPointF from = m_arrowSourceComponent->frame().center();
            m_temporaryArrow->moveTo(from.x(), from.y(), pos.x(), pos.y());
        }
        break;
    }
    // Updated only after the gesture has run, because mouseDraggedMoving takes its delta from the
    // previous point.
    m_view.lastDragPosPx = pos;
    m_view.refreshArrows();
    m_view.refreshResizeHandles();
}

void IdeaViewInput::mouseDraggedMoving(const QPointF &pos, Qt::KeyboardModifiers modifiers)
{
    const QPointF delta = pos - m_view.lastDragPosPx;
    // The dynamic lines describe where the cards were at the last event and would pull towards
    // outdated places.
    m_snapLines->removeDynamic();
    const std::vector<IdeaComponent *> moving = m_view.selectedCardViews();
    // The unsnapped place follows the pointer exactly; snapping never feeds back into it.
    for (IdeaComponent *layer : moving)
        if (layer->draggingPos)
            *layer->draggingPos += delta;
    // Ctrl switches snapping off.
    if (!(modifiers & Qt::ControlModifier)) {
        // A single card adds its own lines, several add those of the box around them. Either way
        // one pull results, which is applied to all moving cards alike, so a group snaps as a
        // unit.
        if (moving.size() == 1)
            moving.front()->addSnapLinesMoving(true, *m_snapLines, moving);
        else if (moving.size() >= 2)
            addSnapLines(moving);
    }
    const QPointF pull = m_snapLines->pullInPixels(m_snapLines->calcCorrection());
    const bool wholePixels = m_view.backingScale() == 1;
    // A selected layer that got no draggingPos at the press stays where it is. The rounding below
    // touches only the shown place: three moves of 0.4 from 100 show 100, 100 and 101, while
    // draggingPos keeps the fractions and reaches 101.2.
    for (IdeaComponent *layer : moving) {
        if (!layer->draggingPos)
            continue;
        QPointF place = *layer->draggingPos + pull;
        // Text stays sharp on whole pixels.
        if (wholePixels)
            place = QPointF(std::trunc(place.x()), std::trunc(place.y()));
        layer->move(place);
    }
}

void IdeaViewInput::addSnapLines(const std::vector<IdeaComponent *> &cardViews)
{
    // The box is built from the unsnapped places, with position() and draggingPos taken as
    // centres. Using the frames as shown would feed the last pull back into the next one.
    QRectF together;
    for (const IdeaComponent *layer : cardViews) {
        const QRectF frame = layer->frame();
        QRectF rect(QPointF(), frame.size());
        rect.moveCenter(layer->draggingPos.value_or(layer->position()));
        together = together == QRectF() ? rect : together.united(rect);
    }
    // Snap lines are kept in the board's internal units, so pixel lengths are divided by the zoom.
    // A box 300 pixels wide at zoom 1.5 has a half width of 100; with its centre at 400 it gives
    // vertical lines at 400, 300 and 500.
    const qreal zoom = m_view.infiniteViewZoom();
    const qreal cx = m_view.pxToInternalXVal(together.center().x());
    const qreal cy = m_view.pxToInternalYVal(together.center().y());
    const qreal halfWidth = together.width() * 0.5 / zoom;
    const qreal halfHeight = together.height() * 0.5 / zoom;
    for (const qreal y : {cy, cy - halfHeight, cy + halfHeight})
        m_snapLines->addSnapLine(SnapKind::horizontal, SnapMovementKind::dynamic, y);
    for (const qreal x : {cx, cx - halfWidth, cx + halfWidth})
        m_snapLines->addSnapLine(SnapKind::vertical, SnapMovementKind::dynamic, x);
}

void IdeaViewInput::mouseDraggedResizing(const QPointF &pos, Qt::KeyboardModifiers modifiers)
{
    if (!m_resizedComponent)
        return;
    IdeaComponent &resized = *m_resizedComponent;
    const Card *card = resized.card();
    const bool image = dynamic_cast<ImageCardLayer *>(&resized) != nullptr;
    const bool left = m_direction == HandleDirection::left;
    // For a picture only the pointer's x counts. With a frame from x 100 to 300 and y 300 to 400,
    // a pointer at x 320 gets y = 400 + (100 - 320) * 100 / 200 = 290, ten below the lower edge.
    QPointF pointer = pos;
    const QRectF resizedFrame = resized.frame();
    // A picture keeps its proportions: the pointer's height follows from its x.
    if (image && resizedFrame.width() > 0)
        pointer.setY(resizedFrame.bottom()
                     + (resizedFrame.left() - pointer.x()) * resizedFrame.height() / resizedFrame.width());

    m_snapLines->removeDynamic();
    if (!(modifiers & Qt::ControlModifier) && m_view.selectedCards().size() == 1) {
        // The place the dragged corner would take without snapping: the pointer less the grip
        // offsets from the press.
        const QPointF corner(pointer.x() - (left ? m_distanceToLeftEdgeX : m_distanceToRightEdgeX),
                             pointer.y() - m_distanceToBottomEdgeY);
        resized.addSnapLinesResizing(*m_snapLines, corner);
    }
    const QPointF pull = m_snapLines->pullInPixels(m_snapLines->calcCorrection());

    const std::vector<IdeaComponent *> selectedLayers = m_view.selectedCardViews();
    const QRectF frame = selectedLayers.empty() ? QRectF() : selectedLayers.front()->frame();
    qreal width = frame.width();
    qreal height = frame.height();
    // The frame is read afresh at each drag, so dx and dy are what the edge still lacks, not the
    // way covered since the press. With the right edge at 300, an offset of 4, the pointer at 324
    // and no pull, dx is 20.
    const qreal dx = left ? pointer.x() + pull.x() - frame.left() - m_distanceToLeftEdgeX
                          : pointer.x() + pull.x() - frame.right() - m_distanceToRightEdgeX;
    // A pointer below the lower edge makes dy negative, and subtracting it from the height makes
    // the card taller.
    qreal dy = pointer.y() + pull.y() - frame.top() - m_distanceToBottomEdgeY;
    // The card's stored proportions replace the pointer's dy: a dx of 20 on a card of 400 by 200
    // gives -10, ten pixels more height. The test for zero width avoids a division by zero.
    if (image && card && card->width() != 0)
        dy = -dx * qreal(card->height()) / qreal(card->width());

    qreal x = resized.position().x();
    const qreal y = resized.position().y();
    const QSizeF minimal = resized.minimalSize();
    if (left) {
        // The position is the centre, so it shifts by half the change: a dx of -30 turns a width
        // of 200 into 230 and moves the centre 15 to the left, which leaves the right edge alone.
        // A step that would go below the minimal width is dropped whole, not clamped.
        if (width - dx >= minimal.width()) {
            width -= dx;
            x += dx / 2;
        }
    } else if (m_direction == HandleDirection::downRight || m_direction == HandleDirection::right) {
        if (width + dx >= minimal.width()) {
            width += dx;
            x += dx / 2;
        }
    }
    // Only the corner handle changes the height; the sides of a timeline never do.
    if (m_direction == HandleDirection::downRight && height - dy >= minimal.height() && minimal.width() <= width - dx)
        height -= dy;

    const qreal zoom = m_view.infiniteViewZoom();
    const qreal scale = m_view.backingScale();
    // The layer takes its size without the zoom, while frames are in board pixels: 230 pixels at
    // zoom 2 become 115.
    resized.setSize(width / zoom, height / zoom);
    // Refreshed before the move, which reads the resulting height again. With the centre at 200
    // and the height going from 100 to 120, the new centre is 200 + 50 - 60 = 190, and the edge at
    // 250 has not moved.
    resized.refresh(scale, resized.frame().size() / zoom, nullptr);
    // The top edge stays, the bottom follows the pointer, the side opposite the handle stays put.
    resized.move(QPointF(x, y + frame.height() / 2 - resized.frame().height() / 2));
}

// --- Release

void IdeaViewInput::mouseUp(const QPointF &pos)
{
    if (!acceptsMouse())
        return;
    // Posted at every accepted release, also after a plain click that was never dragged.
    NotificationCenter::defaultCenter().post(ideaViewMouseDraggedStop, &m_view);
    switch (m_draggingType) {
    case DraggingType::none:
        break;
    case DraggingType::movingCards:
        mouseUpMoving();
        break;
    case DraggingType::resizingCard:
        mouseUpResizing();
        break;
    case DraggingType::selectingCards:
        m_view.removeSelectionLayer();
        break;
    case DraggingType::relatingCards:
        mouseUpRelating(pos);
        break;
    }
}

void IdeaViewInput::mouseUpMoving()
{
    m_snapLines->reset();
    const qreal zoom = m_view.infiniteViewZoom();
    // The new places, written as one undo step when any changed.
    std::vector<std::pair<Card *, QPointF>> moved;
    for (IdeaComponent *layer : m_view.selectedCardViews()) {
        Card *card = layer->card();
        // Dropped even after a mere click; the snapped position of the layer, not the unsnapped
        // draggingPos, is what gets written.
        layer->draggingPos.reset();
        if (!card || !m_wasDragged)
            continue;
        // Undoes the board's offset and zoom: a layer at 550 with an offset of 50 and a zoom of 2
        // is stored at 250. The value is narrowed to float before the comparison, since that is
        // the value to be written.
        const auto x = float((layer->position().x() - m_view.offset().x()) / zoom);
        const auto y = float((layer->position().y() - m_view.offset().y()) / zoom);
        if (x != card->x() || y != card->y())
            moved.emplace_back(card, QPointF(x, y));
    }
    // A drag that ends where it began leaves the list empty and so makes no undo step.
    if (!moved.empty()) {
        asUndoStep(moved.size() == 1 ? QStringLiteral("Move Card") : QStringLiteral("Move Cards"), [&moved] {
            for (const auto &[card, place] : moved) {
                if (float(place.x()) != card->x())
                    card->setX(float(place.x()));
                if (float(place.y()) != card->y())
                    card->setY(float(place.y()));
            }
        });
    }
    m_view.refreshResizeHandles();
}

void IdeaViewInput::mouseUpResizing()
{
    if (m_resizedComponent && m_resizedComponent->card() && m_wasDragged) {
        Card *card = m_resizedComponent->card();
        const qreal zoom = m_view.infiniteViewZoom();
        // Position and bounds are copied before the setters run, so that all four values come from
        // one state of the layer. The bounds are not divided by the zoom, because the drag set the
        // size already divided.
        const QPointF position = m_resizedComponent->position();
        const QRectF bounds = m_resizedComponent->bounds();
        asUndoStep(QStringLiteral("Resize Card"), [&] {
            card->setX(float((position.x() - m_view.offset().x()) / zoom));
            card->setY(float((position.y() - m_view.offset().y()) / zoom));
            card->setWidth(float(bounds.width()));
            card->setHeight(float(bounds.height()));
        });
    }
    m_snapLines->reset();
    m_view.refreshResizeHandles();
}

void IdeaViewInput::mouseUpRelating(const QPointF &pos)
{
    // A release over no card creates nothing, but the provisional arrow goes in either case.
    IdeaComponent *target = cardViewAt(pos);
    if (target && m_arrowSourceComponent && m_view.owner())
        m_view.owner()->createRelation(m_arrowSourceComponent->card(), target->card());
    if (m_temporaryArrow) {
        m_temporaryArrow->removeFromBoard();
        m_temporaryArrow.reset();
    }
    m_snapLines->reset();
}

// --- Hover

void IdeaViewInput::mouseMoved(const QPointF &pos)
{
    if (!acceptsMouse())
        return;
    IdeaComponent *hovered = nullptr;
    for (IdeaComponent *layer : m_view.cardViews()) {
        if (!layer->passesFilter)
            continue;
        ArrowSourceBehaviour *disc = ideaViewMouseDiscOf(layer);
        if (!disc)
            continue;
        const bool over = disc->targetDiscContains(pos);
        // The disc is touched only when the pointer enters or leaves it, not at every move.
        if (over != disc->showArrowSource) {
            disc->showArrowSource = over;
            disc->setImageOpacity();
        }
        if (over)
            hovered = layer;
    }
    // Compared with the card of the previous move, so the member is updated last. Passing straight
    // from one disc to another keeps the tooltip, as the text is the same.
    if (hovered && hovered != m_toolTippedCardView && m_view.toolTip().isEmpty())
        m_view.setToolTip(loc(LocalizedString::SOCIOGRAM_TOOLTIP));
    else if (!hovered && m_toolTippedCardView && !m_view.toolTip().isEmpty())
        m_view.setToolTip(QString());
    m_toolTippedCardView = hovered;
}
